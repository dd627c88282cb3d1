/*
 * Reads and writes the loss weighing table through its statements and its TableWriter. Numbering a
 * new label needs three reads in order: the highest key, the label of that row, and the station's
 * highest label sequence; the larger sequence wins. Rows are then inserted, their newest key found
 * by label, and their STATUS_BD set by key or by label.
 */
#include "data/perdastable.h"

#include "data/dataerror.h"
#include "data/pesagemtable.h"
#include "data/sqlexec.h"

namespace balvora {

namespace {
// The identifier length the stored labels were numbered with.
constexpr int ClassicIdLength = 2;
}

PerdasTable::PerdasTable(QSqlDatabase db)
    : m_db(db)
    , m_writer(db, tables::pesagemPerdasOrv())
{
}

const TableLayout &PerdasTable::layout()
{
    return tables::pesagemPerdasOrv();
}

labels::Local PerdasTable::localSequence(const QString &idMaquina)
{
    // A MAX over the key; a NULL value, not a missing row, means the table is empty.
    QSqlQuery max = runStatement(m_db, Stmt::PerdasMaxCode);
    if (!max.next())
        throw DataError(QStringLiteral("pesagem_perdas_orv: the highest COD_PESAGEM_PERDAS could not be read"));
    if (max.value(0).isNull())
        return {1, false};
    const qint64 code = RowReader::toInteger(max.value(0), layout().name, QStringLiteral("COD_PESAGEM_PERDAS"));
    QSqlQuery q = runStatement(m_db, Stmt::PerdasLabelOfCode, {{QStringLiteral("COD_PESAGEM_PERDAS"), code}});
    // No row for the key, or a blank label, counts as sequence 0, so the next is 1.
    const QString label = q.next() ? q.value(0).toString().trimmed() : QString();
    const qint64 fromNewest = label.isEmpty() ? 1 : newestSequence(code, label, idMaquina);
    // The newest row may carry a lower label than the station's highest (a row restored, an
    // identifier changed and changed back): the station's own labels are never numbered again.
    const std::optional<qint64> highest = highestOfStation(idMaquina);
    // For example, a newest label giving 8 and a station highest of 12 yields {13, true}; with no
    // station label the newest row's 8 stands and the flag is false.
    return {highest ? qMax(fromNewest, *highest + 1) : fromNewest, highest.has_value()};
}

std::optional<qint64> PerdasTable::highestOfStation(const QString &idMaquina)
{
    return labels::highestOfStation(m_db, Stmt::PerdasHighestLabelOfStation, layout().name, idMaquina);
}

qint64 PerdasTable::newestSequence(qint64 code, const QString &label, const QString &idMaquina)
{
    // With idMaquina "BAL3", label "BAL30042" skips 4 characters and leaves "0042"; a label not
    // starting with idMaquina, such as "070042", skips 2 and also leaves "0042". Either returns
    // 43.
    const int skip = (!idMaquina.isEmpty() && label.startsWith(idMaquina)) ? int(idMaquina.size()) : ClassicIdLength;
    const QString digits = label.mid(skip);
    // An empty remainder, or any character outside 0–9, fails; toLongLong also clears ok when the
    // digits overflow a qint64, so that case throws too.
    bool ok = !digits.isEmpty();
    for (QChar c : digits)
        ok = ok && c >= u'0' && c <= u'9';
    const qint64 sequence = ok ? digits.toLongLong(&ok) : 0;
    if (!ok)
        throw DataError(QStringLiteral("pesagem_perdas_orv.ETIQUETA_ORV of COD_PESAGEM_PERDAS %1 is \"%2\": no sequence number after the station identifier")
                            .arg(code)
                            .arg(label));
    return sequence + 1;
}

QString PerdasTable::nextLabel(const QString &idMaquina)
{
    return labelNumber(idMaquina, nextSequence(idMaquina));
}

void PerdasTable::insert(const QVariantHash &row)
{
    m_writer.insert(row);
}

int PerdasTable::setStatusByLabel(const QString &label, const QString &status)
{
    QSqlQuery q = runStatement(m_db, Stmt::PerdasStatusByLabel, {{QStringLiteral("STATUS"), status}, {QStringLiteral("ETIQUETA"), label}});
    // Zero when no row carries the label; the caller decides whether that is an error.
    return q.numRowsAffected();
}

qint64 PerdasTable::newestCodeOfLabel(const QString &label)
{
    QSqlQuery q = runStatement(m_db, Stmt::PerdasNewestCodeOfLabel, {{QStringLiteral("ETIQUETA"), label}});
    // Throws rather than returning 0 when the label has no row, since a key of 0 would later mark
    // a row that does not exist.
    if (!q.next() || q.value(0).isNull())
        throw DataError(QStringLiteral("pesagem_perdas_orv: no row of label %1 after its insert").arg(label));
    return RowReader::toInteger(q.value(0), layout().name, QStringLiteral("COD_PESAGEM_PERDAS"));
}

int PerdasTable::setStatusByCode(qint64 code, const QString &status)
{
    QSqlQuery q = runStatement(m_db, Stmt::PerdasStatusByCode,
                               {{QStringLiteral("STATUS"), status}, {QStringLiteral("COD_PESAGEM_PERDAS"), code}});
    return q.numRowsAffected();
}

QList<RowReader> PerdasTable::byLabel(const QString &label)
{
    // The statement names its parameter in lower case, unlike the other statements of this table.
    QSqlQuery q = runStatement(m_db, Stmt::PerdasByLabel, {{QStringLiteral("etiqueta_orv"), label}});
    QList<RowReader> out;
    while (q.next())
        out.append(RowReader(q.record(), layout().name));
    return out;
}

} // namespace balvora
