/*
 * Creates a uniquely named database on the shared PostgreSQL test server and drops it again on
 * destruction. The constructor picks the name. create() runs CREATE DATABASE over a short-lived
 * admin connection, then opens the object's own connection to the new database. The destructor
 * closes that connection before dropping the database. runScript() feeds statements to the open
 * connection one at a time.
 */
#include "support/pgscratch.h"

#include "support/testservices.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace balvora::test {

PgScratch::PgScratch()
{
    // Shared by every instance in the process, so two scratch objects in one test get different
    // names even with the same random part.
    static QAtomicInt counter;
    m_name = QStringLiteral("balvora_t%1_%2_%3")
                 .arg(QCoreApplication::applicationPid())
                 .arg(counter.fetchAndAddRelaxed(1))
                 .arg(QRandomGenerator::global()->bounded(1000000));
}

PgScratch::~PgScratch()
{
    // Closes this object's own session before the forced drop.
    m_connection.reset();
    if (m_created)
        admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
}

bool PgScratch::admin(const QString &sql)
{
    // Opened per call against the shared server's default connection text, not the scratch
    // database, since a database cannot be created or dropped from inside itself.
    Connection adminConnection(QStringLiteral("pgscratch-admin"), QString());
    adminConnection.setConnectionText(SharedPostgres::connectionText());
    if (!adminConnection.open()) {
        m_error = adminConnection.lastError();
        return false;
    }
    QSqlDatabase db = adminConnection.database();
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        m_error = QStringLiteral("%1: %2").arg(sql, q.lastError().text());
        return false;
    }
    return true;
}

bool PgScratch::create()
{
    if (!SharedPostgres::available()) {
        m_error = QStringLiteral("no PostgreSQL test server (BALVORA_TEST_PG_PORT unset)");
        return false;
    }
    if (!admin(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(m_name)))
        return false;
    // Set before the connection opens, so a failed open still drops the database in the
    // destructor.
    m_created = true;
    m_connection = std::make_unique<Connection>(QStringLiteral("scratch ") + m_name, QString());
    m_connection->setConnectionText(connectionText());
    if (!m_connection->open()) {
        m_error = m_connection->lastError();
        return false;
    }
    return true;
}

QString PgScratch::connectionText() const
{
    return SharedPostgres::connectionText(m_name);
}

QSqlDatabase PgScratch::database() const
{
    // Before a successful create() this is a default, invalid QSqlDatabase.
    return m_connection ? m_connection->database() : QSqlDatabase();
}

bool PgScratch::runScript(const QString &text)
{
    QSqlDatabase db = database();
    QString statement;
    for (const QString &line : text.split(u'\n')) {
        if (line.trimmed().startsWith(QLatin1String("--")))
            continue;
        statement += line + u'\n';
        // A statement ends only at a line whose trimmed text ends in ';', so "a;b" on one line
        // stays joined with the following lines.
        if (line.trimmed().endsWith(u';')) {
            QSqlQuery q(db);
            if (!q.exec(statement)) {
                m_error = QStringLiteral("%1\n%2").arg(q.lastError().text(), statement);
                return false;
            }
            statement.clear();
        }
    }
    // Leftover non-blank text after the last ';' is reported rather than silently ignored.
    if (!statement.trimmed().isEmpty()) {
        m_error = QStringLiteral("statement without a closing \";\": ") + statement;
        return false;
    }
    return true;
}

} // namespace balvora::test
