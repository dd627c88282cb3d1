/*
 * Loads a screen's operators from the local database into memory once per open() and keeps a
 * current-row index over them. Each row's nullable columns are kept as empty optionals, so a null
 * value and an empty text stay distinct. current() and locateUserId() work only on the copy held
 * in m_rows. The copy is not refreshed until open() runs again.
 */
#include "devices/operatorlist.h"

#include "data/dbdescription.h"
#include "data/operatortexts.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include "devices/fingerprintengine.h"

namespace balvora {

namespace {

// A column the result does not have (index -1) and a null value both give nullopt, so USERID
// absent and USERID null read the same.
std::optional<QString> optionalText(const QSqlQuery &query, int column)
{
    if (column < 0)
        return std::nullopt;
    const QVariant value = query.value(column);
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

} // namespace

OperatorList::OperatorList(QSqlDatabase local, QString statement)
    : m_db(std::move(local))
    , m_statement(std::move(statement))
{
}

bool OperatorList::open(QString *error)
{
    // Clearing before the query runs means a failed open() leaves an empty list with no current
    // row, not the previous rows.
    m_rows.clear();
    m_current = -1;
    QSqlQuery query(m_db);
    // The rows are read in a single forward pass, so the query needs no cached result set.
    query.setForwardOnly(true);
    if (!query.exec(m_statement)) {
        // The log names the database without its password (an ODBC database name is the whole
        // connection string); the operator reads which data failed.
        qCWarning(lcFingerprint).noquote() << QStringLiteral("operator list on %1 failed: %2")
                                                  .arg(describeDatabase(m_db), query.lastError().text().trimmed());
        if (error)
            *error = operatortexts::readFailed(operatortexts::subjectOf(Stmt::OperatorsByName), operatortexts::databaseName(m_db));
        return false;
    }
    // Field lookup by name is case-blind, as the view's columns may come back in either case.
    const QSqlRecord record = query.record();
    // Each index is -1 when the view lacks that column; the loop below then falls back to a
    // default instead of reading column -1.
    const int cod = record.indexOf(QStringLiteral("COD_USUARIO"));
    const int nome = record.indexOf(QStringLiteral("NOME"));
    const int userId = record.indexOf(QStringLiteral("USERID"));
    const int fingerId = record.indexOf(QStringLiteral("FINGERID"));
    const int sample = record.indexOf(QStringLiteral("SAMPLENUMBER"));
    const int fir = record.indexOf(QStringLiteral("TEXTENCODEFIR"));
    const int fir2 = record.indexOf(QStringLiteral("TEXTENCODEFIR2"));
    const int enabled = record.indexOf(QStringLiteral("ENABLED"));
    while (query.next()) {
        OperatorRow row;
        // A missing COD_USUARIO column gives 0 for every row.
        row.codUsuario = cod >= 0 ? query.value(cod).toInt() : 0;
        row.nome = nome >= 0 ? query.value(nome).toString() : QString();
        row.userId = optionalText(query, userId);
        row.fingerId = optionalText(query, fingerId);
        row.sampleNumber = optionalText(query, sample);
        row.textEncodeFir = optionalText(query, fir);
        row.textEncodeFir2 = optionalText(query, fir2);
        // A missing ENABLED column makes every operator disabled.
        row.enabled = enabled >= 0 && query.value(enabled).toBool();
        m_rows.append(row);
    }
    m_current = m_rows.isEmpty() ? -1 : 0;
    return true;
}

bool OperatorList::setCurrentIndex(int index)
{
    // An index out of range leaves the current row as it was.
    if (index < 0 || index >= m_rows.size())
        return false;
    m_current = index;
    return true;
}

const OperatorRow *OperatorList::current() const
{
    // The pointer refers into m_rows, so it is invalid after the next open() clears the list.
    return m_current >= 0 ? &m_rows.at(m_current) : nullptr;
}

bool OperatorList::locateUserId(const QString &userId)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        // The comparison is exact text: a stored " 42" or "042" does not match "42", and rows with
        // a null USERID are skipped.
        if (m_rows.at(i).userId && *m_rows.at(i).userId == userId) {
            m_current = i;
            return true;
        }
    }
    return false;
}

} // namespace balvora
