// The update-script runner on real folders against a real SQLite file and the PostgreSQL test
// server, and the scheduled update check that calls it.
#include "data/connection.h"
#include "support/enginefixture.h"
#include "data/pesagemtable.h"
#include "support/rowfactory.h"
#include "foundation/stationconfig.h"
#include "foundation/textutils.h"
#include "settings/scheduledupdate.h"
#include "settings/updatescripts.h"
#include "support/pgscratch.h"
#include "support/testservices.h"
#include "support/teststation.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <thread>

#include <sys/types.h>

using namespace balvora;
using balvora::test::ScriptedDialogs;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QStringList archived(const QString &folder)
{
    return QDir(UpdateScripts::archiveFolder(folder)).entryList(QDir::Files, QDir::Name);
}

int count(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return -1;
    return q.value(0).toInt();
}

const QDateTime Moment(QDate(2026, 12, 13), QTime(16, 20, 5));

// The archived form of a script's name: the name, "_" and a stamp valid in file names.
const QRegularExpression ArchivedName(QStringLiteral("^(.+\\.sql)_\\d{8}_\\d{6}(_\\d+)?$"));

// The statement that fails in the scripts below, inside the script's own transaction.
const QByteArray FailingInTransaction = "BEGIN; create table t1(x int); insert into no_such_table values (1); COMMIT;";

} // namespace

class TestUpdateScripts : public QObject
{
    Q_OBJECT

    struct SqliteDb
    {
        QTemporaryDir dir;
        Connection connection{QStringLiteral("UniConnection_Local"), dir.path()};
        bool open()
        {
            connection.setConnectionText(QStringLiteral("Provider Name=SQLite;Data Source=station.db"));
            return connection.open();
        }
        ScriptDatabase local() const { return {connection.connectionText(), dir.path()}; }
    };

    // Two scripts, the first of several statements; both run once and land in "movido".
    void twoScriptsRunOnce(const ScriptDatabase &local, const QSqlDatabase &db, const QString &folder)
    {
        QVERIFY(writeFile(QDir(folder).filePath("001_tabela.sql"),
                          "create table script_t (id integer, nome varchar(20));\n"
                          "insert into script_t values (1, 'um');\ninsert into script_t values (2, 'dois');\n"));
        QVERIFY(writeFile(QDir(folder).filePath("002_dados.sql"), "insert into script_t values (3, 'três');\n"));
        QVERIFY(writeFile(QDir(folder).filePath("leia-me.txt"), "not a script"));

        ScriptedDialogs dialogs;
        UpdateScripts scripts(dialogs, [] { return Moment; });
        scripts.Lista_Scripts(folder);
        QCOMPARE(scripts.scripts(), (QStringList{"001_tabela.sql", "002_dados.sql"}));
        const QList<ScriptOutcome> outcomes = scripts.Executa_Scripts(local, folder);
        QVERIFY2(dialogs.shown().isEmpty(), qPrintable(dialogs.texts().join(" | ")));
        QCOMPARE(outcomes.size(), 2);
        for (const ScriptOutcome &o : outcomes)
            QVERIFY2(o.ran && !o.failed, qPrintable(o.error));
        QCOMPARE(count(db, "select count(*) from script_t"), 3);

        QCOMPARE(QDir(UpdateScripts::folderPath(folder)).entryList({"*.sql"}, QDir::Files), QStringList());
        const QStringList moved = archived(folder);
        QCOMPARE(moved, (QStringList{"001_tabela.sql_20261213_162005", "002_dados.sql_20261213_162005"}));

        // A second update finds nothing to run.
        scripts.Lista_Scripts(folder);
        QVERIFY(scripts.scripts().isEmpty());
        QCOMPARE(scripts.Executa_Scripts(local, folder).size(), 0);
        QCOMPARE(count(db, "select count(*) from script_t"), 3);
    }

    // A script that fails after its first statement, then a good one: one plain box naming it, both
    // archived (the failed one marked so), the second one run; `aRows` is what the failing
    // script's table holds afterwards.
    void failingScript(const ScriptDatabase &local, const QSqlDatabase &db, const QByteArray &bad, int aRows)
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        QVERIFY(writeFile(folder + "a.sql", bad));
        QVERIFY(writeFile(folder + "b.sql", "create table b_t (id integer);"));
        ScriptedDialogs dialogs;
        UpdateScripts scripts(dialogs, [] { return Moment; });
        scripts.Lista_Scripts(folder);
        const QList<ScriptOutcome> outcomes = scripts.Executa_Scripts(local, folder);
        QCOMPARE(outcomes.size(), 2);
        QVERIFY(outcomes[0].failed);
        QVERIFY(!outcomes[1].failed);
        QCOMPARE(dialogs.texts(), QStringList{"Falha na operação.\r\nScript a.sql: o banco de dados recusou um dos comandos."});
        QVERIFY(dialogs.shown().first().system);
        QCOMPARE(count(db, "select count(*) from a_t"), aRows);
        QCOMPARE(count(db, "select count(*) from b_t"), 0);
        QCOMPARE(archived(folder), (QStringList{"a.sql_20261213_162005_falhou", "b.sql_20261213_162005"}));
    }

    // The station's own local connection on the engine of the test row, beside the fixture that
    // made its tables, and an empty script folder.
    struct EngineStation
    {
        balvora::test::EngineFixture fixture;
        QTemporaryDir dir;
        Connection connection{QStringLiteral("UniConnection_Local"), dir.path()};
        QString folder() const { return dir.filePath(QStringLiteral("scripts")) + QLatin1Char('/'); }
        ScriptDatabase local() const { return {connection.connectionText(), dir.path()}; }

        // Empty when the station's connection is open; the reason otherwise.
        QString open()
        {
            connection.setConnectionText(fixture.connectionText());
            if (!connection.open())
                return connection.lastError();
            return QDir().mkpath(folder()) ? QString() : QStringLiteral("cannot create ") + folder();
        }
    };

    static QList<ScriptOutcome> runFolder(const ScriptDatabase &local, const QString &folder, ScriptedDialogs &dialogs,
                                          std::chrono::milliseconds limit = UpdateScripts::DefaultTimeLimit)
    {
        UpdateScripts scripts(dialogs, [] { return Moment; });
        scripts.setTimeLimit(limit);
        scripts.Lista_Scripts(folder);
        return scripts.Executa_Scripts(local, folder);
    }

private Q_SLOTS:
    void sqliteTwoScripts()
    {
        SqliteDb db;
        QVERIFY2(db.open(), qPrintable(db.connection.lastError()));
        QTemporaryDir scripts;
        twoScriptsRunOnce(db.local(), db.connection.database(), scripts.path() + QLatin1Char('/'));
    }

    void postgresTwoScripts()
    {
        BALVORA_REQUIRE_POSTGRES();
        balvora::test::PgScratch pg;
        QVERIFY2(pg.create(), qPrintable(pg.errorString()));
        QTemporaryDir scripts;
        twoScriptsRunOnce({pg.connectionText(), {}}, pg.database(), scripts.path() + QLatin1Char('/'));
    }

    void failingScriptIsArchivedAndTheNextRuns()
    {
        SqliteDb db;
        QVERIFY(db.open());
        // What the script did before its failing statement stays.
        failingScript(db.local(), db.connection.database(), "create table a_t (id integer);\ninsert into a_t values (1);\nselct nada;\n", 1);
    }

    void postgresFailingScript()
    {
        BALVORA_REQUIRE_POSTGRES();
        balvora::test::PgScratch pg;
        QVERIFY2(pg.create(), qPrintable(pg.errorString()));
        // The batch is one statement for the server: nothing of it stays.
        failingScript({pg.connectionText(), {}}, pg.database(), "create table a_t (id integer); insert into a_t values ('x');", -1);
    }

    // Sem_Scripts looks inside the folder with or without a final separator; the runner runs the
    // same files, never those of the parent folder, and archives inside the folder.
    void folderWithoutFinalSeparator()
    {
        SqliteDb db;
        QVERIFY(db.open());
        QTemporaryDir parent;
        const QString folder = parent.filePath("scripts");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(folder + "/um.sql", "create table um_t (id integer);"));
        QVERIFY(writeFile(parent.filePath("scriptsoutro.sql"), "create table nao_t (id integer);"));
        QVERIFY(!Sem_Scripts(folder));
        ScriptedDialogs dialogs;
        UpdateScripts scripts(dialogs, [] { return Moment; });
        scripts.Lista_Scripts(folder);
        QCOMPARE(scripts.scripts(), QStringList{"um.sql"});
        scripts.Executa_Scripts(db.local(), folder);
        QCOMPARE(count(db.connection.database(), "select count(*) from um_t"), 0);
        QCOMPARE(count(db.connection.database(), "select count(*) from nao_t"), -1);
        QVERIFY(QFile::exists(parent.filePath("scriptsoutro.sql")));
        QCOMPARE(UpdateScripts::archiveFolder(folder), folder + "/movido");
        QCOMPARE(archived(folder).size(), 1);
        QVERIFY(!QDir(parent.filePath("scriptsmovido")).exists());
    }

    // The archive folder is made on the first run and reused; a script dropped again under the
    // same name in the same second keeps both archived copies.
    void archiveFolderReusedAndNamesUnique()
    {
        SqliteDb db;
        QVERIFY(db.open());
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        ScriptedDialogs dialogs;
        UpdateScripts scripts(dialogs, [] { return Moment; });
        for (int run = 0; run < 3; ++run) {
            QVERIFY(writeFile(folder + "x.sql", QStringLiteral("create table x%1 (id integer);").arg(run).toUtf8()));
            scripts.Lista_Scripts(folder);
            const QList<ScriptOutcome> outcomes = scripts.Executa_Scripts(db.local(), folder);
            QCOMPARE(outcomes.size(), 1);
            QVERIFY2(!outcomes[0].failed, qPrintable(outcomes[0].error));
        }
        const QStringList moved = archived(folder);
        QCOMPARE(moved, (QStringList{"x.sql_20261213_162005", "x.sql_20261213_162005_2", "x.sql_20261213_162005_3"}));
        for (const QString &name : moved)
            QVERIFY(ArchivedName.match(name).hasMatch());
        QVERIFY(dialogs.shown().isEmpty());
    }

    // A script that cannot be archived is told and not run, so it can never run twice.
    void unarchivableScriptIsNotRun()
    {
        SqliteDb db;
        QVERIFY(db.open());
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        QVERIFY(writeFile(folder + "movido", "a file where the archive folder should be"));
        QVERIFY(writeFile(folder + "y.sql", "create table y_t (id integer);"));
        ScriptedDialogs dialogs;
        UpdateScripts scripts(dialogs, [] { return Moment; });
        scripts.Lista_Scripts(folder);
        const QList<ScriptOutcome> outcomes = scripts.Executa_Scripts(db.local(), folder);
        QVERIFY(outcomes[0].failed);
        QVERIFY(!outcomes[0].ran);
        QCOMPARE(dialogs.shown().size(), 1);
        QVERIFY(dialogs.texts().first().contains("y.sql"));
        QVERIFY(dialogs.texts().first().contains("não foi executado"));
        QCOMPARE(count(db.connection.database(), "select count(*) from y_t"), -1);
        QVERIFY(QFile::exists(folder + "y.sql"));
    }

    // A script that fails inside its own transaction must not take the station's later weighings
    // with it: the weighing stored on the station's connection afterwards is still there after a
    // restart, the script is reported failed by name and archived as failed, and the next script
    // runs on a clean session and stays.
    void failedTransactionKeepsLaterWeighings_data() { balvora::test::addEngineRows(); }
    void failedTransactionKeepsLaterWeighings()
    {
        QFETCH(QString, engine);
        EngineStation station;
        BALVORA_OPEN_ENGINE(station.fixture, engine);
        const QString opened = station.open();
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        QVERIFY(writeFile(station.folder() + "a.sql", FailingInTransaction));
        QVERIFY(writeFile(station.folder() + "b.sql", "create table t2 (x int);"));

        ScriptedDialogs dialogs;
        const QList<ScriptOutcome> outcomes = runFolder(station.local(), station.folder(), dialogs);
        QCOMPARE(outcomes.size(), 2);
        QVERIFY(outcomes[0].ran);
        QVERIFY(outcomes[0].failed);
        QVERIFY2(!outcomes[1].failed, qPrintable(outcomes[1].error));
        QCOMPARE(dialogs.texts(), QStringList{"Falha na operação.\r\nScript a.sql: o banco de dados recusou um dos comandos."});
        QCOMPARE(archived(station.folder()), (QStringList{"a.sql_20261213_162005_falhou", "b.sql_20261213_162005"}));
        // The run's own connection is gone with the run.
        for (const QString &name : QSqlDatabase::connectionNames())
            QVERIFY2(!name.startsWith(QLatin1String("UniQryAtualiza")), qPrintable(name));

        PesagemTable(station.connection.database())
            .insert(balvora::test::fullRow(PesagemTable::layout(), {{QStringLiteral("ETIQUETA_ORV"), QStringLiteral("ZQ0000001")},
                                                                    {QStringLiteral("ID_MAQUINA"), QStringLiteral("ZQ")},
                                                                    {QStringLiteral("CCUSTO"), QStringLiteral("3101     ")}}));
        station.connection.close();   // the station ends and starts again
        QVERIFY2(station.connection.open(), qPrintable(station.connection.lastError()));
        const QSqlDatabase db = station.connection.database();
        QCOMPARE(count(db, "select count(*) from pesagem_orv where etiqueta_orv = 'ZQ0000001'"), 1);
        QCOMPARE(count(db, "select count(*) from t1"), -1);
        QCOMPARE(count(db, "select count(*) from t2"), 0);
    }

    // A script that opens a transaction and never commits kept nothing: it is reported failed,
    // not run, and the next script is not swallowed by its transaction.
    void beginWithoutCommitFails_data() { balvora::test::addEngineRows(); }
    void beginWithoutCommitFails()
    {
        QFETCH(QString, engine);
        EngineStation station;
        BALVORA_OPEN_ENGINE(station.fixture, engine);
        const QString opened = station.open();
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        QVERIFY(writeFile(station.folder() + "c.sql", "BEGIN; create table t3 (x int); insert into t3 values (1);"));
        QVERIFY(writeFile(station.folder() + "d.sql", "create table t4 (x int);"));

        ScriptedDialogs dialogs;
        const QList<ScriptOutcome> outcomes = runFolder(station.local(), station.folder(), dialogs);
        QCOMPARE(outcomes.size(), 2);
        QVERIFY(outcomes[0].failed);
        QVERIFY2(!outcomes[1].failed, qPrintable(outcomes[1].error));
        QCOMPARE(dialogs.texts(), QStringList{"Falha na operação.\r\nScript c.sql: terminou com uma transação aberta "
                                              "(BEGIN sem COMMIT), que foi desfeita."});
        QCOMPARE(archived(station.folder()), (QStringList{"c.sql_20261213_162005_falhou", "d.sql_20261213_162005"}));
        station.connection.close();
        QVERIFY(station.connection.open());
        QCOMPARE(count(station.connection.database(), "select count(*) from t3"), -1);
        QCOMPARE(count(station.connection.database(), "select count(*) from t4"), 0);
    }

    // A script that never ends is stopped at the run's limit (here 2 s), reported and archived as
    // failed; the next script still runs. On PostgreSQL the script lifts the server's own bound
    // first, so the runner's stop is what ends it.
    void neverEndingScriptIsStopped_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QByteArray>("script");
        QTest::newRow("sqlite") << QStringLiteral("sqlite")
                                << QByteArray("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c;");
        QTest::newRow("postgresql") << QStringLiteral("postgresql") << QByteArray("SET statement_timeout = 0; SELECT pg_sleep(100000);");
    }

    void neverEndingScriptIsStopped()
    {
        QFETCH(QString, engine);
        QFETCH(QByteArray, script);
        EngineStation station;
        BALVORA_OPEN_ENGINE(station.fixture, engine);
        const QString opened = station.open();
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        QVERIFY(writeFile(station.folder() + "e.sql", script));
        QVERIFY(writeFile(station.folder() + "f.sql", "create table t5 (x int);"));

        ScriptedDialogs dialogs;
        const QList<ScriptOutcome> outcomes = runFolder(station.local(), station.folder(), dialogs, std::chrono::seconds(2));
        QCOMPARE(outcomes.size(), 2);
        QVERIFY(outcomes[0].failed);
        QVERIFY2(!outcomes[1].failed, qPrintable(outcomes[1].error));
        QCOMPARE(dialogs.texts(), QStringList{"Falha na operação.\r\nScript e.sql: não terminou em 2 segundos e foi interrompido."});
        QCOMPARE(archived(station.folder()), (QStringList{"e.sql_20261213_162005_falhou", "f.sql_20261213_162005"}));
        QCOMPARE(count(station.connection.database(), "select count(*) from t5"), 0);
    }

    // A server session that stops answering while a script runs (its process halted): the request
    // to cancel reaches nobody, so the runner cuts the session after its grace period; the script
    // is reported stopped and the next one runs on a fresh session.
    void postgresHaltedSessionIsCut()
    {
        BALVORA_REQUIRE_POSTGRES();
        balvora::test::PgScratch pg;
        QVERIFY2(pg.create(), qPrintable(pg.errorString()));
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        QVERIFY(writeFile(folder + "e.sql", "SELECT pg_sleep(100000);"));
        QVERIFY(writeFile(folder + "f.sql", "create table t5 (x int);"));

        // Halts the script's session process as soon as it runs; -1: not allowed here.
        std::atomic<qint64> halted{0};
        std::atomic<bool> finished{false};
        const QString text = pg.connectionText();
        std::thread halter([&] {
            Connection watcher(QStringLiteral("halter"), QString());
            watcher.setConnectionText(text);
            if (!watcher.open())
                return;
            for (int attempt = 0; attempt < 100 && !finished && halted == 0; ++attempt) {
                QSqlQuery q(watcher.database());
                if (q.exec(QStringLiteral("select pid from pg_stat_activity where state = 'active' "
                                          "and query like '%pg_sleep(100000)%' and pid <> pg_backend_pid()"))
                    && q.next())
                    halted = ::kill(pid_t(q.value(0).toLongLong()), SIGSTOP) == 0 ? q.value(0).toLongLong() : -1;
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        ScriptedDialogs dialogs;
        const QList<ScriptOutcome> outcomes = runFolder({pg.connectionText(), {}}, folder, dialogs, std::chrono::seconds(2));
        finished = true;
        halter.join();
        if (halted > 0)
            ::kill(pid_t(halted.load()), SIGCONT);
        if (halted < 0)
            QSKIP("the server's session process cannot be halted here (no right to signal it)");
        QVERIFY2(halted > 0, "the script's session was never seen running");
        QCOMPARE(outcomes.size(), 2);
        QVERIFY(outcomes[0].failed);
        QVERIFY2(!outcomes[1].failed, qPrintable(outcomes[1].error));
        QCOMPARE(dialogs.texts(), QStringList{"Falha na operação.\r\nScript e.sql: não terminou em 2 segundos e foi interrompido."});
        QCOMPARE(count(pg.database(), "select count(*) from t5"), 0);
    }

    // A PostgreSQL script that runs longer than the station's statement bound (8 s) runs to its
    // end, is archived as run and what it did stays.
    void postgresLongScriptRunsToTheEnd()
    {
        BALVORA_REQUIRE_POSTGRES();
        balvora::test::PgScratch pg;
        QVERIFY2(pg.create(), qPrintable(pg.errorString()));
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        QVERIFY(writeFile(folder + "longo.sql", "SELECT pg_sleep(9); create table long_t (x int); insert into long_t values (1);"));
        ScriptedDialogs dialogs;
        const QList<ScriptOutcome> outcomes = runFolder({pg.connectionText(), {}}, folder, dialogs);
        QCOMPARE(outcomes.size(), 1);
        QVERIFY2(!outcomes[0].failed, qPrintable(outcomes[0].error));
        QVERIFY(dialogs.shown().isEmpty());
        QCOMPARE(archived(folder), QStringList{"longo.sql_20261213_162005"});
        QCOMPARE(count(pg.database(), "select count(*) from long_t"), 1);
    }

    // The NUL refusal looks at the text, not the bytes: a UTF-16 script is full of zero bytes and
    // runs.
    void utf16ScriptRuns()
    {
        SqliteDb db;
        QVERIFY(db.open());
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        QByteArray utf16("\xFF\xFE");
        for (QChar c : QStringLiteral("create table u_t (nome varchar(10)); insert into u_t values ('ação');"))
            utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        QVERIFY(writeFile(folder + "u.sql", utf16));
        ScriptedDialogs dialogs;
        const QList<ScriptOutcome> outcomes = runFolder(db.local(), folder, dialogs);
        QCOMPARE(outcomes.size(), 1);
        QVERIFY2(!outcomes[0].failed, qPrintable(outcomes[0].error));
        QCOMPARE(count(db.connection.database(), "select count(*) from u_t where nome = 'ação'"), 1);
    }

    void scriptEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("UTF-8") << QByteArray("insert into e_t values ('ação');");
        QTest::newRow("UTF-8 with a mark") << QByteArray("\xEF\xBB\xBFinsert into e_t values ('ação');");
        QTest::newRow("Windows-1252") << QByteArray("insert into e_t values ('a\xE7\xE3o');");
        QByteArray utf16("\xFF\xFE");
        for (QChar c : QStringLiteral("insert into e_t values ('ação');"))
            utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        QTest::newRow("UTF-16 with a mark") << utf16;
    }

    void scriptEncodings()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(scriptText(bytes), QStringLiteral("insert into e_t values ('ação');"));
    }

    // The scheduled check runs the folder's scripts in a due hour, once per hour, and then asks
    // the menu to close; outside the schedule it does nothing.
    void scheduledCheck()
    {
        balvora::test::TestStation station;
        SqliteDb db;
        QVERIFY(db.open());
        QTemporaryDir scriptsDir;
        const QString folder = scriptsDir.path() + QLatin1Char('/');
        QVERIFY(station.config.writeString("BANCO_DADOS", "Caminho_Script", folder));
        // 13/12/2026 is a Sunday.
        QVERIFY(station.config.writeBool("Domingo", "16:00", true));
        QVERIFY(writeFile(folder + "s.sql", "create table s_t (id integer);"));

        ScheduledUpdateCheck check(station.config, station.dialogs);
        QVERIFY(!check.tick(QDateTime(QDate(2026, 12, 13), QTime(15, 59, 59)), db.local()));
        QVERIFY(!check.tick(QDateTime(QDate(2026, 12, 14), QTime(16, 0, 0)), db.local()));
        QVERIFY(QFile::exists(folder + "s.sql"));
        QVERIFY(check.tick(Moment, db.local()));
        QCOMPARE(count(db.connection.database(), "select count(*) from s_t"), 0);
        QCOMPARE(archived(folder).size(), 1);
        QCOMPARE(check.lastHour(), 16);
        QVERIFY(!check.tick(Moment.addSecs(60), db.local()));
    }
};

QTEST_GUILESS_MAIN(TestUpdateScripts)
#include "tst_updatescripts.moc"
