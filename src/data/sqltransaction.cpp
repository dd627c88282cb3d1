/*
 * Implements SqlTransaction, where BEGIN, COMMIT and ROLLBACK each run under a StatementBound of
 * the connection. failed builds their DataError and marks it timed out when the watchdog cut the
 * session off. m_open is true only between a successful begin and the first commit or rollback, so
 * the destructor rolls back at most once.
 */
#include "data/sqltransaction.h"

#include "data/dataerror.h"
#include "data/dbdescription.h"
#include "data/statementbound.h"

#include <QLoggingCategory>
#include <QSqlError>

Q_LOGGING_CATEGORY(lcTransaction, "balvora.db.transaction")

namespace balvora {

namespace {

DataError failed(const QSqlDatabase &db, const QString &step, const QString &what, const StatementBound &bound)
{
    QString reason = db.lastError().text().trimmed();
    if (reason.isEmpty())
        reason = QStringLiteral("the database did not answer");
    QString message = QStringLiteral("%1: %2 of %3 failed: %4").arg(describeDatabase(db), step, what, reason);
    const bool expired = bound.cutOff();
    // Appends the connection's limit, e.g. 30 s, when the socket was shut down.
    if (expired)
        message += QStringLiteral(" (no answer within %1 s)").arg(StatementBound::limit(db));
    return DataError(message, {}, expired);
}

} // namespace

SqlTransaction::SqlTransaction(QSqlDatabase db, QString what)
    : m_db(std::move(db))
    , m_what(std::move(what))
{
    if (!m_db.isOpen())
        throw DataError(QStringLiteral("%1: %2 failed: the connection is not open").arg(describeDatabase(m_db), m_what));
    // Created before transaction(), so the watch covers the BEGIN.
    const StatementBound bound(m_db);
    if (!m_db.transaction())
        throw failed(m_db, QStringLiteral("the start of the transaction"), m_what, bound);
    m_open = true;
}

SqlTransaction::~SqlTransaction()
{
    if (m_open)
        rollback();
}

void SqlTransaction::commit()
{
    const StatementBound bound(m_db);
    // Cleared before the commit runs, so a commit that throws is not rolled back a second time by
    // the destructor.
    m_open = false;
    if (!m_db.commit()) {
        const DataError e = failed(m_db, QStringLiteral("the commit"), m_what, bound);
        // Whatever the server kept, the connection leaves the transaction.
        if (!bound.cutOff())
            m_db.rollback();
        throw e;
    }
}

void SqlTransaction::rollback()
{
    m_open = false;
    const StatementBound bound(m_db);
    // Only logged, never thrown, because the destructor calls this.
    if (!m_db.rollback())
        qCWarning(lcTransaction).noquote() << describeDatabase(m_db) << "rolling back" << m_what
                                           << "failed:" << m_db.lastError().text();
}

} // namespace balvora
