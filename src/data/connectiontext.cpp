/*
 * Reads a station connection text first into its raw parts and then into a ConnectionText.
 * connectionParts scans the text once, keeping each part's unquoted value and where it stands in
 * the text, and records only the first fault while it goes on scanning. parse runs that scan and
 * rejects the text on any fault. It then maps the known keys onto the fields, picks the engine
 * from the provider and requires a data source. describe and engineName build the names that
 * messages and the log use.
 */
#include "data/connectiontext.h"
#include "data/connectionparts.h"

#include "foundation/secrettext.h"

#include <QList>

namespace balvora {

QList<ConnectionPart> connectionParts(const QString &text, QString *error)
{
    // The usual connection-string rule: "name=value" pairs separated by ";". A value is enclosed
    // in quotes only when it starts with one (' or "); inside, a doubled quote stands for one. A
    // quote anywhere else is an ordinary character, so "Initial Catalog=d'Avila" or "Password=it's"
    // keep the pairs after them. A fault is named by its key, never with any of the text itself,
    // which may hold the password; the scan goes on after it, so every password part is found.
    QList<ConnectionPart> result;
    // Only the first fault is kept; later ones never overwrite it, so the message points at the
    // earliest problem.
    QString firstError;
    const qsizetype n = text.size();
    const auto fail = [&](const QString &message) {
        if (firstError.isEmpty())
            firstError = message;
    };
    // Locates a fault by the key of the previous part, so no message quotes any of the text
    // itself.
    const auto after = [&result] {
        return result.isEmpty() ? QStringLiteral("at its start") : QStringLiteral("after \"%1\"").arg(result.last().name);
    };
    qsizetype i = 0;
    while (i < n) {
        // Leading blanks and empty parts such as ";;" or a trailing ";" are skipped without a
        // fault.
        while (i < n && (text.at(i).isSpace() || text.at(i) == u';'))
            ++i;
        if (i >= n)
            break;
        const qsizetype eq = text.indexOf(u'=', i);
        qsizetype semi = text.indexOf(u';', i);
        // The "=" must come before the next ";": in "abc;Server=x" the "=" lies after the ";", so
        // "abc" is a fault and the scan resumes at "Server=x".
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            fail(QStringLiteral("connection text has a part without \"=\" %1").arg(after()));
            i = semi < 0 ? n : semi + 1;
            continue;
        }
        ConnectionPart part;
        // The name is trimmed, so " Data Source =x" gives "Data Source".
        part.name = text.mid(i, eq - i).trimmed();
        if (part.name.contains(QChar(u'\0')))
            fail(QStringLiteral("connection text has a NUL character in a name %1").arg(after()));
        i = eq + 1;
        while (i < n && text.at(i).isSpace())
            ++i;
        // The span starts at the first character after the "=" that is not a space, so a quoted
        // value's span includes its opening quote.
        part.valueStart = i;
        if (i < n && (text.at(i) == u'"' || text.at(i) == u'\'')) {
            const QChar quote = text.at(i++);
            bool closed = false;
            while (i < n) {
                if (text.at(i) == quote) {
                    // A doubled quote inside stands for one: 'it''s' gives it's.
                    if (i + 1 < n && text.at(i + 1) == quote) {
                        part.value.append(quote);
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                part.value.append(text.at(i++));
            }
            // The span covers both quotes: in Password="a;b" it starts at the first " and is 5
            // long.
            part.valueLength = i - part.valueStart;
            if (!closed)
                fail(QStringLiteral("connection text: the quoted value of \"%1\" is never closed").arg(part.name));
            while (i < n && text.at(i).isSpace())
                ++i;
            // Only spaces may follow the closing quote; otherwise the span is stretched to the
            // next ";" so that a mask also covers the stray rest.
            if (i < n && text.at(i) != u';') {
                fail(QStringLiteral("connection text: the value of \"%1\" goes on after its closing quote").arg(part.name));
                semi = text.indexOf(u';', i);
                // The scan stops on the ";" itself; the loop's start skips it.
                i = semi < 0 ? n : semi;
                part.valueLength = i - part.valueStart;
            }
        } else {
            semi = text.indexOf(u';', i);
            const qsizetype end = semi < 0 ? n : semi;
            // An unquoted value is trimmed, but its span runs up to the ";", trailing spaces
            // included.
            part.value = text.mid(i, end - i).trimmed();
            part.valueLength = end - part.valueStart;
            i = end;
        }
        // A NUL would end the name where the driver reads it: another database than the one named.
        if (part.value.contains(QChar(u'\0')))
            fail(QStringLiteral("connection text: the value of \"%1\" holds a NUL character").arg(part.name));
        result.append(part);
    }
    // On a clean scan the caller's string is set to empty, which parse reads as no fault.
    if (error)
        *error = firstError;
    return result;
}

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
    // A blank text gets its own message before any scan.
    if (text.trimmed().isEmpty())
        return fail(QStringLiteral("connection text is empty"));
    QString why;
    const QList<ConnectionPart> parts = connectionParts(text, &why);
    // Any fault rejects the whole text, even though its parts were read.
    if (!why.isEmpty())
        return fail(why);
    ConnectionText c;
    for (const ConnectionPart &part : parts) {
        // Keys are matched without regard to case; unknown keys are ignored, and for a repeated
        // key the last one wins.
        const QString key = part.name.toLower();
        const QString &value = part.value;
        if (key == u"provider name" || key == u"provider")
            c.provider = value;
        else if (key == u"data source" || key == u"server")
            c.dataSource = value;
        else if (key == u"initial catalog" || key == u"database")
            c.catalog = value;
        else if (key == u"user id" || key == u"uid")
            c.user = value;
        else if (secrettext::isPasswordKey(key))
            c.password = value;
        else if (key == u"port") {
            bool ok = false;
            // An empty Port gives 0, the engine's default; "14x3" fails toInt, and so does 70000
            // once it is out of range.
            c.port = value.isEmpty() ? 0 : value.toInt(&ok);
            if (!value.isEmpty() && (!ok || c.port < 0 || c.port > 65535))
                return fail(QStringLiteral("connection text has an invalid \"Port\" (expected 0 to 65535)"));
        }
    }
    // The provider is trimmed here because a quoted value is kept as written.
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
        return fail(QStringLiteral("connection text names an unknown \"Provider Name\" (expected SQL Server, SQLite or PostgreSQL)"));
    // Every engine needs a data source; the catalog and the user are not checked.
    if (c.dataSource.isEmpty())
        return fail(QStringLiteral("connection text for %1 names no \"Data Source\"").arg(engineName(c.engine)));
    return c;
}

QString ConnectionText::describe() const
{
    if (engine == Engine::SQLite)
        return QStringLiteral("SQLite database %1").arg(dataSource);
    QString where = dataSource;
    // A port of 0 is left out of the message, so it reads like "SQL Server database "db" on host
    // as user "u"", and with Port=1433 "on host:1433".
    if (port > 0)
        where += QStringLiteral(":%1").arg(port);
    return QStringLiteral("%1 database \"%2\" on %3 as user \"%4\"").arg(engineName(engine), catalog, where, user);
}

} // namespace balvora
