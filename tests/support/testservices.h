#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace balvora::test {

// The shared PostgreSQL server started by tools/test-services (BALVORA_TEST_PG_* variables).
struct SharedPostgres
{
    static bool available();
    // Why the server cannot be used; empty when it can.
    static QString missing();
    static QString host();
    static int port();
    // A connection text for a database of this server; the server trusts local users, so the
    // password is only carried along.
    static QString connectionText(const QString &database = QStringLiteral("postgres"), const QString &password = {});
};

// Under tools/run-tests a missing service is a failure; run by hand, the test is skipped.
bool servicesRequired();

// Requires a service the test talks to, given as the reason it is missing (empty: it is there).
// Under tools/run-tests (BALVORA_REQUIRE_SERVICES=1) a missing service fails the test; run by
// hand, the test is skipped with the reason.
#define BALVORA_REQUIRE_SERVICE(missingReason)                                                      \
    do {                                                                                            \
        const QString why_ = (missingReason);                                                       \
        if (!why_.isEmpty()) {                                                                      \
            if (::balvora::test::servicesRequired())                                                \
                QFAIL(qPrintable(why_));                                                            \
            QSKIP(qPrintable(why_ + QStringLiteral("; run the tests through tools/run-tests")));    \
        }                                                                                           \
    } while (false)

#define BALVORA_REQUIRE_POSTGRES() BALVORA_REQUIRE_SERVICE(::balvora::test::SharedPostgres::missing())

// A PostgreSQL server of the test's own, in a temporary folder, that the test may stop and start
// again (the shared server must stay up for the tests running beside it).
class PrivatePostgres
{
public:
    // Why no private server can be started here (no server binaries); empty when one can.
    static QString missing();

    PrivatePostgres();
    ~PrivatePostgres();

    // initdb on first use; false with errorString() when the server binaries are missing.
    bool start();
    // Starts the server and makes the station's own tables (pesagem_orv, pesagem_perdas_orv ...)
    // in it, as an ERP the station copies its weighings into.
    bool startWithStationTables();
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

// Starts `server` as an ERP holding the station's tables; without server binaries the test fails
// or is skipped as BALVORA_REQUIRE_SERVICE says.
#define BALVORA_START_PRIVATE_ERP(server)                                                           \
    do {                                                                                            \
        BALVORA_REQUIRE_SERVICE(::balvora::test::PrivatePostgres::missing());                       \
        QVERIFY2((server).startWithStationTables(), qPrintable((server).errorString()));            \
    } while (false)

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
