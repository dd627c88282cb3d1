/*
 * Bounds each statement of a connection in time. For PostgreSQL, a StatementBound registers a
 * Watch (socket and deadline) with the program-wide Watchdog thread. That thread shuts the socket
 * down once the deadline passes and marks the watch fired; the destructor unregisters the watch.
 * For ODBC, applyTo sets the query timeout on the prepared statement's handle. The limit itself is
 * a dynamic property of the connection's driver, written by setLimit and read by limit.
 */
#include "data/statementbound.h"

#include "data/dbdescription.h"
#include "data/postgreshandle.h"

#include <QLoggingCategory>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

#ifdef BALVORA_HAVE_LIBPQ
#include <libpq-fe.h>
#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif
#endif

#ifdef BALVORA_HAVE_ODBC
#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>
#endif

Q_LOGGING_CATEGORY(lcBound, "balvora.db.bound")

namespace balvora {

namespace {

const char *const LimitProperty = "balvora_statement_limit";

} // namespace

struct StatementBound::Watch
{
    int socket = -1;
    std::chrono::steady_clock::time_point deadline;
    // Atomic because the watchdog thread writes it while the statement's thread reads it through
    // cutOff.
    std::atomic<bool> fired{false};
};

namespace {

// One thread for the whole program that shuts down the sockets of statements past their deadline.
// It only waits and shuts sockets down; every statement still runs on the caller's thread.
class Watchdog
{
public:
    static Watchdog &instance()
    {
        // Never destroyed: the thread may still wait when the program ends.
        static Watchdog *dog = new Watchdog;
        return *dog;
    }

    void add(const std::shared_ptr<StatementBound::Watch> &w)
    {
        {
            std::lock_guard lock(m_mutex);
            m_watches.push_back(w);
        }
        // Wakes run so it recomputes the earliest deadline with the new watch included.
        m_wake.notify_one();
    }

    // After this returns, the socket of `w` is never touched again.
    void remove(const std::shared_ptr<StatementBound::Watch> &w)
    {
        std::lock_guard lock(m_mutex);
        // run holds the same mutex while it shuts sockets down, so once this returns no shutdown
        // of this socket can be in progress.
        m_watches.remove(w);
    }

private:
    Watchdog()
    {
        std::thread([this] { run(); }).detach();
    }

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            const auto now = std::chrono::steady_clock::now();
            // With no watch pending, the thread sleeps an hour at most, and add wakes it sooner.
            auto next = now + std::chrono::hours(1);
            for (auto it = m_watches.begin(); it != m_watches.end();) {
                if ((*it)->deadline <= now) {
                    (*it)->fired = true;
#ifdef BALVORA_HAVE_LIBPQ
#ifdef _WIN32
                    ::shutdown(SOCKET((*it)->socket), SD_BOTH);
#else
                    ::shutdown((*it)->socket, SHUT_RDWR);
#endif
#endif
                    it = m_watches.erase(it);
                } else {
                    next = std::min(next, (*it)->deadline);
                    ++it;
                }
            }
            // Releases the mutex while waiting, and wakes at the next deadline or on add; any wake
            // just rescans the list.
            m_wake.wait_until(lock, next);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::list<std::shared_ptr<StatementBound::Watch>> m_watches;
};

int postgresSocket(const QSqlDatabase &db)
{
#ifdef BALVORA_HAVE_LIBPQ
    PGconn *conn = postgresConnection(db);
    return conn ? PQsocket(conn) : -1;
#else
    Q_UNUSED(db);
    return -1;
#endif
}

} // namespace

StatementBound::StatementBound(const QSqlDatabase &db)
    : StatementBound(db, limit(db))
{
}

StatementBound::StatementBound(const QSqlDatabase &db, int seconds)
    : m_seconds(seconds)
{
    // Unbounded connections (0 or less) and non-PostgreSQL ones get no watch.
    if (m_seconds <= 0 || engineOf(db) != Engine::PostgreSQL)
        return;
    const int socket = postgresSocket(db);
    // Without a libpq socket (no connection, or no libpq), nothing is watched and cutOff stays
    // false.
    if (socket < 0)
        return;
    m_watch = std::make_shared<Watch>();
    m_watch->socket = socket;
    // The deadline is limit plus grace: a 30 s limit cuts the socket after 31 s.
    m_watch->deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_seconds + GraceSeconds);
    Watchdog::instance().add(m_watch);
}

StatementBound::~StatementBound()
{
    if (m_watch)
        Watchdog::instance().remove(m_watch);
}

void StatementBound::applyTo(QSqlQuery &query) const
{
#ifdef BALVORA_HAVE_ODBC
    // Only Qt's ODBC driver is handled, and only when the result's handle has one of the two type
    // names checked next.
    if (m_seconds <= 0 || !query.result() || !query.driver() || qstrcmp(query.driver()->metaObject()->className(), "QODBCDriver") != 0)
        return;
    const QVariant handle = query.result()->handle();
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "SQLHANDLE") != 0 && qstrcmp(handle.typeName(), "void*") != 0))
        return;
    SQLHANDLE statement = *static_cast<const SQLHANDLE *>(handle.constData());
    if (!statement)
        return;
    // ODBC takes the timeout as an integer passed in the pointer argument.
    const SQLRETURN r = SQLSetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(m_seconds)), 0);
    if (!SQL_SUCCEEDED(r))
        qCWarning(lcBound) << "the ODBC driver refused a query timeout of" << m_seconds << "s";
#else
    Q_UNUSED(query);
#endif
}

bool StatementBound::cutOff() const
{
    return m_watch && m_watch->fired;
}

bool StatementBound::expired(const QSqlQuery &query) const
{
    if (cutOff())
        return true;
    const QSqlError e = query.lastError();
    if (!e.isValid())
        return false;
    // PostgreSQL's statement_timeout (57014: query_canceled) and ODBC's timeout (HYT00).
    const QString all = e.nativeErrorCode() + u' ' + e.text();
    return all.contains(QLatin1String("57014")) || all.contains(QLatin1String("HYT00"))
        || all.contains(QLatin1String("statement timeout"), Qt::CaseInsensitive);
}

void StatementBound::setLimit(const QSqlDatabase &db, int seconds)
{
    // Without a driver, setLimit does nothing and limit returns 0.
    if (db.driver())
        db.driver()->setProperty(LimitProperty, seconds);
}

int StatementBound::limit(const QSqlDatabase &db)
{
    return db.driver() ? db.driver()->property(LimitProperty).toInt() : 0;
}

} // namespace balvora
