#pragma once

#include "data/connectiontext.h"

#include <QSqlDatabase>
#include <QString>

namespace balvora {

// One named database connection of the station (UniConnection_Local, UniConnection_Remoto, …).
// Opening is always bounded by the login timeout, whether the server refuses, is stopped or
// accepts and never answers; every statement on a PostgreSQL or SQL Server connection is bounded
// by the statement timeout (StatementBound). Errors name the database, never the password.
class Connection
{
public:
    static constexpr int DefaultLoginTimeoutSeconds = 5;
    // With the probe's few milliseconds, a session that stopped answering is reported to the
    // operator within 10 s.
    static constexpr int DefaultStatementTimeoutSeconds = 8;

    // `name` is the station's name of the connection; `stationFolder` anchors relative SQLite paths.
    Connection(QString name, QString stationFolder);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    const QString &name() const { return m_name; }

    // Closes the connection and takes a new text; the text is checked at the next open().
    void setConnectionText(const QString &text);
    const QString &connectionText() const { return m_text; }
    void setLoginTimeout(int seconds) { m_loginTimeout = seconds; }
    // Counts from the next open(); the maintenance command's long copies take a longer one.
    void setStatementTimeout(int seconds) { m_statementTimeout = seconds; }

    // A SQLite database opened read-only, and never created when its file is missing (for a
    // look that must change nothing). No effect on other engines.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // The database file of a SQLite connection text (a relative one taken from the station
    // folder); empty for other engines.
    QString sqliteFile() const;

    bool open();
    void close();
    bool isConnected() const;

    // Whether the open connection still answers a trivial statement within the login timeout,
    // which bounds an answer as it bounds an opening. False when it does not, with the reason in
    // lastError(); `silent` then says whether for want of an answer (a hung server, a dead link)
    // rather than a refusal (a server restarted or stopped under the session).
    bool answers(bool *silent = nullptr);

    // Valid after setConnectionText with a usable text.
    Engine engine() const { return m_parsed ? m_parsed->engine : Engine::SqlServer; }
    QSqlDatabase database() const;

    // Why the last open failed, naming the database (for the log and technicians' messages).
    const QString &lastError() const { return m_lastError; }

private:
    QString m_name;
    QString m_stationFolder;
    QString m_qtName;   // unique name of the Qt connection
    QString m_text;
    std::optional<ConnectionText> m_parsed;
    QString m_lastError;
    int m_loginTimeout = DefaultLoginTimeoutSeconds;
    int m_statementTimeout = DefaultStatementTimeoutSeconds;
    bool m_readOnly = false;
};

} // namespace balvora
