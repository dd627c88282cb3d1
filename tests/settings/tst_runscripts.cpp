// balvora-admin run-scripts run as plant IT would: the program in a station folder with its
// configuration, its local SQLite database and two scripts in the script folder.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

namespace {

// Opens with WriteOnly, so an existing file is truncated; true only when the open succeeds and
// every byte is written, so a short write counts as failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// Each test function works in its own temporary station folder: init() creates it, prepare() lays
// out the program, configuration and script folder, and run() executes that copy and collects its
// output.
class TestRunScriptsCommand : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Valid only after init() has created m_dir; dereferences it without a check.
    QTemporaryDir &station() { return *m_dir; }
    // Absolute path of the script folder; set by prepare() and also written into the configuration
    // as Caminho_Script.
    QString m_scripts;

    // QFile::copy refuses an existing destination, which holds because init() gives every test a
    // fresh folder. The Data Source is the bare name station.db, and the checks below open
    // station.db in the station folder. The && chain stops at the first failed step.
    bool prepare()
    {
        m_scripts = station().filePath("scripts");
        return QDir().mkpath(m_scripts) && QFile::copy(QStringLiteral(BALVORA_ADMIN), station().filePath("balvora-admin"))
               && writeFile(station().filePath("BalvoraConfig.ini"),
                            QStringLiteral("[BANCO_DADOS]\r\nConnectString_Local=Provider Name=SQLite;Data Source=station.db\r\n"
                                           "Caminho_Script=%1\r\n")
                                .arg(m_scripts)
                                .toUtf8());
    }

    // Returns the exit code, or -1 after a timeout; out and err are filled only when the process
    // finishes in time.
    int run(QString *out, QString *err)
    {
        QProcess process;
        process.start(station().filePath("balvora-admin"), {"run-scripts"});
        if (!process.waitForFinished(60000)) {
            // A runner that hangs (on a FIFO, a device) fails the test and is not left behind.
            process.kill();
            // Waits for the killed process to be reaped so that no child outlives the test.
            process.waitForFinished(10000);
            return -1;
        }
        *out = QString::fromUtf8(process.readAllStandardOutput());
        *err = QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    }

private Q_SLOTS:
    // Runs before every test function and every data row; replacing m_dir destroys the previous
    // QTemporaryDir and removes its files.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void twoScriptsThenNone()
    {
        QVERIFY(prepare());
        // 02.sql inserts into the table that 01.sql creates, so an exit code of 0 also shows that
        // 01.sql ran first.
        QVERIFY(writeFile(m_scripts + "/01.sql", "create table t (id integer);\ninsert into t values (1);\n"));
        QVERIFY(writeFile(m_scripts + "/02.sql", "insert into t values (2);\n"));
        QString out, err;
        QCOMPARE(run(&out, &err), 0);
        QVERIFY2(out.contains("01.sql executado") && out.contains("02.sql executado"), qPrintable(out + err));
        // Every script was moved out of the folder; the same names are then expected under movido.
        QCOMPARE(QDir(m_scripts).entryList({"*.sql"}, QDir::Files), QStringList());
        const QStringList moved = QDir(m_scripts + "/movido").entryList(QDir::Files, QDir::Name);
        QCOMPARE(moved.size(), 2);
        for (const QString &name : moved)
            QVERIFY2(QRegularExpression("^0[12]\\.sql_\\d{8}_\\d{6}(_\\d+)?$").match(name).hasMatch(), qPrintable(name));
        {
            // A named connection avoids touching the default one; the block ends the db and query
            // objects before removeDatabase, which otherwise warns that the connection is still in
            // use.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
            db.setDatabaseName(station().filePath("station.db"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("select count(*) from t") && q.next());
            // One row from each script.
            QCOMPARE(q.value(0).toInt(), 2);
        }
        QSqlDatabase::removeDatabase("check");
        // With the folder empty, a second run still exits with 0 and reports that there is nothing
        // to run.
        QCOMPARE(run(&out, &err), 0);
        QVERIFY(out.contains("nenhum script"));
    }

    void failingScriptExitsWithOne()
    {
        QVERIFY(prepare());
        QVERIFY(writeFile(m_scripts + "/bad.sql", "this is not sql;"));
        QString out, err;
        QCOMPARE(run(&out, &err), 1);
        QVERIFY2(err.contains("bad.sql") && err.contains("Falha na operação."), qPrintable(err));
    }

    // The command's words for a script that failed inside its own transaction: failed, not
    // "executado", archived with the failure mark; the script after it runs and stays.
    void failedTransactionIsReportedFailed()
    {
        QVERIFY(prepare());
        // The insert into a missing table fails inside the explicit transaction, so the whole
        // script counts as failed even though its first statement succeeded.
        QVERIFY(writeFile(m_scripts + "/01.sql", "BEGIN; create table t1(x int); insert into no_such_table values (1); COMMIT;"));
        QVERIFY(writeFile(m_scripts + "/02.sql", "create table t2 (x int);"));
        QString out, err;
        QCOMPARE(run(&out, &err), 1);
        QVERIFY2(err.contains("01.sql: falhou: o banco de dados recusou um dos comandos"), qPrintable(err));
        // The archive name ends in _falhou with no counter.
        QVERIFY2(QRegularExpression("movido para \\S+/movido/01\\.sql_\\d{8}_\\d{6}_falhou\\n").match(err).hasMatch(), qPrintable(err));
        QVERIFY2(!out.contains("01.sql executado"), qPrintable(out));
        QVERIFY2(out.contains("02.sql executado"), qPrintable(out + err));
    }

    // What is not a script of bounded size is refused without being opened or run, and archived
    // as failed so that it never blocks the next update; the script after it still runs.
    void refusedFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("FIFO") << "fifo" << "não é um arquivo comum";
        QTest::newRow("link to /dev/zero") << "zero" << "não é um arquivo comum";
        QTest::newRow("larger than 32 MB") << "large" << "tem mais de 32 MB";
        QTest::newRow("NUL byte") << "nul" << "contém um caractere nulo";
    }

    void refusedFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QVERIFY(prepare());
        const QString path = m_scripts + "/01.sql";
        if (kind == "fifo") {
            // Opening a FIFO for reading blocks until a writer appears, which is the hang that
            // run()'s timeout guards against.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == "zero") {
            // A symbolic link to a device that never ends when read.
            QVERIFY(QFile::link("/dev/zero", path));
        } else if (kind == "large") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write("create table big_t (x int);\n") > 0);
            // One byte past 32 × 1024 × 1024 = 33554432, so 33554433 bytes, just over the limit.
            QVERIFY(f.resize(32 * 1024 * 1024 + 1));   // a sparse tail: the disk is not filled
        } else {
            // The explicit length of 49 (24 + 1 NUL + 24) keeps the embedded NUL and the text
            // after it; without a length the array would stop at the NUL.
            QVERIFY(writeFile(path, QByteArray("create table n1 (x int);\0create table n2 (x int);", 49)));
        }
        QVERIFY(writeFile(m_scripts + "/02.sql", "create table t2 (x int);"));
        QString out, err;
        QCOMPARE(run(&out, &err), 1);
        QVERIFY2(err.contains("01.sql: falhou: " + reason + " e não foi executado"), qPrintable(err));
        QVERIFY2(out.contains("02.sql executado"), qPrintable(out + err));
        // QDir::System is needed to list the FIFO and the link to a device, which plain
        // QDir::Files would skip.
        QCOMPARE(QDir(m_scripts).entryList({"*.sql"}, QDir::Files | QDir::System), QStringList());
        const QStringList failed = QDir(m_scripts + "/movido").entryList({"01.sql_*_falhou"}, QDir::Files | QDir::System);
        QCOMPARE(failed.size(), 1);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
            db.setDatabaseName(station().filePath("station.db"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            // No table from 01.sql exists, so none of its statements ran, not even the ones before
            // the NUL or the size limit.
            QVERIFY(q.exec("select count(*) from sqlite_master where name in ('n1', 'n2', 'big_t')") && q.next());
            QCOMPARE(q.value(0).toInt(), 0);
            QVERIFY(q.exec("select count(*) from sqlite_master where name = 't2'") && q.next());
            QCOMPARE(q.value(0).toInt(), 1);
        }
        QSqlDatabase::removeDatabase("check");
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestRunScriptsCommand)
#include "tst_runscripts.moc"
