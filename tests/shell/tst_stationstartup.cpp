/*
 * Tests StationStartup on a temporary station folder. Each case writes the BANCO_DADOS keys into
 * its config, runs startup with scripted dialogs and a recording progress sink, and then checks
 * connection states, dialog texts and progress steps. A remote that fails is set up either with a
 * closed port or with a SilentServer port, whose error then reports "timeout expired". The last
 * case checks how a second running copy is refused and what it writes to the log.
 */
#include "data/tdm1.h"
#include "foundation/auditlog.h"
#include "foundation/singleinstance.h"
#include "foundation/stationconfig.h"
#include "shell/stationstartup.h"
#include "support/scripteddialogs.h"
#include "support/teststation.h"
#include "support/testservices.h"

#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace balvora;
using namespace balvora::test;

namespace {

// Keeps every status text in order and adds up every advance, so a full run can be checked to
// reach a total of 100.
struct RecordedProgress : StartupProgress
{
    QStringList texts;
    int total = 0;
    void status(const QString &text) override { texts.append(text); }
    void advance(int percent) override { total += percent; }
};

} // namespace

class TestStationStartup : public QObject
{
    Q_OBJECT

    struct Station : balvora::test::TestStation
    {
        TDM1 dm{dir.path()};
        RecordedProgress progress;

        // The three keys are written before StationStartup is built so that it reads them, and
        // run() is followed by finish() in that order.
        void run(const QString &local, const QString &remote, bool remoteSwitch)
        {
            config.writeString(QStringLiteral("BANCO_DADOS"), QStringLiteral("ConnectString_Local"), local);
            config.writeString(QStringLiteral("BANCO_DADOS"), QStringLiteral("ConnectString_Remoto"), remote);
            config.writeBool(QStringLiteral("BANCO_DADOS"), QStringLiteral("Conexao_Remota"), remoteSwitch);
            StationStartup startup(config, dm, dialogs, progress);
            startup.run();
            startup.finish();
        }
    };

    // The relative name refers to the station folder: localDatabaseNewerThanTheProgramIsRefused
    // puts station.db at dir/station.db and expects startup to open that file.
    static QString sqlite() { return QStringLiteral("Provider Name=SQLite;Data Source=station.db"); }
    static QString remoteAt(int port)
    {
        // The password "x" is included so that remoteDownWarnsOnceAndGivesUp can check that it is
        // kept out of the remote connection's error text.
        return QStringLiteral("Provider Name=PostgreSQL;Data Source=127.0.0.1;Port=%1;Initial Catalog=erp;User ID=sa;Password=x").arg(port);
    }

private Q_SLOTS:
    void localOnlyStartsWithoutAnyMessage()
    {
        Station s;
        const QString remote = remoteAt(closedPort());
        // With the remote switch off, the closed port is never tried, so no message is shown and
        // no remote step appears in the progress list.
        s.run(sqlite(), remote, false);
        QVERIFY(s.dialogs.shown().isEmpty());
        QVERIFY(s.dm.UniConnection_Local.isConnected());
        QVERIFY(!s.dm.UniConnection_Remoto.isConnected());
        // Six steps in this order; the "Base de Dados Remoto" step is missing because the switch
        // is off.
        QCOMPARE(s.progress.texts, (QStringList{"Carregando Aplicativo...", "Carregando Base de Dados...", "Testando Base de Dados...",
                                                "Base de Dados Local :: Conectando...", "Carregando Telas do Sistema...",
                                                "Finalizando..."}));
        QCOMPARE(s.progress.total, 100);
        // The test connection carries the configured remote text for the screens' probes.
        QCOMPARE(s.dm.UniConnection_Remoto.connectionText(), remote);
        QCOMPARE(s.dm.UniConnection_Teste_Banco.connectionText(), remote);
    }

    // "nao" used to read as on. A switch that is neither 0 nor 1 opens no remote database: the
    // station starts on its local data and says which key of which file to correct.
    void invalidRemoteSwitchOpensNoRemote()
    {
        Station s;
        s.config.writeString(QStringLiteral("BANCO_DADOS"), QStringLiteral("ConnectString_Local"), sqlite());
        s.config.writeString(QStringLiteral("BANCO_DADOS"), QStringLiteral("ConnectString_Remoto"), sqlite());
        // writeString is used in place of writeBool so that the switch can hold a value that is
        // neither 0 nor 1.
        s.config.writeString(QStringLiteral("BANCO_DADOS"), QStringLiteral("Conexao_Remota"), QStringLiteral("nao"));
        StationStartup startup(s.config, s.dm, s.dialogs, s.progress);
        startup.run();
        QVERIFY(s.dm.UniConnection_Local.isConnected());
        QVERIFY(!startup.remoteOpen());
        QVERIFY(!s.dm.UniConnection_Remoto.isConnected());
        // Exactly one message, the one about the switch; the local database opened without a
        // complaint.
        QCOMPARE(s.dialogs.shown().size(), 1);
        const QString text = s.dialogs.texts().first();
        QVERIFY2(text.contains(QStringLiteral("[BANCO_DADOS]")) && text.contains(QStringLiteral("Conexao_Remota"))
                     && text.contains(QStringLiteral("\"nao\"")),
                 qPrintable(text));
    }

    void embeddedLocalDatabaseGetsItsTables()
    {
        Station s;
        s.run(sqlite(), remoteAt(closedPort()), false);
        QSqlQuery q(s.dm.UniConnection_Local.database());
        // Startup creates the pesagem_orv table in a new embedded database and sets it to WAL
        // journal mode.
        QVERIFY(q.exec(QStringLiteral("select count(*) from pesagem_orv")) && q.next());
        QVERIFY(q.exec(QStringLiteral("pragma journal_mode")) && q.next());
        QCOMPARE(q.value(0).toString().toLower(), QStringLiteral("wal"));
    }

    void localDatabaseNewerThanTheProgramIsRefused()
    {
        Station s;
        {
            // A separate connection name keeps this setup apart from the station's own connection,
            // and the inner block destroys the handle before removeDatabase, which Qt requires.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
            db.setDatabaseName(s.dir.filePath(QStringLiteral("station.db")));
            QVERIFY(db.open());
            // A user_version higher than the program supports, which startup must refuse.
            QSqlQuery(db).exec(QStringLiteral("pragma user_version = 9999"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("newer"));
        s.run(sqlite(), remoteAt(closedPort()), false);
        // Only the local message appears, because the remote switch is off.
        QCOMPARE(s.dialogs.texts(), QStringList{"Não foi possível conectar-se ao banco de dados local."});
        QVERIFY(!s.dm.UniConnection_Local.isConnected());
    }

    // How long giving up takes is measured by bench_startup; here, that it gave up and why.
    void remoteDownWarnsOnceAndGivesUp_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("reason");   // in the remote connection's error, for the log
        QTest::newRow("stopped") << false << "Connection refused";
        QTest::newRow("silent") << true << "timeout expired";
    }
    void remoteDownWarnsOnceAndGivesUp()
    {
        QFETCH(bool, silent);
        QFETCH(QString, reason);
        SilentServer hung;
        Station s;
        // The SilentServer is built in both rows but is used only in the "silent" row.
        const int port = silent ? hung.port() : closedPort();
        s.run(sqlite(), remoteAt(port), true);
        QCOMPARE(s.dialogs.shown().size(), 1);
        const auto &m = s.dialogs.shown().first();
        // The two lines of the message are separated by a lone "\r".
        QCOMPARE(m.text, QStringLiteral("Não foi possível conectar ao Banco Remoto (NerbNE)!\rOs dados serão consultados e salvos localmente!"));
        QCOMPARE(m.kind, QChar(u'C'));
        QCOMPARE(m.buttons, QList<int>{BtnOk});
        QVERIFY(!s.dm.UniConnection_Remoto.isConnected());
        const QString error = s.dm.UniConnection_Remoto.lastError();
        QVERIFY2(error.contains(QString::number(port)) && error.contains(reason), qPrintable(error));
        // The password from the connection text must not leak into the error.
        QVERIFY(!error.contains(QStringLiteral("Password=x")));
        QVERIFY(s.dm.UniConnection_Local.isConnected());
        QVERIFY(s.progress.texts.contains(QStringLiteral("Base de Dados Remoto :: Conectando...")));
        QCOMPARE(s.progress.texts.last(), QStringLiteral("Finalizando..."));
    }

    void remoteUpOpens()
    {
        // Skips the case when no PostgreSQL server is available.
        BALVORA_REQUIRE_POSTGRES();
        Station s;
        s.run(sqlite(), SharedPostgres::connectionText(), true);
        QVERIFY(s.dialogs.shown().isEmpty());
        QVERIFY(s.dm.UniConnection_Remoto.isConnected());
    }

    void badLocalTextIsToldAndStartupGoesOn_data()
    {
        QTest::addColumn<QString>("local");
        // Each bad local text gives the local message first, then the remote one, because the
        // switch is on and the port is closed.
        QTest::newRow("empty") << QString();
        QTest::newRow("unknown provider") << QStringLiteral("Provider Name=Access;Data Source=x.mdb");
        QTest::newRow("sqlite in a missing folder") << QStringLiteral("Provider Name=SQLite;Data Source=missing/station.db");
    }
    void badLocalTextIsToldAndStartupGoesOn()
    {
        QFETCH(QString, local);
        Station s;
        s.run(local, remoteAt(closedPort()), true);
        QCOMPARE(s.dialogs.texts(), (QStringList{"Não foi possível conectar-se ao banco de dados local.",
                                                 "Não foi possível conectar ao Banco Remoto (NerbNE)!\rOs dados serão consultados e salvos localmente!"}));
        // The local failure is shown as a system message with the "Atenção!" caption.
        QVERIFY(s.dialogs.shown()[0].system);
        QCOMPARE(s.dialogs.shown()[0].caption, QStringLiteral("Atenção!"));
        QCOMPARE(s.progress.texts.last(), QStringLiteral("Finalizando..."));
    }

    void emptyFolderStartsWithTheDefaults()
    {
        Station s;
        // No keys are written here, so startup has to create BalvoraConfig.ini with default
        // values, and connecting with the default text fails in this empty folder.
        StationStartup startup(s.config, s.dm, s.dialogs, s.progress);
        startup.run();
        QVERIFY(QFile::exists(s.dir.filePath(QStringLiteral("BalvoraConfig.ini"))));
        QCOMPARE(s.dm.UniConnection_Local.connectionText(), StationConfig::defaultConnectionText());
        QCOMPARE(s.dialogs.shown().value(0).text, QStringLiteral("Não foi possível conectar-se ao banco de dados local."));
    }

    void secondCopyIsRefusedAndLogged()
    {
        QTemporaryDir runtime;
        // TMPDIR points at a private folder for both SingleInstance objects and is unset at the
        // end.
        qputenv("TMPDIR", runtime.path().toUtf8());
        SingleInstance first;
        QVERIFY(first.tryAcquire());
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);

        SingleInstance second;
        QVERIFY(!second.tryAcquire());
        Station s;
        refuseSecondInstance(s.dialogs, s.log, second);
        // Refusing the second copy has to make the first emit raiseRequested within 5000 ms.
        QVERIFY(raised.wait(5000));

        QCOMPARE(s.dialogs.shown().size(), 1);
        QCOMPARE(s.dialogs.shown()[0].caption, QStringLiteral("Atenção!"));
        QCOMPARE(s.dialogs.shown()[0].text, QStringLiteral("ORV Software\rO Aplicativo \"Balvora v1.0\" já está sendo executado.\rVerifique!"));
        QFile logFile(s.log.currentFileName());
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(logFile.readAll()).split(QStringLiteral("\r\n"));
        QVERIFY(lines.value(4).endsWith(QStringLiteral(" - Erro :: Tentativa de Abertura de mais de uma Instância \"Balvora v1.0\".")));
        QCOMPARE(lines.value(5), QStringLiteral("                  - Msg  :: O Aplicativo \"Balvora v1.0\" já está sendo executado."));
        qunsetenv("TMPDIR");
    }
};

QTEST_GUILESS_MAIN(TestStationStartup)
#include "tst_stationstartup.moc"
