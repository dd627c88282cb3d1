// The real station program started as an operator would, in a station folder of its own.
#include "shell/singleinstance.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace balvora;

class TestProgram : public QObject
{
    Q_OBJECT

    QTemporaryDir runtime;   // the lock and the socket of the single-instance guard

    struct Running
    {
        QTemporaryDir folder;
        QProcess process;
        QString program() const { return folder.filePath(QStringLiteral("balvora")); }
    };

    void start(Running &r, const QByteArray &config)
    {
        QVERIFY(QFile::copy(QStringLiteral(BALVORA_PROGRAM), r.program()));
        if (!config.isEmpty()) {
            QFile ini(r.folder.filePath(QStringLiteral("BalvoraConfig.ini")));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(config);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("balvora.*.info=true"));
        r.process.setProcessEnvironment(env);
        r.process.setProcessChannelMode(QProcess::MergedChannels);
        r.process.start(r.program(), {QStringLiteral("ns")});
        QVERIFY(r.process.waitForStarted());
    }

    static void stop(Running &r)
    {
        r.process.kill();
        r.process.waitForFinished();
    }

    static int keyCount(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        int keys = 0;
        for (const QByteArray &line : file.readAll().split('\n'))
            keys += line.contains('=') ? 1 : 0;
        return keys;
    }

private Q_SLOTS:
    void emptyFolderGetsTheFullConfiguration()
    {
        Running r;
        start(r, {});
        const QString ini = r.folder.filePath(QStringLiteral("BalvoraConfig.ini"));
        QTRY_COMPARE_WITH_TIMEOUT(keyCount(ini), 210, 10000);
        stop(r);
    }

    void embeddedStationRunsAndRefusesASecondCopy()
    {
        Running r;
        start(r, "[BANCO_DADOS]\r\nConnectString_Local=Provider Name=SQLite;Data Source=station.db\r\nConexao_Remota=0\r\n");
        // The program opened its local database and holds the guard.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(r.folder.filePath(QStringLiteral("station.db"))), 10000);
        qputenv("TMPDIR", runtime.path().toUtf8());
        SingleInstance second;
        QTRY_VERIFY_WITH_TIMEOUT(!second.tryAcquire() && second.requestRaise(), 10000);
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += r.process.readAll()).contains("asked this one to come forward"), 10000);
        QCOMPARE(r.process.state(), QProcess::Running);
        QVERIFY2(!output.contains("cannot be opened"), output.constData());
        stop(r);
        // Once the first copy is gone (even killed), the next one may start.
        QVERIFY(second.tryAcquire());
        qunsetenv("TMPDIR");
    }

    // The service manager stops the station with SIGTERM: it closes as "Fechar" does and ends with
    // status 0, which the kiosk service does not restart; a kill is an end it does restart.
    void stopSignalEndsTheStationAsFechar()
    {
        Running r;
        start(r, "[BANCO_DADOS]\r\nConnectString_Local=Provider Name=SQLite;Data Source=station.db\r\nConexao_Remota=0\r\n");
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += r.process.readAll()).contains("main menu shown"), 10000);
        r.process.terminate();
        QVERIFY(r.process.waitForFinished(10000));
        output += r.process.readAll();
        QCOMPARE(r.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(r.process.exitCode(), 0);
        QVERIFY2(output.contains("the station ends with status 0"), output.constData());
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
