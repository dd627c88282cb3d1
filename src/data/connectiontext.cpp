#include "data/connectiontext.h"

#include <QList>

namespace balvora {

namespace {

// Splits "a=b;c=\"d;e\"" into pairs; quotes protect separators inside a value.
QList<std::pair<QString, QString>> pairs(const QString &text)
{
    QList<std::pair<QString, QString>> result;
    QString item;
    QList<QString> items;
    QChar quote;
    for (QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            item.append(c);
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            item.append(c);
        } else if (c == u';') {
            items.append(item);
            item.clear();
        } else {
            item.append(c);
        }
    }
    items.append(item);
    for (const QString &raw : items) {
        const qsizetype eq = raw.indexOf(u'=');
        if (eq < 0)
            continue;
        QString value = raw.mid(eq + 1).trimmed();
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        result.append({raw.left(eq).trimmed(), value});
    }
    return result;
}

} // namespace

QString engineName(Engine engine)
{
    switch (engine) {
    case Engine::SqlServer: return QStringLiteral("SQL Server");
    case Engine::SQLite: return QStringLiteral("SQLite");
    case Engine::PostgreSQL: return QStringLiteral("PostgreSQL");
    }
    return {};
}

std::optional<ConnectionText> ConnectionText::parse(const QString &text, QString *error)
{
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return std::optional<ConnectionText>();
    };
    if (text.trimmed().isEmpty())
        return fail(QStringLiteral("connection text is empty"));
    ConnectionText c;
    for (const auto &[name, value] : pairs(text)) {
        const QString key = name.toLower();
        if (key == u"provider name" || key == u"provider")
            c.provider = value;
        else if (key == u"data source" || key == u"server")
            c.dataSource = value;
        else if (key == u"initial catalog" || key == u"database")
            c.catalog = value;
        else if (key == u"user id" || key == u"uid")
            c.user = value;
        else if (key == u"password" || key == u"pwd")
            c.password = value;
        else if (key == u"port") {
            bool ok = false;
            c.port = value.isEmpty() ? 0 : value.toInt(&ok);
            if (!value.isEmpty() && (!ok || c.port < 0 || c.port > 65535))
                return fail(QStringLiteral("connection text has an invalid port \"%1\"").arg(value));
        }
    }
    const QString provider = c.provider.trimmed().toLower();
    if (provider == u"sql server" || provider == u"sqlserver" || provider == u"mssql")
        c.engine = Engine::SqlServer;
    else if (provider == u"sqlite")
        c.engine = Engine::SQLite;
    else if (provider == u"postgresql" || provider == u"postgres")
        c.engine = Engine::PostgreSQL;
    else if (c.provider.isEmpty())
        return fail(QStringLiteral("connection text names no \"Provider Name\""));
    else
        return fail(QStringLiteral("unknown database provider \"%1\" (expected SQL Server, SQLite or PostgreSQL)").arg(c.provider));
    if (c.dataSource.isEmpty())
        return fail(QStringLiteral("connection text for %1 names no \"Data Source\"").arg(engineName(c.engine)));
    return c;
}

QString ConnectionText::describe() const
{
    if (engine == Engine::SQLite)
        return QStringLiteral("SQLite database %1").arg(dataSource);
    QString where = dataSource;
    if (port > 0)
        where += QStringLiteral(":%1").arg(port);
    return QStringLiteral("%1 database \"%2\" on %3 as user \"%4\"").arg(engineName(engine), catalog, where, user);
}

} // namespace balvora
