// balvora-admin backup and restore as plant IT runs them: a backup taken while another process
// records weighings is a sound database holding every weighing committed before it started; a
// restore is refused while the station runs, keeps the database it replaces and checks its result.
#include "data/localschema.h"
#include "data/pesagemtable.h"
#include "data/sqlitebackup.h"
#include "support/rowfactory.h"
#include "support/waitfor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>

using namespace balvora;
using namespace balvora::test;

namespace {

const char *const RecordArgument = "--record-weighings";
constexpr int Weighings = 200;

QString label(int n)
{
    // Seven digits padded with zeros make text order match numeric order, so label(42) is
    // "ZQ0000042" and sorts after label(9), "ZQ0000009"; labelsIn's "order by" then returns
    // label(1), label(2), … in the order they were recorded.
    return QStringLiteral("ZQ%1").arg(n, 7, 10, QLatin1Char('0'));
}

// The other process of the backup test: records weighings one by one as the station does (its
// own connection, WAL, one transaction each) and says so after each commit.
int recordWeighings(const QString &database, int count)
{
    int recorded = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("recorder"));
        db.setDatabaseName(database);
        // With a 10000 ms busy timeout, an insert that finds the database locked by the backup
        // waits for the lock instead of failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        QString error;
        // If open fails, error is still empty and an empty message is printed; either failure ends
        // the child with exit code 1 before anything is recorded.
        if (!db.open() || !LocalSchema::configureConnection(db, &error)) {
            std::fprintf(stderr, "recorder: %s\n", qPrintable(error));
            return 1;
        }
        // The connection is scoped in this block so that db and pesagem are destroyed before
        // removeDatabase runs, because Qt expects no live handle on a connection it removes.
        PesagemTable pesagem(db);
        for (int i = 1; i <= count; ++i) {
            pesagem.insert(fullRow(tables::pesagemOrv(), {{"ETIQUETA_ORV", label(i)}, {"FILIAL", "01"}, {"ID_MAQUINA", "ZQ"},
                                                          {"CCUSTO", "3101     "}, {"STATUS_BD", 0}}));
            // The line is printed only after insert returns, so each "committed" line the parent
            // reads stands for a row already in the database.
            std::printf("committed %s\n", qPrintable(label(i)));
            // Flushing is needed because stdout into a pipe is buffered; without it, the parent
            // could see the lines only at exit, after the backup had started.
            std::fflush(stdout);
            ++recorded;
            // An operator's pace, quickened: the burst lasts long enough for a backup to start within it.
            QThread::msleep(20);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("recorder"));
    // insert's result is not checked, so recorded counts loop passes and this returns 0 whenever
    // all count passes ran.
    return recorded == count ? 0 : 1;
}

QStringList labelsIn(const QString &file)
{
    QStringList labels;
    // The connection name includes the file path, so each file read gets its own connection name.
    const QString name = QStringLiteral("labels-%1").arg(file);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // If the file cannot be opened, or the table holds no rows, the list comes back empty;
        // callers compare against QStringList() for the replaced, schema-only database.
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("select ETIQUETA_ORV from pesagem_orv order by ETIQUETA_ORV"));
            while (q.next())
                labels.append(q.value(0).toString());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return labels;
}

struct Run
{
    // -1 means the process did not finish within the timeout or did not exit normally; out and err
    // are then empty or partial.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

} // namespace

class TestStationBackup : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtime;   // the station's single-copy lock

    // Every child started with this environment gets the same TMPDIR, the directory of m_runtime,
    // so balvora-admin and the running station share it.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), m_runtime.path());
        return env;
    }

    Run admin(const QString &folder, const QStringList &arguments)
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStringLiteral(BALVORA_ADMIN), arguments + QStringList{QStringLiteral("--folder"), folder});
        Run r;
        // After 120000 ms the child is killed and reaped, and the Run returned keeps exitCode -1
        // with no output, which fails any check for 0 or 1.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }

    static bool makeStation(const QString &folder, const QByteArray &extra = {})
    {
        QFile ini(QDir(folder).filePath(QStringLiteral("BalvoraConfig.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            return false;
        // The INI uses CRLF line ends; extra is appended after the MAQUINA section, so a caller
        // can add a whole section such as BACKUP.
        ini.write("[BANCO_DADOS]\r\nConnectString_Local=Provider Name=SQLite;Data Source=station.db\r\nConexao_Remota=0\r\n"
                  "[MAQUINA]\r\nFILIAL=01\r\nID_MAQUINA=ZQ\r\nCENTRO_CUSTO1=3101\r\n"
                  + extra);
        ini.close();
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make-station"));
            db.setDatabaseName(QDir(folder).filePath(QStringLiteral("station.db")));
            QString error;
            // ensure builds the schema in an empty station.db, giving a station with tables but no
            // weighings.
            ok = db.open() && LocalSchema::ensure(db, &error);
            if (!ok)
                qWarning("%s", qPrintable(error));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("make-station"));
        return ok;
    }

    static QStringList backupsIn(const QString &folder)
    {
        // The pattern covers only this station's FILIAL 01 and ID_MAQUINA ZQ, so another station's
        // copies are never counted; sorting by name puts stamped names in time order.
        return QDir(folder).entryList({QStringLiteral("balvora-01-ZQ-*.db")}, QDir::Files, QDir::Name);
    }

private Q_SLOTS:
    // A backup taken while another process records 200 weighings: sound, every weighing committed
    // before it started is in it, and it is one moment of the database (labels 1 to k, no gap).
    // Restored into another station it passes its check and holds the same weighings.
    void backupDuringABurstOfRecordingsIsConsistent()
    {
        QTemporaryDir station;
        QTemporaryDir backups;
        QVERIFY(makeStation(station.path()));
        const QString database = QDir(station.path()).filePath(QStringLiteral("station.db"));

        QProcess recorder;
        // The recorder's stderr goes straight to the test's stderr, while its stdout stays
        // readable here for the "committed" lines.
        recorder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        recorder.start(QCoreApplication::applicationFilePath(),
                       {QLatin1String(RecordArgument), database, QString::number(Weighings)});
        QVERIFY(recorder.waitForStarted());
        // The guard kills the recorder if a QVERIFY returns early, so no child keeps writing into
        // a deleted temporary folder.
        const auto closeRecorder = qScopeGuard([&] {
            if (recorder.state() != QProcess::NotRunning) {
                recorder.kill();
                recorder.waitForFinished();
            }
        });
        QStringList committed;
        const auto readCommitted = [&] {
            while (recorder.canReadLine()) {
                const QByteArray line = recorder.readLine().trimmed();
                if (line.startsWith("committed "))
                    committed.append(QString::fromLatin1(line.mid(10)));
            }
        };
        QVERIFY(waitFor(
            [&] {
                recorder.waitForReadyRead(100);
                readCommitted();
                // After at least 20 commits, the snapshot below lists weighings that are surely in
                // the database before the backup process starts.
                return committed.size() >= 20;
            },
            60000));
        const QStringList committedBefore = committed;

        QProcess backup;
        backup.setProcessEnvironment(environment());
        backup.start(QStringLiteral(BALVORA_ADMIN), {QStringLiteral("backup"), backups.path(), QStringLiteral("--folder"), station.path()});
        QVERIFY(waitFor(
            [&] {
                // The recorder is still drained while the backup runs, so its stdout pipe keeps
                // being emptied and the list of commits keeps growing.
                recorder.waitForReadyRead(50);
                readCommitted();
                return backup.state() == QProcess::NotRunning;
            },
            120000));
        // This count is only logged, to show how many commits landed while the backup ran.
        const qsizetype committedWhenDone = committed.size();
        const QByteArray said = backup.readAllStandardOutput() + backup.readAllStandardError();
        QVERIFY2(backup.exitStatus() == QProcess::NormalExit && backup.exitCode() == 0, said.constData());
        QVERIFY(recorder.waitForFinished(120000));
        readCommitted();
        QCOMPARE(recorder.exitCode(), 0);
        QCOMPARE(committed.size(), Weighings);

        const QStringList files = backupsIn(backups.path());
        QCOMPARE(files.size(), 1);
        const QString copy = QDir(backups.path()).filePath(files.first());
        // The backup's output must name the file it wrote, matched by its full path.
        QVERIFY2(said.contains(copy.toUtf8()), said.constData());
        // quickCheck returns an empty list when the copy has no problems.
        QCOMPARE(sqlitebackup::quickCheck(copy), QStringList());
        const QStringList inCopy = labelsIn(copy);
        for (const QString &l : committedBefore)
            QVERIFY2(inCopy.contains(l), qPrintable(l + QStringLiteral(" committed before the backup, missing from it")));
        QStringList oneMoment;
        // Commits come in label order from one writer, so a copy of a single moment holds a
        // gapless prefix: with 57 rows it must be exactly ZQ0000001 to ZQ0000057, and any gap or
        // out-of-prefix label fails this compare.
        for (int i = 1; i <= inCopy.size(); ++i)
            oneMoment.append(label(i));
        QCOMPARE(inCopy, oneMoment);
        qInfo("backup during the burst: %lld weighings committed when it started, %lld when it ended, %lld in the copy "
              "(labels 1 to %lld), quick_check ok; %s",
              qint64(committedBefore.size()), qint64(committedWhenDone), qint64(inCopy.size()), qint64(inCopy.size()),
              said.trimmed().constData());

        // Restored into another station, whose own database it replaces and keeps.
        QTemporaryDir other;
        QVERIFY(makeStation(other.path()));
        const Run restored = admin(other.path(), {QStringLiteral("restore"), copy});
        QVERIFY2(restored.exitCode == 0, (restored.out + restored.err).constData());
        const QString otherDb = QDir(other.path()).filePath(QStringLiteral("station.db"));
        QCOMPARE(sqlitebackup::quickCheck(otherDb), QStringList());
        QCOMPARE(labelsIn(otherDb), inCopy);
        // The replaced database is kept beside the live one under this suffix; it came from
        // makeStation, so it has the schema but no rows.
        const QStringList kept = QDir(other.path()).entryList({QStringLiteral("station.db.antes-restauracao-*")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(labelsIn(QDir(other.path()).filePath(kept.first())), QStringList());
        // The restore's output must name the kept file.
        QVERIFY2(restored.out.contains(kept.first().toUtf8()), restored.out.constData());
    }

    // While the station runs its database is not replaced; once it ends the same restore goes through.
    void restoreIsRefusedWhileTheStationRuns()
    {
        QTemporaryDir station;
        QVERIFY(makeStation(station.path()));
        const QString database = QDir(station.path()).filePath(QStringLiteral("station.db"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("one-weighing"));
            db.setDatabaseName(database);
            QVERIFY(db.open());
            PesagemTable(db).insert(fullRow(tables::pesagemOrv(), {{"ETIQUETA_ORV", label(1)}, {"FILIAL", "01"}, {"ID_MAQUINA", "ZQ"},
                                                                   {"CCUSTO", "3101     "}, {"STATUS_BD", 0}}));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("one-weighing"));
        QTemporaryDir backups;
        QVERIFY(admin(station.path(), {QStringLiteral("backup"), backups.path()}).exitCode == 0);
        const QString copy = QDir(backups.path()).filePath(backupsIn(backups.path()).value(0));
        // A weighing recorded after the backup: a restore would take it away.
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("second-weighing"));
            db.setDatabaseName(database);
            QVERIFY(db.open());
            // Label 2 exists only in the live database, so a restore that went through would leave
            // label 1 alone and show that it had happened.
            PesagemTable(db).insert(fullRow(tables::pesagemOrv(), {{"ETIQUETA_ORV", label(2)}, {"FILIAL", "01"}, {"ID_MAQUINA", "ZQ"},
                                                                   {"CCUSTO", "3101     "}, {"STATUS_BD", 0}}));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("second-weighing"));

        // The real station, started as an operator starts it.
        const QString program = QDir(station.path()).filePath(QStringLiteral("balvora"));
        // The program is copied into the station folder and started from there, next to
        // BalvoraConfig.ini.
        QVERIFY(QFile::copy(QStringLiteral(BALVORA_PROGRAM), program));
        QProcess running;
        QProcessEnvironment env = environment();
        // The offscreen platform lets the GUI start with no display; the logging rule turns on the
        // info messages that carry "main menu shown".
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("balvora.*.info=true"));
        running.setProcessEnvironment(env);
        // Merged channels send both log streams into the single read below.
        running.setProcessChannelMode(QProcess::MergedChannels);
        running.start(program, {QStringLiteral("ns")});
        QVERIFY(running.waitForStarted());
        const auto stopStation = qScopeGuard([&] {
            if (running.state() != QProcess::NotRunning) {
                running.kill();
                running.waitForFinished();
            }
        });
        QByteArray output;
        QVERIFY(waitFor(
            [&] {
                running.waitForReadyRead(100);
                // Output builds up across reads, so a marker split over two reads is still found.
                return (output += running.readAll()).contains("main menu shown");
            },
            60000));

        const Run refused = admin(station.path(), {QStringLiteral("restore"), copy});
        // Exit 1 with the running-station message is the expected refusal, not a timeout or crash,
        // which would give -1.
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains("a estação está em execução"), refused.err.constData());
        // Both weighings still being there and no kept file existing show that the live database
        // was left untouched.
        QCOMPARE(labelsIn(database), (QStringList{label(1), label(2)}));
        QVERIFY(QDir(station.path()).entryList({QStringLiteral("station.db.antes-restauracao-*")}, QDir::Files).isEmpty());
        qInfo("restore while the station runs: exit %d, %s", refused.exitCode, refused.err.trimmed().constData());

        // terminate asks the station to close rather than killing it, and the wait makes sure it
        // has ended before the same restore is tried again.
        running.terminate();
        QVERIFY(running.waitForFinished(30000));
        const Run restored = admin(station.path(), {QStringLiteral("restore"), copy});
        QVERIFY2(restored.exitCode == 0, (restored.out + restored.err).constData());
        // Label 2 is gone because the copy predates it; it survives only in the kept file checked
        // below.
        QCOMPARE(labelsIn(database), QStringList{label(1)});
        const QStringList kept = QDir(station.path()).entryList({QStringLiteral("station.db.antes-restauracao-*")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(labelsIn(QDir(station.path()).filePath(kept.first())), (QStringList{label(1), label(2)}));
    }

    // Only the newest BACKUP/Copias_Mantidas copies of this station are kept; another station's
    // copies in the same folder are not this station's to remove.
    void keepsTheConfiguredNumberOfCopies()
    {
        QTemporaryDir station;
        QTemporaryDir backups;
        // With 3 copies kept, the four old ZQ files plus the new one make five, and the two oldest
        // must go.
        QVERIFY(makeStation(station.path(), "[BACKUP]\r\nCopias_Mantidas=3\r\n"));
        const QStringList old{QStringLiteral("balvora-01-ZQ-20250101-010000.db"), QStringLiteral("balvora-01-ZQ-20250102-010000.db"),
                              QStringLiteral("balvora-01-ZQ-20250103-010000.db"), QStringLiteral("balvora-01-ZQ-20250104-010000.db"),
                              QStringLiteral("balvora-01-ZR-20240101-010000.db")};
        for (const QString &name : old) {
            // Empty files are enough because only their names are checked; each is closed when f
            // leaves scope.
            QFile f(QDir(backups.path()).filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const Run r = admin(station.path(), {QStringLiteral("backup"), backups.path()});
        QVERIFY2(r.exitCode == 0, (r.out + r.err).constData());
        const QStringList left = backupsIn(backups.path());
        QCOMPARE(left.size(), 3);
        // The survivors in name order start with the 0103 and 0104 stamps, so 0101 and 0102 were
        // removed, and the third name sorts after them.
        QCOMPARE(left.mid(0, 2), (QStringList{QStringLiteral("balvora-01-ZQ-20250103-010000.db"), QStringLiteral("balvora-01-ZQ-20250104-010000.db")}));
        // The ZR file belongs to another station, is not matched by backupsIn and must still
        // exist.
        QVERIFY(QFile::exists(QDir(backups.path()).filePath(QStringLiteral("balvora-01-ZR-20240101-010000.db"))));
    }

    // An invalid number of copies refuses the backup, naming the key; a server database is told
    // to use the server's own tool.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QByteArray>("said");
        QTest::newRow("Copias_Mantidas 0") << QByteArray("[BACKUP]\r\nCopias_Mantidas=0\r\n") << QByteArray("Copias_Mantidas");
        // The password value is put into the connection string so that refusals can check it never
        // shows up in the error output.
        QTest::newRow("PostgreSQL") << QByteArray("[BANCO_DADOS]\r\nConnectString_Local=Provider Name=PostgreSQL;Data Source=db-host;"
                                                  "Initial Catalog=balvora;User ID=balvora;Password=segredo\r\n")
                                    << QByteArray("pg_dump");
    }

    void refusals()
    {
        QFETCH(QByteArray, config);
        QFETCH(QByteArray, said);
        QTemporaryDir station;
        QTemporaryDir backups;
        // Only the INI is written and no database is created, so the refusal has to come from
        // reading the configuration.
        QFile ini(QDir(station.path()).filePath(QStringLiteral("BalvoraConfig.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(config);
        ini.close();
        const Run r = admin(station.path(), {QStringLiteral("backup"), backups.path()});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(said), r.err.constData());
        // The connection string's password must not be echoed into the error message.
        QVERIFY(!r.err.contains("segredo"));
        // A refused backup leaves the backup folder empty of this station's copies.
        QVERIFY(backupsIn(backups.path()).isEmpty());
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Started with the flag plus a database path and a count, the test executable acts as the
    // recording child for the first test instead of running the tests; QCoreApplication is created
    // first because the SQL driver needs it.
    if (argc == 4 && qstrcmp(argv[1], RecordArgument) == 0)
        return recordWeighings(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    TestStationBackup test;
    // The macro records this source's path for QTest's test-data lookups before the tests run.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_stationbackup.moc"
