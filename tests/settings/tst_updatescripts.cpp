// The update-script runner on real folders against a real SQLite file and the PostgreSQL test
// server, and the scheduled update check that calls it.
#include "data/connection.h"
#include "settings/scheduledupdate.h"
#include "settings/updatescripts.h"
#include "shell/stationconfig.h"
#include "shell/textutils.h"
#include "support/pgscratch.h"
#include "support/teststation.h"
#include "support/testservices.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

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
    };

    // Two scripts, the first of several statements; both run once and land in "movido".
    void twoScriptsRunOnce(const QSqlDatabase &db, const QString &folder)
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
        const QList<ScriptOutcome> outcomes = scripts.Executa_Scripts(db, folder);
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
        QCOMPARE(scripts.Executa_Scripts(db, folder).size(), 0);
        QCOMPARE(count(db, "select count(*) from script_t"), 3);
    }

    // A script that fails after its first statement, then a good one: one plain box, both archived,
    // the second one run; `aRows` is what the failing script's table holds afterwards.
    void failingScript(const QSqlDatabase &db, const QByteArray &bad, int aRows)
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        QVERIFY(writeFile(folder + "a.sql", bad));
        QVERIFY(writeFile(folder + "b.sql", "create table b_t (id integer);"));
        ScriptedDialogs dialogs;
        UpdateScripts scripts(dialogs, [] { return Moment; });
        scripts.Lista_Scripts(folder);
        const QList<ScriptOutcome> outcomes = scripts.Executa_Scripts(db, folder);
        QCOMPARE(outcomes.size(), 2);
        QVERIFY(outcomes[0].failed);
        QVERIFY(!outcomes[1].failed);
        QCOMPARE(dialogs.texts(), QStringList{"Falha na operação."});
        QVERIFY(dialogs.shown().first().system);
        QCOMPARE(count(db, "select count(*) from a_t"), aRows);
        QCOMPARE(count(db, "select count(*) from b_t"), 0);
        QCOMPARE(archived(folder).size(), 2);
    }

private Q_SLOTS:
    void sqliteTwoScripts()
    {
        SqliteDb db;
        QVERIFY2(db.open(), qPrintable(db.connection.lastError()));
        QTemporaryDir scripts;
        twoScriptsRunOnce(db.connection.database(), scripts.path() + QLatin1Char('/'));
    }

    void postgresTwoScripts()
    {
        BALVORA_REQUIRE_POSTGRES();
        balvora::test::PgScratch pg;
        QVERIFY2(pg.create(), qPrintable(pg.errorString()));
        QTemporaryDir scripts;
        twoScriptsRunOnce(pg.database(), scripts.path() + QLatin1Char('/'));
    }

    void failingScriptIsArchivedAndTheNextRuns()
    {
        SqliteDb db;
        QVERIFY(db.open());
        // What the script did before its failing statement stays.
        failingScript(db.connection.database(), "create table a_t (id integer);\ninsert into a_t values (1);\nselct nada;\n", 1);
    }

    void postgresFailingScript()
    {
        BALVORA_REQUIRE_POSTGRES();
        balvora::test::PgScratch pg;
        QVERIFY2(pg.create(), qPrintable(pg.errorString()));
        // The batch is one statement for the server: nothing of it stays.
        failingScript(pg.database(), "create table a_t (id integer); insert into a_t values ('x');", -1);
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
        scripts.Executa_Scripts(db.connection.database(), folder);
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
            const QList<ScriptOutcome> outcomes = scripts.Executa_Scripts(db.connection.database(), folder);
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
        const QList<ScriptOutcome> outcomes = scripts.Executa_Scripts(db.connection.database(), folder);
        QVERIFY(outcomes[0].failed);
        QVERIFY(!outcomes[0].ran);
        QCOMPARE(dialogs.shown().size(), 1);
        QVERIFY(dialogs.texts().first().contains("y.sql"));
        QVERIFY(dialogs.texts().first().contains("não foi executado"));
        QCOMPARE(count(db.connection.database(), "select count(*) from y_t"), -1);
        QVERIFY(QFile::exists(folder + "y.sql"));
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
        QVERIFY(!check.tick(QDateTime(QDate(2026, 12, 13), QTime(15, 59, 59)), db.connection.database()));
        QVERIFY(!check.tick(QDateTime(QDate(2026, 12, 14), QTime(16, 0, 0)), db.connection.database()));
        QVERIFY(QFile::exists(folder + "s.sql"));
        QVERIFY(check.tick(Moment, db.connection.database()));
        QCOMPARE(count(db.connection.database(), "select count(*) from s_t"), 0);
        QCOMPARE(archived(folder).size(), 1);
        QCOMPARE(check.lastHour(), 16);
        QVERIFY(!check.tick(Moment.addSecs(60), db.connection.database()));
    }
};

QTEST_GUILESS_MAIN(TestUpdateScripts)
#include "tst_updatescripts.moc"
