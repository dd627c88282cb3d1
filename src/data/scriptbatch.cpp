#include "data/scriptbatch.h"

#include "data/dbdescription.h"
#include "data/postgreshandle.h"
#include "data/sqlitehandle.h"

#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <libpq-fe.h>
#include <sqlite3.h>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

Q_LOGGING_CATEGORY(lcBatch, "balvora.scripts.batch")

namespace balvora {

namespace {

using Clock = std::chrono::steady_clock;
using Status = ScriptBatchResult::Status;

ScriptBatchResult failure(Status status, const QSqlDatabase &db, const QString &what)
{
    return {status, QStringLiteral("%1: %2").arg(describeDatabase(db), what)};
}

// What one batch came to, once whatever it left open was rolled back (`leftOpen`); `what` is the
// database's reason when it did not run through.
struct BatchEnd
{
    bool ranThrough = false;
    bool stopped = false;
    bool leftOpen = false;
    QString what;
};

ScriptBatchResult conclude(const QSqlDatabase &db, const BatchEnd &end, std::chrono::milliseconds limit)
{
    if (end.ranThrough && end.leftOpen)
        return failure(Status::LeftTransactionOpen, db, QStringLiteral("the script ended inside a transaction (BEGIN without COMMIT); it was rolled back"));
    if (end.ranThrough)
        return {};
    const QString what = end.leftOpen ? end.what + QStringLiteral(" (the transaction it left open was rolled back)") : end.what;
    if (end.stopped)
        return failure(Status::Stopped, db, QStringLiteral("stopped after %1 s: %2").arg(limit.count() / 1000).arg(what));
    return failure(Status::Refused, db, what);
}

// --- SQLite ---------------------------------------------------------------------------------

struct SqliteDeadline
{
    Clock::time_point at;
    bool fired = false;
};

int sqliteProgress(void *data)
{
    auto *deadline = static_cast<SqliteDeadline *>(data);
    if (Clock::now() < deadline->at)
        return 0;
    deadline->fired = true;
    return 1;   // interrupts the statement that runs
}

// Rolls back what the batch left open; whether there was anything.
bool sqliteRollBackLeftOpen(sqlite3 *connection)
{
    if (sqlite3_get_autocommit(connection))
        return false;
    char *message = nullptr;
    if (sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, &message) != SQLITE_OK)
        qCWarning(lcBatch).noquote() << "rolling back what a script left open failed:" << (message ? message : "unknown error");
    sqlite3_free(message);
    return true;
}

ScriptBatchResult runSqlite(const QSqlDatabase &db, const QString &sql, std::chrono::milliseconds limit)
{
    sqlite3 *connection = sqliteConnection(db);
    if (!connection)
        return failure(Status::Refused, db, QStringLiteral("no SQLite handle"));
    // The handler looks at the clock every few thousand steps of the engine: a loop that never
    // ends (a recursive query without a bound) is interrupted soon after the limit.
    SqliteDeadline deadline{Clock::now() + limit};
    sqlite3_progress_handler(connection, 10000, sqliteProgress, &deadline);
    char *message = nullptr;
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_exec(connection, text.constData(), nullptr, nullptr, &message);
    sqlite3_progress_handler(connection, 0, nullptr, nullptr);
    const QString what = QString::fromUtf8(message ? message : "unknown error");
    sqlite3_free(message);
    const bool leftOpen = sqliteRollBackLeftOpen(connection);
    return conclude(db, {rc == SQLITE_OK, rc == SQLITE_INTERRUPT && deadline.fired, leftOpen, what}, limit);
}

// --- PostgreSQL -----------------------------------------------------------------------------

// Stops a batch that runs past its limit: first the server is asked to cancel it, which ends the
// statement and leaves the session usable; when the server does not answer within the grace
// period (a server process stopped, a link gone silent), the session's socket is shut down so
// that libpq returns. The request to cancel runs on a thread of its own, as libpq waits for the
// server to answer it.
class PostgresStopper
{
public:
    static constexpr std::chrono::seconds CutGrace{10};

    PostgresStopper(PGconn *connection, std::chrono::milliseconds limit)
        : m_socket(PQsocket(connection))
        , m_cancel(PQgetCancel(connection))
    {
        m_thread = std::thread([this, limit] { watch(limit); });
    }

    ~PostgresStopper()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_one();
        m_thread.join();
        if (m_cancel && !m_cancelOwnedByRequest)
            PQfreeCancel(m_cancel);
    }

    bool fired() const
    {
        std::lock_guard lock(m_mutex);
        return m_fired;
    }

private:
    void watch(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_for(lock, limit, [this] { return m_done; }))
            return;
        m_fired = true;
        if (m_cancel) {
            m_cancelOwnedByRequest = true;
            std::thread([cancel = m_cancel] {
                char reason[256] = {};
                if (!PQcancel(cancel, reason, sizeof reason))
                    qCWarning(lcBatch) << "the request to cancel a script failed:" << reason;
                PQfreeCancel(cancel);
            }).detach();
        }
        if (m_wake.wait_for(lock, CutGrace, [this] { return m_done; }) || m_socket < 0)
            return;
        qCWarning(lcBatch) << "the server did not cancel a script within" << CutGrace.count() << "s; its session is cut";
#ifdef _WIN32
        ::shutdown(SOCKET(m_socket), SD_BOTH);
#else
        ::shutdown(m_socket, SHUT_RDWR);
#endif
    }

    const int m_socket;
    PGcancel *const m_cancel;
    bool m_cancelOwnedByRequest = false;
    bool m_done = false;
    bool m_fired = false;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
};

// A script's COPY … FROM STDIN or TO STDOUT would leave the session waiting for data that never
// comes; it is ended and the batch counts as refused.
void endCopy(PGconn *connection, ExecStatusType status)
{
    if (status == PGRES_COPY_IN) {
        PQputCopyEnd(connection, "COPY FROM STDIN cannot be fed by an update script");
    } else if (status == PGRES_COPY_OUT) {
        char *buffer = nullptr;
        while (PQgetCopyData(connection, &buffer, 0) > 0)
            PQfreemem(buffer);
    }
    while (PGresult *rest = PQgetResult(connection))
        PQclear(rest);
}

// Rolls back what the batch left open; whether there was anything.
bool postgresRollBackLeftOpen(PGconn *connection)
{
    const PGTransactionStatusType state = PQtransactionStatus(connection);
    if (state != PQTRANS_INTRANS && state != PQTRANS_INERROR)
        return false;
    PGresult *result = PQexec(connection, "ROLLBACK");
    if (PQresultStatus(result) != PGRES_COMMAND_OK)
        qCWarning(lcBatch).noquote() << "rolling back what a script left open failed:" << QString::fromUtf8(PQerrorMessage(connection)).trimmed();
    PQclear(result);
    return true;
}

// Qt's driver reads only the first result of a batch, so a later statement's failure would pass
// unseen; libpq's simple query runs the batch and answers with its last result, or its failure.
ScriptBatchResult runPostgres(const QSqlDatabase &db, const QString &sql, std::chrono::milliseconds limit)
{
    PGconn *connection = postgresConnection(db);
    if (!connection)
        return failure(Status::Refused, db, QStringLiteral("no PostgreSQL connection"));
    PGresult *result = nullptr;
    bool stopped = false;
    {
        PostgresStopper stopper(connection, limit);
        result = PQexec(connection, sql.toUtf8().constData());
        stopped = stopper.fired();
    }
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY;
    QString what;
    if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT) {
        endCopy(connection, status);
        what = QStringLiteral("COPY with STDIN or STDOUT cannot run in an update script");
    } else if (!ok) {
        what = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(connection)).trimmed();
        // The server's own statement_timeout and the cancel request both answer 57014.
        if (result && qstrcmp(PQresultErrorField(result, PG_DIAG_SQLSTATE), "57014") == 0)
            stopped = true;
    }
    PQclear(result);
    const bool leftOpen = PQstatus(connection) == CONNECTION_OK && postgresRollBackLeftOpen(connection);
    return conclude(db, {ok, stopped, leftOpen, what}, limit);
}

// --- SQL Server -----------------------------------------------------------------------------

// A SQL Server batch answers with one result per statement; a later statement's error comes with
// its own result, so every result is walked before the batch counts as run.
ScriptBatchResult runSqlServer(const QSqlDatabase &db, const QString &sql)
{
    bool ok = false;
    QString what;
    {
        QSqlQuery query(db);
        ok = query.exec(sql);
        while (ok && query.nextResult())
            ;
        if (!ok || query.lastError().isValid()) {
            ok = false;
            what = query.lastError().text();
        }
    }
    bool leftOpen = false;
    {
        QSqlQuery open(db);
        leftOpen = open.exec(QStringLiteral("SELECT @@TRANCOUNT")) && open.next() && open.value(0).toInt() > 0;
    }
    if (leftOpen) {
        QSqlQuery rollback(db);
        if (!rollback.exec(QStringLiteral("ROLLBACK TRANSACTION")))
            qCWarning(lcBatch).noquote() << "rolling back what a script left open failed:" << rollback.lastError().text();
    }
    return conclude(db, {ok, false, leftOpen, what}, {});
}

} // namespace

ScriptBatchResult runScriptBatch(const QSqlDatabase &db, const QString &sql, std::chrono::milliseconds limit)
{
    if (!db.isOpen())
        return failure(Status::Refused, db, QStringLiteral("the database is not open"));
    if (db.driverName() == QLatin1String("QSQLITE"))
        return runSqlite(db, sql, limit);
    if (db.driverName() == QLatin1String("QPSQL"))
        return runPostgres(db, sql, limit);
    return runSqlServer(db, sql);
}

} // namespace balvora
