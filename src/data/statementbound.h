#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>

#include <memory>

namespace balvora {

// Bounds the statements of one connection in time, so that a database session that stops
// answering (a server process hung or stopped, a link that went silent) fails the statement
// within the limit instead of freezing the screen.
//
// PostgreSQL: the server cancels a statement after `statement_timeout` and TCP keep-alives and the
// user timeout end a dead link (both set when the connection is opened, Connection); a server
// process that is stopped does neither, so the client also gives up: when the limit plus a grace
// second has passed, the session's socket is shut down, libpq returns "server closed the
// connection" and the statement fails. The connection must then be opened again.
// SQL Server (ODBC): the statement's query timeout (SQL_ATTR_QUERY_TIMEOUT), set on each prepared
// statement.
//
// One guard spans one statement: create it before prepare(), call applyTo() after it.
class StatementBound
{
public:
    explicit StatementBound(const QSqlDatabase &db);
    // A bound of its own for one statement, instead of the connection's limit.
    StatementBound(const QSqlDatabase &db, int seconds);
    ~StatementBound();
    StatementBound(const StatementBound &) = delete;
    StatementBound &operator=(const StatementBound &) = delete;

    // ODBC: gives the prepared statement its query timeout.
    void applyTo(QSqlQuery &query) const;
    // Whether the limit ran out during the statement (the socket was shut down, or the driver
    // reported its timeout).
    bool expired(const QSqlQuery &query) const;
    // Whether the watchdog shut the session's socket down (PostgreSQL), for work done outside a
    // QSqlQuery on the same connection.
    bool cutOff() const;

    // The limit of a connection's statements, kept with its driver; 0: unbounded (SQLite, which
    // has its own busy timeout).
    static void setLimit(const QSqlDatabase &db, int seconds);
    static int limit(const QSqlDatabase &db);

    // What the client waits past the limit before it cuts a PostgreSQL session off: the server's
    // own statement_timeout answers first and leaves the session usable.
    static constexpr int GraceSeconds = 1;

    struct Watch;   // the watchdog's record of one statement

private:
    std::shared_ptr<Watch> m_watch;
    int m_seconds = 0;
};

} // namespace balvora
