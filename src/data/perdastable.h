#pragma once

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
    // table or an empty label). The sequence is the digits after the station identifier: the
    // first two characters, or the whole identifier when the label begins with `idMaquina`, so a
    // longer identifier does not corrupt the count. Throws DataError when they are not digits.
    qint64 nextSequence(const QString &idMaquina);
    QString nextLabel(const QString &idMaquina);

    // Appends one row of a loss weighing: every column except COD_PESAGEM_PERDAS.
    void insert(const QVariantHash &row);

    // "UPDATE PESAGEM_PERDAS_ORV SET STATUS_BD = :STATUS WHERE ETIQUETA_ORV = :ETIQUETA"; the rows changed.
    int setStatusByLabel(const QString &label, const QString &status);

    QList<RowReader> byLabel(const QString &label);

private:
    QSqlDatabase m_db;
    TableWriter m_writer;
};

} // namespace balvora
