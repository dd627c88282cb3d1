#pragma once

#include "data/statements.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

namespace balvora {

// The sequence numbers of a station's labels ("ZQ0000042": station ZQ, sequence 42). A label
// number ties a local row to its ERP copy, so it never repeats one the station issued: the next
// sequence lies above the highest among the station's labels in the local table, and a local
// database that holds no row of the station (a new file, a replaced disk, a wrong path) also takes
// the ERP's highest label of the station into account, unless the station works without the ERP.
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

// The next sequence: the local one, raised past the ERP's highest label of the station when the
// local table holds no row of it and `remoteSwitch` (BANCO_DADOS / Conexao_Remota) is on. With the
// switch off the station never opens the ERP, and the local table alone numbers. `erpHighest`
// throws DataError when the ERP cannot be read; the caller then refuses the weighing.
qint64 next(const Local &local, bool remoteSwitch, const std::function<std::optional<qint64>()> &erpHighest);

// The operator's message when neither the local table nor the ERP gives the number.
QString unavailableMessage();

} // namespace labels

} // namespace balvora
