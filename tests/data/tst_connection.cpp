#include "data/connection.h"
#include "data/dataerror.h"
#include "data/screendatastate.h"
#include "data/sqlexec.h"
#include "data/tdm1.h"
#include "shell/auditlog.h"
#include "shell/stationconfig.h"
#include "support/scripteddialogs.h"
#include "support/testservices.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

using namespace balvora;
using namespace balvora::test;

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
        QTest::addColumn<QString>("password");
        QTest::newRow("sql server default") << StationConfig::defaultConnectionText() << true << int(Engine::SqlServer)
                                            << "localhost\\SQLEXPRESS" << "8207916";
        QTest::newRow("sqlite") << "Provider Name=SQLite;Data Source=station.db" << true << int(Engine::SQLite) << "station.db" << "";
        QTest::newRow("postgresql, names in any case") << "provider name=PostgreSQL; data source = db1 ;PORT=5433;user id=u;password=p"
                                                       << true << int(Engine::PostgreSQL) << "db1" << "p";
        QTest::newRow("quoted password with separator") << "Provider Name=PostgreSQL;Data Source=h;Password=\"a;b=c\";User ID=u"
                                                        << true << int(Engine::PostgreSQL) << "h" << "a;b=c";
        QTest::newRow("unknown provider") << "Provider Name=Oracle;Data Source=x" << false << 0 << "" << "";
        QTest::newRow("no provider") << "Data Source=x" << false << 0 << "" << "";
        QTest::newRow("empty") << "" << false << 0 << "" << "";
        QTest::newRow("bad port") << "Provider Name=PostgreSQL;Data Source=h;Port=abc" << false << 0 << "" << "";
        QTest::newRow("no data source") << "Provider Name=SQLite;Password=secret" << false << 0 << "" << "";
    }
    void parsing()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QString error;
        const auto parsed = ConnectionText::parse(text, &error);
        QCOMPARE(parsed.has_value(), valid);
        if (!valid) {
            QVERIFY(!error.isEmpty());
            QVERIFY(!error.contains(QStringLiteral("secret")));
            return;
        }
        QTEST(int(parsed->engine), "engine");
        QTEST(parsed->dataSource, "source");
        QTEST(parsed->password, "password");
        QVERIFY(parsed->password.isEmpty() || !parsed->describe().contains(parsed->password));
    }

    void sqliteRelativeToStationFolder()
    {
        Connection c(QStringLiteral("UniConnection_Local"), dir.path());
        c.setConnectionText(QStringLiteral("Provider Name=SQLite;Data Source=station.db"));
        QVERIFY2(c.open(), qPrintable(c.lastError()));
        QVERIFY(c.isConnected());
        QVERIFY(QSqlQuery(c.database()).exec(QStringLiteral("create table t(x)")));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("station.db"))));
        c.close();
        QVERIFY(!c.isConnected());
    }

    void sqliteInMissingFolderIsAClearError()
    {
        Connection c(QStringLiteral("UniConnection_Local"), dir.path());
        c.setConnectionText(QStringLiteral("Provider Name=SQLite;Data Source=no/such/folder/station.db"));
        QVERIFY(!c.open());
        QVERIFY2(c.lastError().contains(QStringLiteral("no/such/folder")), qPrintable(c.lastError()));
    }

    void postgresOpens()
    {
        BALVORA_REQUIRE_POSTGRES();
        Connection c(QStringLiteral("UniConnection_Remoto"), dir.path());
        c.setConnectionText(SharedPostgres::connectionText());
        QVERIFY2(c.open(), qPrintable(c.lastError()));
        QSqlQuery q(c.database());
        QVERIFY(q.exec(QStringLiteral("select 1")) && q.next());
    }

    void rejectedLoginIsClearAndHidesThePassword()
    {
        BALVORA_REQUIRE_POSTGRES();
        Connection c(QStringLiteral("UniConnection_Remoto"), dir.path());
        c.setConnectionText(QStringLiteral("Provider Name=PostgreSQL;Data Source=%1;Port=%2;Initial Catalog=no_such_db;User ID=nobody;Password=Sup3rSecret")
                                .arg(SharedPostgres::host())
                                .arg(SharedPostgres::port()));
        QVERIFY(!c.open());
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
        QTest::newRow("sql server named instance, no browser") << "SQL Server" << false;
    }
    void everyAttemptIsBounded()
    {
        QFETCH(QString, provider);
        QFETCH(bool, silent);
        SilentServer hung;
        const int port = silent ? hung.port() : closedPort();
        Connection c(QStringLiteral("UniConnection_Remoto"), dir.path());
        c.setLoginTimeout(2);
        const bool named = QByteArray(QTest::currentDataTag()).contains("named");
        c.setConnectionText(QStringLiteral("Provider Name=%1;Data Source=127.0.0.1%2;Port=%3;Initial Catalog=db;User ID=sa;Password=pw1234")
                                .arg(provider, named ? QStringLiteral("\\SQLEXPRESS") : QString())
                                .arg(named ? 0 : port));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!c.open());
        QVERIFY2(timer.elapsed() < 15000, qPrintable(QStringLiteral("took %1 ms").arg(timer.elapsed())));
        QVERIFY(!c.lastError().isEmpty());
        QVERIFY(!c.lastError().contains(QStringLiteral("pw1234")));
    }

    // A named instance's port comes from the SQL Server Browser; a server that then never answers
    // still ends the attempt within one bound.
    void namedInstanceThroughTheBrowser()
    {
        SilentServer hung;
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(1434);
        if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(fd);
            QSKIP("UDP port 1434 cannot be bound here (not root, or in use)");
        }
        std::thread browser([fd, port = hung.port()] {
            char request[64];
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t n = ::recvfrom(fd, request, sizeof request, 0, reinterpret_cast<sockaddr *>(&from), &length);
            if (n < 2 || request[0] != 0x04)
                return;
            const QByteArray body = QStringLiteral("ServerName;ERP;InstanceName;SQLEXPRESS;IsClustered;No;Version;15.0;tcp;%1;;")
                                        .arg(port)
                                        .toLatin1();
            QByteArray answer("\x05", 1);
            answer.append(char(body.size() & 0xFF)).append(char(body.size() >> 8)).append(body);
            ::sendto(fd, answer.constData(), answer.size(), 0, reinterpret_cast<sockaddr *>(&from), length);
        });
        Connection c(QStringLiteral("UniConnection_Remoto"), dir.path());
        c.setLoginTimeout(3);
        c.setConnectionText(QStringLiteral("Provider Name=SQL Server;Data Source=127.0.0.1\\sqlexpress;Initial Catalog=db;User ID=sa;Password=pw1234"));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!c.open());
        browser.join();
        ::close(fd);
        QVERIFY2(c.lastError().contains(QStringLiteral("Timeout")), qPrintable(c.lastError()));
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    }

    void onlineRemotoFollowsTheServer()
    {
        PrivatePostgres server;
        if (!server.start())
            QFAIL(qPrintable(server.errorString()));
        TDM1 dm(dir.path());
        dm.UniConnection_Local.setConnectionText(QStringLiteral("Provider Name=SQLite;Data Source=local.db"));
        QVERIFY(dm.UniConnection_Local.open());
        dm.UniConnection_Remoto.setConnectionText(server.connectionText());
        dm.UniConnection_Teste_Banco.setConnectionText(server.connectionText());
        QVERIFY(dm.UniConnection_Remoto.open());

        QList<bool> shown;
        ScreenDataState state(dm, {QStringLiteral("UniQryOrdProd")}, true, [&shown](bool on) { shown.append(on); });
        state.create();
        QVERIFY(state.online());
        QCOMPARE(&state.erpConnection(), &dm.UniConnection_Remoto);
        QCOMPARE(shown, QList<bool>{true});

        QVERIFY(server.stop());
        QVERIFY(!state.OnlineRemoto());
        QVERIFY(!state.online());
        QCOMPARE(shown.last(), false);
        // A screen created while the database is down reads the local copies.
        dm.UniConnection_Remoto.close();
        ScreenDataState later(dm, {QStringLiteral("UniQryOrdProd")}, true, [&shown](bool on) { shown.append(on); });
        later.create();
        QCOMPARE(&later.erpConnection(), &dm.UniConnection_Local);
        QCOMPARE(shown.last(), false);

        QVERIFY(server.start());
        QVERIFY(later.OnlineRemoto());
        QCOMPARE(shown.last(), true);
        // Reopening a query of the set follows the switch, not the probe.
        later.rebind();
        QCOMPARE(&later.erpConnection(), &dm.UniConnection_Remoto);
        ScreenDataState off(dm, {}, false, {});
        off.rebind();
        QCOMPARE(&off.erpConnection(), &dm.UniConnection_Local);
    }

    // The screen's lists follow the ERP through an outage and through a restart it never saw.
    void erpReadsReopenTheConnection()
    {
        PrivatePostgres server;
        if (!server.start())
            QFAIL(qPrintable(server.errorString()));
        TDM1 dm(dir.path());
        dm.UniConnection_Remoto.setConnectionText(server.connectionText());
        dm.UniConnection_Remoto.setLoginTimeout(2);
        QVERIFY(dm.UniConnection_Remoto.open());
        ScreenDataState state(dm, {}, true, {});
        state.rebind();
        const auto read = [](const QSqlDatabase &db) {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("select 1")))
                throw DataError(q.lastError().text());
            return q;
        };

        // Restarted under an open connection: read again on a new one.
        QVERIFY(server.stop() && server.start());
        QVERIFY(dm.UniConnection_Remoto.isConnected());
        QVERIFY(state.readErp(read).next());

        // Down: the error names the database, not an empty one.
        QVERIFY(server.stop());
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
        if (!server.start())
            QFAIL(qPrintable(server.errorString()));
        TDM1 dm(dir.path());
        dm.UniConnection_Remoto.setConnectionText(server.connectionText());
        dm.UniConnection_Remoto.setStatementTimeout(2);
        QVERIFY(dm.UniConnection_Remoto.open());
        ScreenDataState state(dm, {}, true, {});
        state.rebind();
        const auto list = [](const QSqlDatabase &db) { return runStatement(db, Stmt::OperatorsByName); };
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
            QCOMPARE(limit.value(0).toString(), QStringLiteral("2s"));
        }
        QCOMPARE(::kill(backend, SIGSTOP), 0);
        const auto resume = qScopeGuard([backend] { ::kill(backend, SIGCONT); });
        try {
            state.readErp(list);
            QFAIL("a list read on a silent session succeeded");
        } catch (const DataError &e) {
            QVERIFY(e.timedOut());
            QCOMPARE(e.operatorText(), QStringLiteral("Não foi possível ler a lista de operadores do Banco de Dados Remoto.\r\nFavor verificar a conexão."));
            QVERIFY2(e.message().contains(QStringLiteral("PostgreSQL database \"postgres\"")), qPrintable(e.message()));
        }
        // The list statement fails for want of the view, not for want of an answer.
        try {
            state.readErp(list);
            QFAIL("no operator view in this database");
        } catch (const DataError &e) {
            QVERIFY2(!e.timedOut() && e.message().contains(QLatin1String("vw_usuario_integracaobalanca")), qPrintable(e.message()));
        }
        QVERIFY(pidOf() != backend);
        dm.UniConnection_Remoto.close();
    }

    void indicatorTexts()
    {
        QCOMPARE(ScreenDataState::indicatorText(true), QStringLiteral("Conectado"));
        QCOMPARE(ScreenDataState::indicatorText(false), QStringLiteral("Desconectado"));
    }

    void laboratoryFailureMessage()
    {
        ScriptedDialogs dialogs;
        AuditLog log(dir.path(), dialogs);
        StationConfig config(dir.path(), dialogs, log);
        config.writeString(QStringLiteral("LABORATORIO"), QStringLiteral("ConnectString_Laboratorio"),
                           QStringLiteral("Provider Name=PostgreSQL;Data Source=127.0.0.1;Port=%1;User ID=x").arg(closedPort()));
        TDM1 dm(dir.path());
        QVERIFY(!dm.openLaboratorio(config, dialogs));
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Não foi possível conectar-se ao banco de dados.")});
        QCOMPARE(dialogs.shown()[0].kind, QChar(u'I'));

        dialogs.clear();
        config.writeString(QStringLiteral("LABORATORIO"), QStringLiteral("ConnectString_Laboratorio"),
                           QStringLiteral("Provider Name=SQLite;Data Source=lab.db"));
        QVERIFY(dm.openLaboratorio(config, dialogs));
        QVERIFY(dialogs.shown().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
