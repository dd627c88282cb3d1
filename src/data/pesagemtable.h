#pragma once

#include "data/labelsequence.h"
#include "data/rowreader.h"
#include "data/tablewriter.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantHash>

#include <optional>

namespace balvora {

// The production weighing table pesagem_orv on one connection (local or remote); the same code
// runs on SQLite, PostgreSQL and SQL Server.
class PesagemTable
{
public:
    explicit PesagemTable(QSqlDatabase db);

    static const TableLayout &layout();

    // The largest COD_PESAGEM plus 1 (1 for an empty table), read through the key's index.
    qint64 nextSequence();
    // The local numbering of station `idMaquina`: one above the largest COD_PESAGEM and above the
    // highest sequence among the station's labels (the first label of a new local file was raised
    // past the ERP's; a row may come back under a higher key); whether the table holds a row of
    // the station. Two seeks: the key's index and the station's label index.
    labels::Local localSequence(const QString &idMaquina);
    // The label from the local table alone.
    QString nextLabel(const QString &idMaquina) { return labelNumber(idMaquina, localSequence(idMaquina).next); }
    // The highest sequence of the station's labels in this table; nullopt when it holds none.
    // Throws DataError when the highest label carries no sequence.
    std::optional<qint64> highestOfStation(const QString &idMaquina);

    // Appends one weighing: every column of the table except COD_PESAGEM.
    void insert(const QVariantHash &row);

    // "UPDATE PESAGEM_ORV SET STATUS_BD = :STATUS WHERE ETIQUETA_ORV = :ETIQUETA"; the rows changed.
    int setStatusByLabel(const QString &label, int status);
    // The resend's mark: STATUS_BD 3 and the resend time; the rows changed.
    int markResent(const QString &label, const QDateTime &when);

    // Quantity already weighed for an order; 0 when nothing was weighed for it.
    double weighedTotal(const QString &ordemProd);

    std::optional<RowReader> byCode(qint64 codPesagem);
    QList<RowReader> byLabel(const QString &label);
    QList<RowReader> pending();

private:
    QList<RowReader> rows(QSqlQuery &&q);

    QSqlDatabase m_db;
    TableWriter m_writer;
};

} // namespace balvora
