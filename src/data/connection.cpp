#include "data/connection.h"

#include "data/sqlserverbrowser.h"
#include "data/statementbound.h"
#include "foundation/privatefiles.h"
#include "foundation/secrettext.h"

#include <QAtomicInt>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(lcDb, "balvora.db")

namespace balvora {

namespace {

QString odbcValue(const QString &value)
{
    // ODBC braces protect ";" and "}" inside values such as passwords.
    return u'{' + QString(value).replace(u'}', QStringLiteral("}}")) + u'}';
}

QString odbcConnectionString(const ConnectionText &c, int port)
{
#ifdef _WIN32
    const QString driver = QStringLiteral("SQL Server");
    QString server = c.dataSource;
    if (port > 0)
        server += QStringLiteral(",%1").arg(port);
    QString s = QStringLiteral("DRIVER={%1};SERVER=%2;").arg(driver, server);
#else
    // FreeTDS gets the host and the port; the instance was resolved by the station.
    const QString driver = QStringLiteral("FreeTDS");
    QString s = QStringLiteral("DRIVER={%1};SERVER=%2;").arg(driver, c.dataSource.section(u'\\', 0, 0));
    s += QStringLiteral("PORT=%1;").arg(port > 0 ? port : 1433);
#endif
    s += QStringLiteral("DATABASE=%1;UID=%2;PWD=%3;").arg(odbcValue(c.catalog), odbcValue(c.user), odbcValue(c.password));
#ifndef _WIN32
    s += QStringLiteral("TDS_Version=7.4;ClientCharset=UTF-8;");
#endif
    return s;
}

// The database file holds the operators' fingerprint templates: created private before SQLite
// opens it (its -wal and -shm files take its mode), and tightened when an older one is open.
bool preparePrivateFile(const QString &file)
{
    QString error;
    if (!privatefiles::ensureCreated(file, &error)) {
        qCWarning(lcDb).noquote() << "cannot create" << file << ":" << error;
        return false;
    }
    privatefiles::tightenDatabase(file);
    return true;
}

} // namespace

Connection::Connection(QString name, QString stationFolder)
    : m_name(std::move(name))
    , m_stationFolder(std::move(stationFolder))
{
    static QAtomicInt counter;
    m_qtName = QStringLiteral("%1#%2").arg(m_name).arg(counter.fetchAndAddRelaxed(1));
}

Connection::~Connection()
{
    close();
    if (QSqlDatabase::contains(m_qtName))
        QSqlDatabase::removeDatabase(m_qtName);
}

void Connection::setConnectionText(const QString &text)
{
    close();
    m_text = text;
    m_lastError.clear();
    m_parsed = ConnectionText::parse(text, &m_lastError);
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_qtName, false);
}

bool Connection::isConnected() const
{
    return QSqlDatabase::contains(m_qtName) && database().isOpen();
}

void Connection::close()
{
    if (!QSqlDatabase::contains(m_qtName))
        return;
    {
        QSqlDatabase db = database();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_qtName);
}

bool Connection::answers(bool *silent)
{
    if (silent)
        *silent = false;
    if (!isConnected()) {
        m_lastError = QStringLiteral("%1: not connected").arg(m_name);
        return false;
    }
    const QSqlDatabase db = database();
    // The statement's own bound, not the connection's: the answer comes within the time an
    // opening may take, the watchdog's grace second included.
    StatementBound bound(db, qMax(1, m_loginTimeout - StatementBound::GraceSeconds));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok = q.prepare(QStringLiteral("select 1"));
    if (ok) {
        bound.applyTo(q);
        ok = q.exec() && q.next();
    }
    if (ok)
        return true;
    if (silent)
        *silent = bound.expired(q);
    m_lastError = QStringLiteral("%1: %2").arg(m_parsed ? m_parsed->describe() : m_name,
                                              bound.expired(q) ? QStringLiteral("no answer within %1 s").arg(m_loginTimeout)
                                                               : secrettext::redacted(q.lastError().text()).trimmed());
    qCInfo(lcDb).noquote() << m_name << "does not answer:" << m_lastError;
    return false;
}

QString Connection::sqliteFile() const
{
    if (!m_parsed || m_parsed->engine != Engine::SQLite)
        return {};
    return QDir(m_stationFolder).absoluteFilePath(m_parsed->dataSource);
}

bool Connection::open()
{
    close();
    if (!m_parsed) {
        if (m_lastError.isEmpty())
            m_lastError = QStringLiteral("no connection text");
        qCWarning(lcDb).noquote() << m_name << "cannot be opened:" << m_lastError;
        return false;
    }
    const ConnectionText &c = *m_parsed;
    QSqlDatabase db;
    switch (c.engine) {
    case Engine::SQLite: {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_qtName);
        const QString file = sqliteFile();
        if (m_readOnly && !QFileInfo(file).isFile()) {
            m_lastError = QStringLiteral("%1: the file does not exist").arg(c.describe());
            qCWarning(lcDb).noquote() << m_name << "cannot be opened:" << m_lastError;
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_qtName);
            return false;
        }
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1%2")
                                 .arg(m_loginTimeout * 1000)
                                 .arg(m_readOnly ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString()));
        break;
    }
    case Engine::PostgreSQL:
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_qtName);
        db.setHostName(c.dataSource);
        if (c.port > 0)
            db.setPort(c.port);
        db.setDatabaseName(c.catalog);
        db.setUserName(c.user);
        db.setPassword(c.password);
        // libpq's floor is 2 s; without it a server that accepts and never answers blocks for ever.
        // The server ends a statement after statement_timeout; keep-alives and the TCP user
        // timeout end a link that went dead under an idle or a busy session.
        db.setConnectOptions(QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=%2;keepalives_interval=2;"
                                            "keepalives_count=2;tcp_user_timeout=%3;options='-c statement_timeout=%3'")
                                 .arg(qMax(2, m_loginTimeout))
                                 .arg(qMax(1, m_statementTimeout - 4))
                                 .arg(m_statementTimeout * 1000));
        break;
    case Engine::SqlServer: {
        int port = c.port;
        int loginTimeout = m_loginTimeout;
#ifndef _WIN32
        // A named instance without a port: ask its port within the login timeout, as the driver's
        // own lookup would block far longer when nobody answers.
        if (port == 0 && c.dataSource.contains(u'\\')) {
            QElapsedTimer lookup;
            lookup.start();
            QString reason;
            const auto found = sqlServerInstancePort(c.dataSource.section(u'\\', 0, 0), c.dataSource.section(u'\\', 1),
                                                     m_loginTimeout * 1000, &reason);
            if (!found) {
                m_lastError = QStringLiteral("%1: %2").arg(c.describe(), reason);
                qCWarning(lcDb).noquote() << m_name << "cannot be opened:" << m_lastError;
                return false;
            }
            port = *found;
            // The whole attempt stays within the bound: the login gets what the lookup left.
            loginTimeout = qMax(1, int(m_loginTimeout - lookup.elapsed() / 1000));
        }
#endif
        db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_qtName);
        db.setDatabaseName(odbcConnectionString(c, port));
        // The only option that bounds a refused, a silent and an unreachable server alike.
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1").arg(loginTimeout));
        break;
    }
    }
    if (!db.isValid()) {
        m_lastError = QStringLiteral("%1: the Qt database driver for %2 is not installed").arg(c.describe(), engineName(c.engine));
    } else if (c.engine == Engine::SQLite && !QDir(m_stationFolder).exists(QFileInfo(db.databaseName()).absolutePath())) {
        m_lastError = QStringLiteral("%1: the folder does not exist").arg(c.describe());
    } else if (c.engine == Engine::SQLite && !preparePrivateFile(db.databaseName())) {
        m_lastError = QStringLiteral("%1: the file cannot be created").arg(c.describe());
    } else if (db.open()) {
        m_lastError.clear();
        if (c.engine != Engine::SQLite)
            StatementBound::setLimit(db, m_statementTimeout);
        return true;
    } else {
        // Drivers do not echo passwords, but a message shown to a technician must never carry one:
        // a connection text the driver quotes loses its password parts, and the password itself
        // is hidden wherever it stands (very short ones are left, as masking them would garble the
        // words around them).
        QString reason = secrettext::redacted(db.lastError().text());
        if (c.password.size() >= 4)
            reason.replace(c.password, secrettext::Mask);
        m_lastError = QStringLiteral("%1: %2").arg(c.describe(), reason.trimmed());
    }
    qCWarning(lcDb).noquote() << m_name << "cannot be opened:" << m_lastError;
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_qtName);
    return false;
}

} // namespace balvora
