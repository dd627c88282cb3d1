/*
 * Turns a Qt connection into its engine, chosen from the driver name, and into a one-line
 * description for messages. For SQL Server it shows only the DATABASE and SERVER entries of the
 * connection string.
 */
#include "data/dbdescription.h"

#include <QRegularExpression>

namespace balvora {

Engine engineOf(const QSqlDatabase &db)
{
    const QString driver = db.driverName();
    if (driver == QLatin1String("QSQLITE"))
        return Engine::SQLite;
    if (driver == QLatin1String("QPSQL"))
        return Engine::PostgreSQL;
    // Any driver other than QSQLITE and QPSQL counts as SQL Server.
    return Engine::SqlServer;
}

QString describeDatabase(const QSqlDatabase &db)
{
    switch (engineOf(db)) {
    case Engine::SQLite:
        return QStringLiteral("SQLite database %1").arg(db.databaseName());
    case Engine::PostgreSQL: {
        QString where = db.hostName();
        if (db.port() > 0)
            where += QStringLiteral(":%1").arg(db.port());
        return QStringLiteral("PostgreSQL database \"%1\" on %2").arg(db.databaseName(), where);
    }
    case Engine::SqlServer: {
        // Finds key=value in the connection string, case-insensitively, at its start or after a
        // semicolon. A braced value may hold semicolons and loses its braces, so SERVER={a;b}
        // gives a;b, and an absent key gives an empty string.
        const auto part = [&](const QString &key) {
            static const QString pattern = QStringLiteral("(?:^|;)\\s*%1\\s*=\\s*(\\{[^}]*\\}|[^;]*)");
            const QRegularExpressionMatch m = QRegularExpression(pattern.arg(key), QRegularExpression::CaseInsensitiveOption)
                                                  .match(db.databaseName());
            QString v = m.hasMatch() ? m.captured(1).trimmed() : QString();
            if (v.startsWith(u'{') && v.endsWith(u'}'))
                v = v.mid(1, v.size() - 2);
            return v;
        };
        return QStringLiteral("SQL Server database \"%1\" on %2").arg(part(QStringLiteral("DATABASE")), part(QStringLiteral("SERVER")));
    }
    }
    // Reached only for a value outside the three engines.
    return {};
}

} // namespace balvora
