#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace balvora::test {

// The shared PostgreSQL server started by tools/test-services (BALVORA_TEST_PG_* variables).
struct SharedPostgres
{
    static bool available();
    static QString host();
    static int port();
    // A connection text for a database of this server; the server trusts local users, so the
    // password is only carried along.
    static QString connectionText(const QString &database = QStringLiteral("postgres"), const QString &password = {});
};

// Under tools/run-tests a missing service is a failure; run by hand, the test is skipped.
bool servicesRequired();

// Polls a condition, without running the event loop, until it holds or the deadline passes:
// for what another process or thread brings about (a file written, bytes on a port).
template<typename Condition>
bool pollUntil(Condition condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

#define BALVORA_REQUIRE_POSTGRES()                                                                  \
    do {                                                                                            \
        if (!::balvora::test::SharedPostgres::available()) {                                        \
            if (::balvora::test::servicesRequired())                                                \
                QFAIL("the PostgreSQL test server is not running (BALVORA_TEST_PG_PORT unset)");    \
            QSKIP("no PostgreSQL test server: run the tests through tools/run-tests");              \
        }                                                                                           \
    } while (false)

// A PostgreSQL server of the test's own, in a temporary folder, that the test may stop and start
// again (the shared server must stay up for the tests running beside it).
class PrivatePostgres
{
public:
    PrivatePostgres();
    ~PrivatePostgres();

    // initdb on first use; false with errorString() when the server binaries are missing.
    bool start();
    bool stop();
    int port() const { return m_port; }
    QString connectionText() const;
    QString errorString() const { return m_error; }

private:
    bool run(const QStringList &command);

    QTemporaryDir m_dir;
    int m_port = 0;
    bool m_initialised = false;
    bool m_running = false;
    QString m_error;
};

// A TCP port on 127.0.0.1 that completes the handshake and then never answers: a hung server.
class SilentServer
{
public:
    SilentServer();
    ~SilentServer();
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// A port on 127.0.0.1 where nothing listens: a stopped server.
int closedPort();

} // namespace balvora::test
