/*
 * Tests the station's connection layer: parsing connection texts, opening SQLite and PostgreSQL
 * sessions, and keeping every failed attempt against stopped, silent or named SQL Server targets
 * within a time bound. It also checks how screens switch between the remote ERP connection and the
 * local copy when a server stops, restarts or has its session process frozen. Tests that need a
 * PostgreSQL server or the SQL Server Browser port call the BALVORA_REQUIRE_* macros with the
 * reason the service is missing. Frozen-session tests send SIGSTOP to a server process and pair it
 * with a scope guard that sends SIGCONT. Error texts are checked both for the name they must
 * mention and for the password they must never repeat.
 */
#include "data/connection.h"
#include "data/dataerror.h"
#include "data/screendatastate.h"
#include "data/sqlexec.h"
#include "data/stationcontext.h"
#include "data/tdm1.h"
#include "foundation/stationconfig.h"
#include "options/labelreprintsearch.h"
#include "support/datastation.h"
#include "support/testservices.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using namespace balvora;
using namespace balvora::test;

namespace {

// The SQL Server Browser on UDP port 1434 of 127.0.0.1, answering one instance request with the
// port `instancePort`. It answers from a thread of its own, as the station asks while blocked in
// its connect; the thread waits for the request no longer than its deadline and is joined when
// the object goes, so a failing test neither hangs nor ends the program.
class FakeSqlBrowser
{
public:
    // Binds to the fixed Browser port, so a real Browser or another instance on the machine makes
    // the bind fail. The reason then goes into m_missing, no thread is started, and answered()
    // returns false.
    FakeSqlBrowser(int instancePort, std::chrono::milliseconds deadline)
    {
        // CLOEXEC keeps the socket out of any child process the test starts.
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(1434);
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            m_missing = QStringLiteral("UDP port 1434 of 127.0.0.1 cannot be bound for the SQL Server Browser: %1")
                            .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        // The receive timeout is what bounds the thread, because recvfrom gives up after the
        // deadline. A deadline of 2500 ms gives tv_sec 2 and tv_usec 500000; 10 s gives 10 and 0.
        timeval tv{};
        tv.tv_sec = long(deadline.count() / 1000);
        tv.tv_usec = long(deadline.count() % 1000) * 1000;
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        // Started last, after the socket is bound and timed, since serveOnce reads m_fd at once.
        m_thread = std::thread([this, instancePort] { serveOnce(instancePort); });
    }
    // Joins before closing because the thread may still be blocked in recvfrom on m_fd. When no
    // request comes, the join can take up to the whole deadline.
    ~FakeSqlBrowser()
    {
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FakeSqlBrowser(const FakeSqlBrowser &) = delete;
    FakeSqlBrowser &operator=(const FakeSqlBrowser &) = delete;

    // Why the Browser cannot run here; empty when it listens. For BALVORA_REQUIRE_SERVICE.
    QString missing() const { return m_missing; }
    // Whether an instance request came and was answered; waits for the thread first.
    bool answered()
    {
        // When no request arrives, this blocks until the receive deadline ends the thread.
        if (m_thread.joinable())
            m_thread.join();
        return m_answered;
    }

private:
    // Serves a single datagram and returns, so each object answers at most one request.
    void serveOnce(int instancePort)
    {
        char request[64];
        sockaddr_in from{};
        socklen_t length = sizeof from;
        // `from` and `length` keep the sender's address so the answer goes back to the socket that
        // asked.
        const ssize_t n = ::recvfrom(m_fd, request, sizeof request, 0, reinterpret_cast<sockaddr *>(&from), &length);
        // A timed-out receive (n is -1), a datagram shorter than two bytes, or one whose first
        // byte is not 0x04 is left unanswered, and m_answered stays false.
        if (n < 2 || request[0] != 0x04)
            return;
        // The body lists the instance's properties as name;value pairs, with the port after tcp;
        // that port is what the station connects to next.
        const QByteArray body = QStringLiteral("ServerName;ERP;InstanceName;SQLEXPRESS;IsClustered;No;Version;15.0;tcp;%1;;")
                                    .arg(instancePort)
                                    .toLatin1();
        QByteArray answer("\x05", 1);
        // The two bytes after the 0x05 marker give the body length, low byte first: a 300-byte
        // body would give 0x2C then 0x01.
        answer.append(char(body.size() & 0xFF)).append(char(body.size() >> 8)).append(body);
        // Counts as answered only when sendto sent the whole datagram.
        m_answered = ::sendto(m_fd, answer.constData(), size_t(answer.size()), 0, reinterpret_cast<sockaddr *>(&from), length)
            == answer.size();
    }

    int m_fd = -1;
    QString m_missing;
    std::thread m_thread;
    // Written by the serving thread and read by answered() only after it has joined that thread.
    std::atomic<bool> m_answered{false};
};

// The probe session of `dm` aimed at `server`, with a short bound.
void aimProbe(TDM1 &dm, const PrivatePostgres &server)
{
    // A login bound of 2 s makes a look at a dead server return quickly.
    dm.UniConnection_Teste_Banco.setConnectionText(server.connectionText());
    dm.UniConnection_Teste_Banco.setLoginTimeout(2);
}

// The server process that answers the probe's session; 0 when none does.
int probeBackend(TDM1 &dm)
{
    QSqlQuery q(dm.UniConnection_Teste_Banco.database());
    // Zero covers both a failed statement and an empty result, so callers check for a positive
    // pid.
    return q.exec(QStringLiteral("select pg_backend_pid()")) && q.next() ? q.value(0).toInt() : 0;
}

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows for the slot of the same
// name.
class TestConnection : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private Q_SLOTS:
    void parsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("catalog");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("errorKey");   // invalid texts: the key the message names
        // Prefix that makes each row below a valid PostgreSQL text up to the part under test.
        const QString pg = QStringLiteral("Provider Name=PostgreSQL;Data Source=h;");
        // Holds StationConfig's default text, which must parse as SQL Server with the expected
        // instance, catalogue and user.
        QTest::newRow("sql server default") << StationConfig::defaultConnectionText() << true << int(Engine::SqlServer)
                                            << "localhost\\SQLEXPRESS" << "Balvora_Nerb" << "sa" << "8207916" << "";
        QTest::newRow("sqlite") << "Provider Name=SQLite;Data Source=station.db" << true << int(Engine::SQLite) << "station.db"
                                << "" << "" << "" << "";
        // Keys match regardless of case, and blanks around a value are dropped, so " db1 " reads
        // as db1.
        QTest::newRow("postgresql, names in any case") << "provider name=PostgreSQL; data source = db1 ;PORT=5433;user id=u;password=p"
                                                       << true << int(Engine::PostgreSQL) << "db1" << "" << "u" << "p" << "";
        QTest::newRow("quoted password with separator") << pg + "Password=\"a;b=c\";User ID=u" << true << int(Engine::PostgreSQL)
                                                        << "h" << "" << "u" << "a;b=c" << "";
        QTest::newRow("single-quoted value") << pg + "Password='x;y';User ID=u" << true << int(Engine::PostgreSQL) << "h" << ""
                                             << "u" << "x;y" << "";
        // A doubled quote inside a quoted value stands for one quote: "say ""hi"";" reads as say
        // "hi"; with the semicolon kept.
        QTest::newRow("doubled quote inside quotes") << pg + "Password=\"say \"\"hi\"\";\";User ID=u" << true
                                                     << int(Engine::PostgreSQL) << "h" << "" << "u" << "say \"hi\";" << "";
        // A quote that is not the first character of a value is plain text, so d'Avila and it's
        // need no quoting.
        QTest::newRow("apostrophe inside a catalogue") << pg + "Initial Catalog=d'Avila;User ID=sa;Password=s3cret" << true
                                                       << int(Engine::PostgreSQL) << "h" << "d'Avila" << "sa" << "s3cret" << "";
        QTest::newRow("apostrophe inside a password") << pg + "Password=it's;Initial Catalog=Balvora;User ID=sa" << true
                                                      << int(Engine::PostgreSQL) << "h" << "Balvora" << "sa" << "it's" << "";
        QTest::newRow("double quote inside a value") << pg + "User ID=a\"b;Password=s3cret" << true << int(Engine::PostgreSQL)
                                                     << "h" << "" << "a\"b" << "s3cret" << "";
        QTest::newRow("quote never closed") << "Provider Name=SQLite;Data Source=\"station.db" << false << 0 << "" << "" << ""
                                            << "" << "Data Source";
        QTest::newRow("quoted password never closed") << pg + "Password='s3cret;User ID=sa" << false << 0 << "" << "" << ""
                                                      << "" << "Password";
        // A closing quote must end the value; any text after it makes the part invalid.
        QTest::newRow("text after the closing quote") << pg + "Password=\"s3\"cret;User ID=sa" << false << 0 << "" << "" << ""
                                                      << "" << "Password";
        // The NUL must be rejected, or the file name could be cut at it and another file opened.
        QTest::newRow("NUL inside a file name") << QStringLiteral("Provider Name=SQLite;Data Source=station.db") + QChar(u'\0')
                + QStringLiteral("x") << false << 0 << "" << "" << "" << "" << "Data Source";
        QTest::newRow("part without equals") << pg + "Password=s3cret;User" << false << 0 << "" << "" << "" << "" << "Password";
        // 14'33 is not a whole number, and its quote must not open a quoted value that swallows
        // the rest of the text.
        QTest::newRow("port swallowing nothing") << pg + "Port=14'33;Password=s3cret" << false << 0 << "" << "" << "" << ""
                                                 << "Port";
        QTest::newRow("unknown provider") << "Provider Name=Oracle;Data Source=x;Password=s3cret" << false << 0 << "" << ""
                                          << "" << "" << "Provider Name";
        QTest::newRow("no provider") << "Data Source=x" << false << 0 << "" << "" << "" << "" << "Provider Name";
        // The key is empty here, so the error check only requires that some message exists.
        QTest::newRow("empty") << "" << false << 0 << "" << "" << "" << "" << "";
        QTest::newRow("bad port") << pg + "Port=abc" << false << 0 << "" << "" << "" << "" << "Port";
        QTest::newRow("no data source") << "Provider Name=SQLite;Password=s3cret" << false << 0 << "" << "" << "" << ""
                                        << "Data Source";
    }
    void parsing()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, errorKey);
        QString error;
        const auto parsed = ConnectionText::parse(text, &error);
        // The parse error goes into the failure message, so a wrong verdict shows its reason.
        QVERIFY2(parsed.has_value() == valid, qPrintable(error));
        if (!valid) {
            QVERIFY(!error.isEmpty());
            // Every invalid text's error names the key of the part at fault.
            QVERIFY2(error.contains(errorKey), qPrintable(error));
            // Never any of the text itself: it may hold the password.
            QVERIFY2(!error.contains(QStringLiteral("s3")) && !error.contains(QStringLiteral("station.db"))
                         && !error.contains(QStringLiteral("14'33")),
                     qPrintable(error));
            return;
        }
        QTEST(int(parsed->engine), "engine");
        QTEST(parsed->dataSource, "source");
        QTEST(parsed->catalog, "catalog");
        QTEST(parsed->user, "user");
        QTEST(parsed->password, "password");
        // describe() must never contain a non-empty password.
        QVERIFY(parsed->password.isEmpty() || !parsed->describe().contains(parsed->password));
    }

    // Rows that a lax parser could read as a different file name.
    void misreadTextNeverCreatesAnotherFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quote never closed") << QStringLiteral("Provider Name=SQLite;Data Source=\"station.db");
        QTest::newRow("NUL in the name") << QStringLiteral("Provider Name=SQLite;Data Source=station.db") + QChar(u'\0')
                + QStringLiteral(".bak");
    }
    // A fresh folder for each row, so the empty listing at the end shows the failed open created
    // no file at all.
    void misreadTextNeverCreatesAnotherFile()
    {
        QFETCH(QString, text);
        QTemporaryDir station;
        Connection c(QStringLiteral("UniConnection_Local"), station.path());
        c.setConnectionText(text);
        QVERIFY(!c.open());
        QVERIFY2(c.lastError().contains(QStringLiteral("Data Source")), qPrintable(c.lastError()));
        // Hidden and System are added so dot-files and special files are listed too.
        QCOMPARE(QDir(station.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    }

    void sqliteRelativeToStationFolder()
    {
        // A relative Data Source is resolved under the folder passed to Connection, not under the
        // working directory.
        Connection c(QStringLiteral("UniConnection_Local"), dir.path());
        c.setConnectionText(QStringLiteral("Provider Name=SQLite;Data Source=station.db"));
        QVERIFY2(c.open(), qPrintable(c.lastError()));
        QVERIFY(c.isConnected());
        // Creating a table makes SQLite write the file before its existence is checked.
        QVERIFY(QSqlQuery(c.database()).exec(QStringLiteral("create table t(x)")));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("station.db"))));
        // After close(), isConnected must report false.
        c.close();
        QVERIFY(!c.isConnected());
    }

    void sqliteInMissingFolderIsAClearError()
    {
        Connection c(QStringLiteral("UniConnection_Local"), dir.path());
        c.setConnectionText(QStringLiteral("Provider Name=SQLite;Data Source=no/such/folder/station.db"));
        QVERIFY(!c.open());
        // The error names the missing folder, not just a generic failure.
        QVERIFY2(c.lastError().contains(QStringLiteral("no/such/folder")), qPrintable(c.lastError()));
    }

    void postgresOpens()
    {
        BALVORA_REQUIRE_POSTGRES();
        Connection c(QStringLiteral("UniConnection_Remoto"), dir.path());
        c.setConnectionText(SharedPostgres::connectionText());
        QVERIFY2(c.open(), qPrintable(c.lastError()));
        QSqlQuery q(c.database());
        // q.next() checks that a row came back, not only that the statement ran.
        QVERIFY(q.exec(QStringLiteral("select 1")) && q.next());
    }

    void rejectedLoginIsClearAndHidesThePassword()
    {
        BALVORA_REQUIRE_POSTGRES();
        Connection c(QStringLiteral("UniConnection_Remoto"), dir.path());
        // Points at a reachable server but an unknown database and user, so the server refuses the
        // login.
        c.setConnectionText(QStringLiteral("Provider Name=PostgreSQL;Data Source=%1;Port=%2;Initial Catalog=no_such_db;User ID=nobody;Password=Sup3rSecret")
                                .arg(SharedPostgres::host())
                                .arg(SharedPostgres::port()));
        QVERIFY(!c.open());
        // The user name appears in the error, so the operator can tell which login failed; the
        // password must not.
        QVERIFY2(c.lastError().contains(QStringLiteral("nobody")), qPrintable(c.lastError()));
        QVERIFY(!c.lastError().contains(QStringLiteral("Sup3rSecret")));
    }

    // Whatever the server does, an attempt ends within the bound (plus the driver's slack).
    void everyAttemptIsBounded_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("silent");
        QTest::newRow("postgresql, stopped") << "PostgreSQL" << false;
        QTest::newRow("postgresql, silent") << "PostgreSQL" << true;
        QTest::newRow("sql server, stopped") << "SQL Server" << false;
        QTest::newRow("sql server, silent") << "SQL Server" << true;
        // The named row uses no port of its own; the test recognises it by its tag.
        QTest::newRow("sql server named instance, no browser") << "SQL Server" << false;
    }
    void everyAttemptIsBounded()
    {
        QFETCH(QString, provider);
        QFETCH(bool, silent);
        SilentServer hung;
        // Silent rows aim at the port hung listens on; the other rows aim at closedPort().
        const int port = silent ? hung.port() : closedPort();
        Connection c(QStringLiteral("UniConnection_Remoto"), dir.path());
        c.setLoginTimeout(2);
        // Only the tag identifies the named row, so renaming that row without the word named
        // changes what it tests.
        const bool named = QByteArray(QTest::currentDataTag()).contains("named");
        // For the named row, Data Source gets \SQLEXPRESS and Port becomes 0. The port must then
        // come from the Browser.
        c.setConnectionText(QStringLiteral("Provider Name=%1;Data Source=127.0.0.1%2;Port=%3;Initial Catalog=db;User ID=sa;Password=pw1234")
                                .arg(provider, named ? QStringLiteral("\\SQLEXPRESS") : QString())
                                .arg(named ? 0 : port));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!c.open());
        // 15000 ms leaves the driver slack over the 2 s login bound.
        QVERIFY2(timer.elapsed() < 15000, qPrintable(QStringLiteral("took %1 ms").arg(timer.elapsed())));
        QVERIFY(!c.lastError().isEmpty());
        QVERIFY(!c.lastError().contains(QStringLiteral("pw1234")));
    }

    // A named instance's port comes from the SQL Server Browser; a server that then never answers
    // still ends the attempt within one bound.
    void namedInstanceThroughTheBrowser()
    {
        SilentServer hung;
        // The Browser gives the station hung's port, and its thread waits up to 10 s for the
        // request.
        FakeSqlBrowser browser(hung.port(), std::chrono::seconds(10));
        // Skips the test when port 1434 cannot be bound; no thread runs then, so the destructor
        // returns at once.
        BALVORA_REQUIRE_SERVICE(browser.missing());
        Connection c(QStringLiteral("UniConnection_Remoto"), dir.path());
        c.setLoginTimeout(3);
        // The instance is in lower case and has no Port. The fake answers any instance request, so
        // the port can only come from it.
        c.setConnectionText(QStringLiteral("Provider Name=SQL Server;Data Source=127.0.0.1\\sqlexpress;Initial Catalog=db;User ID=sa;Password=pw1234"));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!c.open());
        // Joins the Browser's thread, so by now the request has arrived or the 10 s deadline has
        // passed.
        QVERIFY2(browser.answered(), "the station did not ask the SQL Server Browser for the instance's port");
        // The attempt must end on hung's silence through the login bound, which the error reports
        // as Timeout.
        QVERIFY2(c.lastError().contains(QStringLiteral("Timeout")), qPrintable(c.lastError()));
        // With a login bound of 3 s, the whole attempt, Browser request included, must stay under
        // 10000 ms.
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    }

    void onlineRemotoFollowsTheServer()
    {
        // Checked before a server object is created.
        BALVORA_REQUIRE_SERVICE(PrivatePostgres::missing());
        PrivatePostgres server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        TDM1 dm(dir.path());
        dm.UniConnection_Local.setConnectionText(QStringLiteral("Provider Name=SQLite;Data Source=local.db"));
        QVERIFY(dm.UniConnection_Local.open());
        dm.UniConnection_Remoto.setConnectionText(server.connectionText());
        // The probe session points at the same server as the ERP connection.
        dm.UniConnection_Teste_Banco.setConnectionText(server.connectionText());
        QVERIFY(dm.UniConnection_Remoto.open());

        QList<bool> shown;
        // The callback records, in order, each on-line state the screen shows.
        ScreenDataState state(dm, {QStringLiteral("UniQryOrdProd")}, true, [&shown](bool on) { shown.append(on); });
        state.create();
        QVERIFY(state.online());
        QCOMPARE(&state.erpConnection(), &dm.UniConnection_Remoto);
        // Created while the server is up: one call, with true.
        QCOMPARE(shown, QList<bool>{true});

        QVERIFY(server.stop());
        // OnlineRemoto asks the server through the probe. After the stop it returns false, and
        // online() and the callback follow.
        QVERIFY(!state.OnlineRemoto());
        QVERIFY(!state.online());
        QCOMPARE(shown.last(), false);
        // A screen created while the database is down reads the local copies.
        dm.UniConnection_Remoto.close();
        // Built while Remoto is closed, so this screen binds to the local SQLite copy and shows
        // off line.
        ScreenDataState later(dm, {QStringLiteral("UniQryOrdProd")}, true, [&shown](bool on) { shown.append(on); });
        later.create();
        QCOMPARE(&later.erpConnection(), &dm.UniConnection_Local);
        QCOMPARE(shown.last(), false);

        QVERIFY(server.start());
        // The probe finds the restarted server, and the callback receives true.
        QVERIFY(later.OnlineRemoto());
        QCOMPARE(shown.last(), true);
        // Reopening a query of the set follows the switch, not the probe.
        later.rebind();
        QCOMPARE(&later.erpConnection(), &dm.UniConnection_Remoto);
        // A screen built with the flag false and no queries binds to Local even while the server
        // is up.
        ScreenDataState off(dm, {}, false, {});
        off.rebind();
        QCOMPARE(&off.erpConnection(), &dm.UniConnection_Local);
    }

    // The probe keeps its session between looks (the same server process answers each), and a
    // server restarted under it is found on line again through a new session.
    void probeKeepsItsSessionAndReopensAfterARestart()
    {
        BALVORA_REQUIRE_SERVICE(PrivatePostgres::missing());
        PrivatePostgres server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        TDM1 dm(dir.path());
        // Only the probe is aimed here; no ERP connection is opened.
        aimProbe(dm, server);
        ScreenDataState state(dm, {}, true, {});
        // Reads the pid of the server process behind the probe's session.
        const auto backend = [&dm] { return probeBackend(dm); };
        QVERIFY(state.OnlineRemoto());
        const int first = backend();
        QVERIFY(first > 0);
        QVERIFY(state.OnlineRemoto());
        QVERIFY(state.OnlineRemoto());
        // Three looks with the same pid show the probe reuses one session rather than opening one
        // per look.
        QCOMPARE(backend(), first);

        QVERIFY(server.stop() && server.start());
        QVERIFY(dm.UniConnection_Teste_Banco.isConnected());   // nothing told the station
        // The old session is dead, yet OnlineRemoto still answers true by opening a new session,
        // which has a new pid.
        QVERIFY(state.OnlineRemoto());
        QVERIFY(state.online());
        const int second = backend();
        QVERIFY(second > 0 && second != first);

        // Stopped for good: off line, and the probe's session is let go.
        QVERIFY(server.stop());
        // After the final stop, the failed look closes the probe's session instead of keeping it.
        QVERIFY(!state.OnlineRemoto());
        QVERIFY(!state.online());
        QVERIFY(!dm.UniConnection_Teste_Banco.isConnected());
    }

    // The server process of the probe's own session stops answering (the server's others still
    // do): that look answers off line within its bound, without a second attempt, and the next
    // look finds the ERP on line through a new session.
    void probeOfAStoppedBackendAnswersOffLine()
    {
        BALVORA_REQUIRE_SERVICE(PrivatePostgres::missing());
        PrivatePostgres server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        TDM1 dm(dir.path());
        aimProbe(dm, server);
        QList<bool> shown;
        ScreenDataState state(dm, {}, true, [&shown](bool on) { shown.append(on); });
        QVERIFY(state.OnlineRemoto());
        // The pid of the probe's own session; other sessions of the server keep working.
        const pid_t backend = probeBackend(dm);
        QVERIFY(backend > 0);
        // SIGSTOP freezes only that process, so the probe's session stops answering while the
        // server still accepts new sessions.
        QCOMPARE(::kill(backend, SIGSTOP), 0);
        // The guard sends SIGCONT when the test leaves, even through a failed QVERIFY, so the
        // frozen process is not left behind.
        const auto resume = qScopeGuard([backend] { ::kill(backend, SIGCONT); });

        QVERIFY(!state.OnlineRemoto());
        // Exactly one false after the true: the look gave up once within its bound and did not
        // retry.
        QCOMPARE(shown, (QList<bool>{true, false}));
        // The frozen session is dropped, so the next look opens a fresh one.
        QVERIFY(!dm.UniConnection_Teste_Banco.isConnected());
        QVERIFY(state.OnlineRemoto());
        QCOMPARE(shown.last(), true);
        const int now = probeBackend(dm);
        // A positive pid that differs from the frozen one.
        QVERIFY(now > 0 && now != backend);
    }

    // The screen's lists follow the ERP through an outage and through a restart it never saw.
    void erpReadsReopenTheConnection()
    {
        BALVORA_REQUIRE_SERVICE(PrivatePostgres::missing());
        PrivatePostgres server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        TDM1 dm(dir.path());
        dm.UniConnection_Remoto.setConnectionText(server.connectionText());
        dm.UniConnection_Remoto.setLoginTimeout(2);
        QVERIFY(dm.UniConnection_Remoto.open());
        ScreenDataState state(dm, {}, true, {});
        state.rebind();
        // Runs its statement on whatever database readErp passes in, and throws DataError with the
        // driver's text when the statement fails.
        const auto read = [](const QSqlDatabase &db) {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("select 1")))
                throw DataError(q.lastError().text());
            return q;
        };

        // Restarted under an open connection: read again on a new one.
        QVERIFY(server.stop() && server.start());
        // The connection still reports connected after the restart, so readErp has to notice the
        // dead session itself.
        QVERIFY(dm.UniConnection_Remoto.isConnected());
        QVERIFY(state.readErp(read).next());

        // Down: the error names the database, not an empty one.
        QVERIFY(server.stop());
        // Closed so that the next read must open it, and fails at the open.
        dm.UniConnection_Remoto.close();
        try {
            state.readErp(read);
            QFAIL("a read on a database that is down succeeded");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("PostgreSQL database \"postgres\" on 127.0.0.1:%1").arg(server.port())),
                     qPrintable(e.message()));
        }

        // Back: the closed connection is opened by the next read.
        QVERIFY(server.start());
        // The read opens the closed connection itself.
        QVERIFY(state.readErp(read).next());
        QVERIFY(dm.UniConnection_Remoto.isConnected());
        dm.UniConnection_Remoto.close();
    }

    // The server process of the screen's ERP session stops answering: the list fails within the
    // statement limit with the operator's Portuguese text, and the next list reads again on a
    // new session.
    void erpListOnASilencedSessionIsBounded()
    {
        PrivatePostgres server;
        // start() runs inside the macro's argument, so the test is skipped with the server's error
        // when the server cannot start.
        BALVORA_REQUIRE_SERVICE(server.start() ? QString() : server.errorString());
        TDM1 dm(dir.path());
        dm.UniConnection_Remoto.setConnectionText(server.connectionText());
        // A 2 s statement bound, which the session passes to the server as statement_timeout.
        dm.UniConnection_Remoto.setStatementTimeout(2);
        QVERIFY(dm.UniConnection_Remoto.open());
        ScreenDataState state(dm, {}, true, {});
        state.rebind();
        // OperatorsByName reads a view this database lacks; the second read below depends on that.
        const auto list = [](const QSqlDatabase &db) { return runStatement(db, Stmt::OperatorsByName); };
        // The same pid query as probeBackend, run on the ERP connection.
        const auto pidOf = [&] {
            QSqlQuery q(dm.UniConnection_Remoto.database());
            return q.exec(QStringLiteral("select pg_backend_pid()")) && q.next() ? q.value(0).toInt() : 0;
        };
        const int backend = pidOf();
        QVERIFY(backend > 0);
        {
            // The server ends a slow statement itself, within the same limit.
            QSqlQuery limit(dm.UniConnection_Remoto.database());
            QVERIFY(limit.exec(QStringLiteral("show statement_timeout")) && limit.next());
            // The server reports 2s, so the server itself also ends statements after 2 s.
            QCOMPARE(limit.value(0).toString(), QStringLiteral("2s"));
        }
        // Freezes the ERP session's process; the guard below resumes it whatever happens.
        QCOMPARE(::kill(backend, SIGSTOP), 0);
        const auto resume = qScopeGuard([backend] { ::kill(backend, SIGCONT); });
        try {
            state.readErp(list);
            QFAIL("a list read on a silent session succeeded");
        } catch (const DataError &e) {
            // timedOut() marks the failure as the bound running out, not as an error from the
            // server.
            QVERIFY(e.timedOut());
            QCOMPARE(e.operatorText(), QStringLiteral("Não foi possível ler a lista de operadores do Banco de Dados Remoto.\r\nFavor verificar a conexão."));
            QVERIFY2(e.message().contains(QStringLiteral("PostgreSQL database \"postgres\"")), qPrintable(e.message()));
        }
        // The list statement fails for want of the view, not for want of an answer.
        try {
            // On a fresh session the statement reaches the server, which rejects it for the
            // missing view, so timedOut() is false.
            state.readErp(list);
            QFAIL("no operator view in this database");
        } catch (const DataError &e) {
            QVERIFY2(!e.timedOut() && e.message().contains(QLatin1String("vw_usuario_integracaobalanca")), qPrintable(e.message()));
        }
        // The frozen session has been replaced.
        QVERIFY(pidOf() != backend);
        dm.UniConnection_Remoto.close();
    }

    void laboratoryFailureMessage()
    {
        // DataStation bundles the config, scripted dialogs and context the laboratory search uses.
        DataStation<> station;
        StationConfig &config = station.config;
        ScriptedDialogs &dialogs = station.dialogs;
        StationContext &context = station.context;
        // A laboratory text pointing at a port where nothing listens.
        config.writeString(QStringLiteral("LABORATORIO"), QStringLiteral("ConnectString_Laboratorio"),
                           QStringLiteral("Provider Name=PostgreSQL;Data Source=127.0.0.1;Port=%1;User ID=x").arg(closedPort()));
        QVERIFY(!LabelReprintSearch::openLaboratory(context));
        // The operator sees exactly one Portuguese message, shown with kind 'E'.
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Não foi possível conectar-se ao banco de dados.")});
        QCOMPARE(dialogs.shown()[0].kind, QChar(u'E'));

        // Cleared so the next check sees only dialogs from the second attempt.
        dialogs.clear();
        config.writeString(QStringLiteral("LABORATORIO"), QStringLiteral("ConnectString_Laboratorio"),
                           QStringLiteral("Provider Name=SQLite;Data Source=lab.db"));
        // A SQLite laboratory in the station folder opens without any dialog.
        QVERIFY(LabelReprintSearch::openLaboratory(context));
        QVERIFY(dialogs.shown().isEmpty());
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
