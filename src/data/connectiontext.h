#pragma once

#include <QString>

#include <optional>

namespace balvora {

enum class Engine { SqlServer, SQLite, PostgreSQL };

// A station connection text: "Provider Name=…;Data Source=…;Initial Catalog=…;Port=…;User ID=…;
// Password=…". The provider picks the engine: "SQL Server" (ODBC: FreeTDS on Linux, the SQL Server
// driver on Windows), "SQLite" (Data Source is the database file; a relative path is taken from
// the station folder) or "PostgreSQL" (Data Source is the host). A value that starts with a quote
// (" or ') runs to the matching quote, so it may hold a ";"; a doubled quote inside stands for one.
struct ConnectionText
{
    Engine engine = Engine::SqlServer;
    QString provider;
    QString dataSource;
    QString catalog;
    int port = 0;   // 0: the engine's default
    QString user;
    QString password;

    // Nullopt with a message (never containing the password) when the text cannot be used.
    static std::optional<ConnectionText> parse(const QString &text, QString *error);

    // Which database this is, for messages and the log: engine, server or file, database, user.
    QString describe() const;
};

QString engineName(Engine engine);

} // namespace balvora
