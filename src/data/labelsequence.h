#pragma once

#include "data/statements.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace balvora {

// The sequence numbers of a station's labels ("ZQ0000042": station ZQ, sequence 42), as the
// weighing tables read them. How a weighing's number is chosen from them is weighing/labelnumber.
// The label number: the station identifier followed by the sequence number with at least 7
// digits ("TS" and 42 give "TS0000042"; a longer sequence is written in full).
QString labelNumber(const QString &idMaquina, qint64 sequence);

namespace labels {

// The sequence of `label` when it is one of station `idMaquina`'s labels (the identifier followed
// by digits only); nullopt otherwise.
std::optional<qint64> sequenceOf(const QString &label, const QString &idMaquina);

// The highest sequence among the station's labels in a table (`highest` is PesagemHighestLabelOfStation
// or PerdasHighestLabelOfStation); nullopt when the table holds no row of the station. Throws
// DataError when it cannot be read or the highest label carries no sequence.
std::optional<qint64> highestOfStation(const QSqlDatabase &db, Stmt highest, const QString &table, const QString &idMaquina);

// What the local table says about the station's next label.
struct Local
{
    qint64 next = 1;              // the local numbering's next sequence
    bool stationHasRows = false;  // the table holds a row of this station
};

} // namespace labels

} // namespace balvora
