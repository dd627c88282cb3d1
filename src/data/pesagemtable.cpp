/*
 * Wraps the production weighing table: numbering, inserts through a TableWriter, status updates by
 * label, the weighed total of an order and row lookups returned as RowReaders. The next number
 * comes from the highest COD_PESAGEM raised past the station's highest label sequence, so both
 * reads run before a label is formed.
 */
#include "data/pesagemtable.h"

#include "data/dataerror.h"
#include "data/sqlexec.h"

namespace balvora {

PesagemTable::PesagemTable(QSqlDatabase db)
    : m_db(db)
    , m_writer(db, tables::pesagemOrv())
{
}

const TableLayout &PesagemTable::layout()
{
    return tables::pesagemOrv();
}

qint64 PesagemTable::nextSequence()
{
    QSqlQuery q = runStatement(m_db, Stmt::PesagemMaxCode);
    if (!q.next())
        throw DataError(QStringLiteral("pesagem_orv: the highest COD_PESAGEM could not be read"));
    if (q.value(0).isNull())
        return 1;   // empty table
    return RowReader::toInteger(q.value(0), layout().name, QStringLiteral("COD_PESAGEM")) + 1;
}

labels::Local PesagemTable::localSequence(const QString &idMaquina)
{
    // The key numbers the weighings; the station's highest label counts as well, so a row restored
    // or stored under a lower label never brings back a number the station already printed.
    const qint64 maxCode = nextSequence() - 1;
    const std::optional<qint64> highest = highestOfStation(idMaquina);
    // For example, a highest key of 40 and a station highest of 55 give {56, true}; an empty table
    // with no station labels gives {1, false}.
    return {qMax(maxCode, highest.value_or(0)) + 1, highest.has_value()};
}

std::optional<qint64> PesagemTable::highestOfStation(const QString &idMaquina)
{
    return labels::highestOfStation(m_db, Stmt::PesagemHighestLabelOfStation, layout().name, idMaquina);
}

void PesagemTable::insert(const QVariantHash &row)
{
    m_writer.insert(row);
}

int PesagemTable::setStatusByLabel(const QString &label, int status)
{
    QSqlQuery q = runStatement(m_db, Stmt::PesagemStatusByLabel, {{QStringLiteral("STATUS"), status}, {QStringLiteral("ETIQUETA"), label}});
    // Zero when no row carries the label.
    return q.numRowsAffected();
}

int PesagemTable::markResent(const QString &label, const QDateTime &when)
{
    QSqlQuery q = runStatement(m_db, Stmt::PesagemResent, {{QStringLiteral("ULTATUAL"), when}, {QStringLiteral("ETIQUETA_ORV"), label}});
    return q.numRowsAffected();
}

double PesagemTable::weighedTotal(const QString &ordemProd)
{
    QSqlQuery q = runStatement(m_db, Stmt::WeighedTotal, {{QStringLiteral("ordem_prod"), ordemProd}});
    // An aggregate always yields one row, so a missing row means the query itself did not answer.
    if (!q.next())
        throw DataError(QStringLiteral("pesagem_orv: the weighed total of order %1 could not be read").arg(ordemProd));
    // The sum over no rows is NULL: nothing weighed yet.
    if (q.value(0).isNull())
        return 0.0;
    // Converted through RowReader so a value of the wrong kind is reported with the table and
    // QTDPROD.
    return RowReader::toNumber(q.value(0), layout().name, QStringLiteral("QTDPROD"));
}

// Drains the query once from start to end; the query is consumed.
QList<RowReader> PesagemTable::rows(QSqlQuery &&q)
{
    QList<RowReader> out;
    while (q.next())
        out.append(RowReader(q.record(), layout().name));
    return out;
}

std::optional<RowReader> PesagemTable::byCode(qint64 codPesagem)
{
    // Only the first row is kept when several match the key.
    QList<RowReader> r = rows(runStatement(m_db, Stmt::PesagemByCode, {{QStringLiteral("cod_pesagem"), codPesagem}}));
    if (r.isEmpty())
        return std::nullopt;
    return r.first();
}

QList<RowReader> PesagemTable::byLabel(const QString &label)
{
    return rows(runStatement(m_db, Stmt::PesagemByLabel, {{QStringLiteral("ETIQUETA_ORV"), label}}));
}

QList<RowReader> PesagemTable::pending()
{
    return rows(runStatement(m_db, Stmt::PesagemPending));
}

} // namespace balvora
