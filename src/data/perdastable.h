#pragma once

#include "data/labelsequence.h"
#include "data/rowreader.h"
#include "data/tablewriter.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantHash>

namespace balvora {

// The loss weighing table pesagem_perdas_orv on one connection (local or remote). One weighing is
// a group of rows sharing one label number.
class PerdasTable
{
public:
    explicit PerdasTable(QSqlDatabase db);

    static const TableLayout &layout();

    // The sequence after the one in the label of the row with the highest key (1 for an empty
    // table or an empty label), raised past the highest sequence among the station's labels. The
    // sequence is the digits after the station identifier: the first two characters, or the whole
    // identifier when the label begins with `idMaquina`, so a longer identifier does not corrupt
    // the count. Throws DataError when they are not digits.
    qint64 nextSequence(const QString &idMaquina) { return localSequence(idMaquina).next; }
    // The same, and whether the table holds a row of the station. Three seeks: the key's index,
    // the newest row, the station's label index.
    labels::Local localSequence(const QString &idMaquina);
    // The label from the local table alone.
    QString nextLabel(const QString &idMaquina);
    // The highest sequence of the station's labels in this table; nullopt when it holds none.
    std::optional<qint64> highestOfStation(const QString &idMaquina);

    // Appends one row of a loss weighing: every column except COD_PESAGEM_PERDAS.
    void insert(const QVariantHash &row);

    // The key of the newest row of a label: the row this station has just inserted.
    qint64 newestCodeOfLabel(const QString &label);

    // Marks one row by its key; the rows changed.
    int setStatusByCode(qint64 code, const QString &status);

    // "UPDATE PESAGEM_PERDAS_ORV SET STATUS_BD = :STATUS WHERE ETIQUETA_ORV = :ETIQUETA"; the rows changed.
    int setStatusByLabel(const QString &label, const QString &status);

    QList<RowReader> byLabel(const QString &label);

private:
    // The sequence after the one in the newest row's label.
    static qint64 newestSequence(qint64 code, const QString &label, const QString &idMaquina);

    QSqlDatabase m_db;
    TableWriter m_writer;
};

} // namespace balvora
