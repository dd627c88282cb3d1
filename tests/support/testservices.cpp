/*
 * Supplies the servers the tests talk to: the shared PostgreSQL server described by environment
 * variables, a private PostgreSQL cluster under a temporary folder, and loopback sockets that
 * behave like a hung or a stopped server. PrivatePostgres drives initdb and pg_ctl through run(),
 * which keeps their output as the error; start() initialises the cluster once before starting it,
 * and startWithStationTables() starts it and then creates the station tables over a fresh
 * connection.
 */
#include "support/testservices.h"

#include "data/connection.h"
#include "data/schemasql.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace balvora::test {

bool servicesRequired()
{
    // Only the value 1 demands services; an unset or non-numeric variable reads as 0.
    return qEnvironmentVariableIntValue("BALVORA_REQUIRE_SERVICES") == 1;
}

bool SharedPostgres::available()
{
    return qEnvironmentVariableIsSet("BALVORA_TEST_PG_PORT");
}

QString SharedPostgres::host()
{
    return qEnvironmentVariable("BALVORA_TEST_PG_HOST", QStringLiteral("127.0.0.1"));
}

QString SharedPostgres::missing()
{
    return available() ? QString() : QStringLiteral("the PostgreSQL test server is not running (BALVORA_TEST_PG_PORT unset)");
}

int SharedPostgres::port()
{
    return qEnvironmentVariableIntValue("BALVORA_TEST_PG_PORT");
}

QString SharedPostgres::connectionText(const QString &database, const QString &password)
{
    return QStringLiteral("Provider Name=PostgreSQL;Data Source=%1;Initial Catalog=%2;Port=%3;User ID=%4;Password=%5")
        .arg(host(), database)
        .arg(port())
        .arg(qEnvironmentVariable("BALVORA_TEST_PG_USER", QStringLiteral("postgres")), password);
}

namespace {

QString postgresBin()
{
    const QString configured = qEnvironmentVariable("BALVORA_TEST_PG_BIN");
    if (!configured.isEmpty())
        return configured;
    // Without an explicit folder, the version directory that sorts last by name under
    // /usr/lib/postgresql is taken.
    QDir lib(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    return versions.isEmpty() ? QString() : lib.filePath(versions.last() + QStringLiteral("/bin"));
}

int freePort()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free port; the probe closes on return, so the port is free
    // again for the caller.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

QString PrivatePostgres::missing()
{
    return postgresBin().isEmpty() ? QStringLiteral("PostgreSQL server binaries not found (apt package postgresql)") : QString();
}

PrivatePostgres::PrivatePostgres()
{
    // The folder is opened for reading and traversal by group and others so the postgres account,
    // used when running as root, can reach it.
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup
                                            | QFileDevice::ExeGroup);
}

PrivatePostgres::~PrivatePostgres()
{
    if (m_running)
        stop();
}

bool PrivatePostgres::run(const QStringList &command)
{
    QStringList full = command;
    QString program = full.takeFirst();
    // As root, the command is run as the postgres user through runuser; the error message still
    // names the original program.
    if (::geteuid() == 0) {
        full = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + full;
        program = QStringLiteral("runuser");
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, full);
    // A command that runs past 60 seconds, crashes or exits non-zero fails, with its merged output
    // kept in m_error.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = QStringLiteral("%1 failed: %2").arg(command.first(), QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

bool PrivatePostgres::start()
{
    const QString bin = postgresBin();
    if (bin.isEmpty()) {
        m_error = QStringLiteral("PostgreSQL server binaries not found");
        return false;
    }
    const QString data = m_dir.filePath(QStringLiteral("data"));
    // initdb runs only once per object, and the port is chosen only then, so a restart after
    // stop() reuses the data and keeps connectionText() valid.
    if (!m_initialised) {
        QDir().mkpath(m_dir.path());
        if (::geteuid() == 0)
            QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres:postgres"), m_dir.path()});
        // Trust authentication is why connectionText() carries an empty password.
        if (!run({bin + QStringLiteral("/initdb"), QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("postgres"),
                  QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8")}))
            return false;
        m_port = freePort();
        m_initialised = true;
    }
    const QString options = QStringLiteral("-c listen_addresses=127.0.0.1 -c port=%1 -c unix_socket_directories=%2 -c fsync=off")
                                .arg(m_port)
                                .arg(m_dir.path());
    // -w makes pg_ctl wait until the server is up, so a connection can follow at once.
    if (!run({bin + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), data, QStringLiteral("-l"), m_dir.filePath(QStringLiteral("log")),
              QStringLiteral("-w"), QStringLiteral("-o"), options, QStringLiteral("start")}))
        return false;
    m_running = true;
    return true;
}

bool PrivatePostgres::stop()
{
    const QString data = m_dir.filePath(QStringLiteral("data"));
    // Immediate mode stops the server without waiting for clients; if pg_ctl fails, m_running
    // stays true and the destructor tries again.
    m_running = !run({postgresBin() + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), data, QStringLiteral("-m"),
                      QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
    return !m_running;
}

QString PrivatePostgres::connectionText() const
{
    return QStringLiteral("Provider Name=PostgreSQL;Data Source=127.0.0.1;Initial Catalog=postgres;Port=%1;User ID=postgres;Password=")
        .arg(m_port);
}

SilentServer::SilentServer()
{
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    // Never accepted: the kernel completes the handshake and the client waits for an answer.
    ::listen(m_fd, 16);
    socklen_t length = sizeof address;
    ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length);
    // The kernel picked the port at bind time; getsockname reads it back in network byte order.
    m_port = ntohs(address.sin_port);
}

SilentServer::~SilentServer()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int closedPort()
{
    // Nothing listens once the probe in freePort() is gone, so connecting is refused as by a
    // stopped server.
    return freePort();
}

} // namespace balvora::test

namespace balvora::test {

bool PrivatePostgres::startWithStationTables()
{
    if (!start())
        return false;
    Connection setup(QStringLiteral("private-erp-setup"), m_dir.path());
    setup.setConnectionText(connectionText());
    if (!setup.open()) {
        m_error = setup.lastError();
        return false;
    }
    // Statements run in order; the first failure stops the loop and puts that statement before the
    // error text.
    for (const QString &s : schemasql::statements(schemasql::Group::Station, Engine::PostgreSQL)) {
        QSqlQuery q(setup.database());
        if (!q.exec(s)) {
            m_error = s + QLatin1Char(' ') + q.lastError().text();
            return false;
        }
    }
    return true;
}

} // namespace balvora::test
