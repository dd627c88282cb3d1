// The real station program started as an operator would, in a station folder of its own.
#include "foundation/singleinstance.h"
#include "support/helpercheck.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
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

    // `touches`: the buttons the operator's finger touches in turn ("Window/button+…"); the finger
    // also tells on the program's output each dialog that comes up.
    [[nodiscard]] bool start(Running &r, const QByteArray &config, const QByteArray &touches = {})
    {
        BALVORA_CHECK(QFile::copy(QStringLiteral(BALVORA_PROGRAM), r.program()));
        if (!config.isEmpty()) {
            QFile ini(r.folder.filePath(QStringLiteral("BalvoraConfig.ini")));
            BALVORA_CHECK(ini.open(QIODevice::WriteOnly));
            ini.write(config);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("balvora.*.info=true"));
        if (!touches.isNull()) {
            env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(BALVORA_TEST_PLUGINS));
            env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("balvorafinger:") + QString::fromUtf8(touches));
        }
        r.process.setProcessEnvironment(env);
        r.process.setProcessChannelMode(QProcess::MergedChannels);
        r.process.start(r.program(), {QStringLiteral("ns")});
        BALVORA_CHECK(r.process.waitForStarted());
        return true;
    }

    static void stop(Running &r)
    {
        r.process.kill();
        r.process.waitForFinished();
    }

    // The demo plant's ERP and the station's local database, both SQLite, in the station's folder,
    // and its configuration: the ERP on, fingerprint confirmation off.
    static QByteArray demoStation(const QTemporaryDir &folder)
    {
        const QString erp = folder.filePath(QStringLiteral("erp.db"));
        const QString local = folder.filePath(QStringLiteral("station.db"));
        QProcess plant;
        plant.setProcessChannelMode(QProcess::MergedChannels);
        plant.start(QStringLiteral(BALVORA_DEMO_PLANT), {QStringLiteral("--erp"), erp, QStringLiteral("--local"), local});
        if (!plant.waitForFinished(60000) || plant.exitCode() != 0) {
            qWarning("balvora-demo-plant: %s", plant.readAll().constData());
            plant.kill();
            plant.waitForFinished();
            return {};
        }
        return QStringLiteral("[BANCO_DADOS]\r\nConnectString_Local=Provider Name=SQLite;Data Source=%1\r\n"
                              "ConnectString_Remoto=Provider Name=SQLite;Data Source=%2\r\nConexao_Remota=1\r\n"
                              "[BALANCA]\r\nImpressao_Digital=1\r\n")
            .arg(local, erp)
            .toUtf8();
    }

    // SIGTERM once `shown` is on the program's output: the program ends by itself with status 0.
    // Waits at most 30 s (generous: the machine is shared); the time it took is reported.
    // Returns the program's whole output.
    static QByteArray terminateAndExpectStatusZero(Running &r, const QByteArray &shown)
    {
        QByteArray output;
        [&] { QTRY_VERIFY2_WITH_TIMEOUT((output += r.process.readAll()).contains(shown), output.constData(), 30000); }();
        if (QTest::currentTestFailed())
            return output;
        QElapsedTimer stopping;
        stopping.start();
        r.process.terminate();
        const bool ended = r.process.waitForFinished(30000);
        const qint64 ms = stopping.elapsed();
        output += r.process.readAll();
        [&] {
            QVERIFY2(ended, output.constData());
            qInfo("SIGTERM to the end of the station: %lld ms", static_cast<long long>(ms));
            QCOMPARE(r.process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(r.process.exitCode(), 0);
            QVERIFY2(output.contains("the station ends with status 0"), output.constData());
        }();
        return output;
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
        QVERIFY(start(r, {}));
        const QString ini = r.folder.filePath(QStringLiteral("BalvoraConfig.ini"));
        QTRY_COMPARE_WITH_TIMEOUT(keyCount(ini), 210, 10000);
        stop(r);
    }

    void embeddedStationRunsAndRefusesASecondCopy()
    {
        Running r;
        QVERIFY(start(r, "[BANCO_DADOS]\r\nConnectString_Local=Provider Name=SQLite;Data Source=station.db\r\nConexao_Remota=0\r\n"));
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
        QVERIFY(start(r, "[BANCO_DADOS]\r\nConnectString_Local=Provider Name=SQLite;Data Source=station.db\r\nConexao_Remota=0\r\n"));
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += r.process.readAll()).contains("main menu shown"), 10000);
        r.process.terminate();
        QVERIFY(r.process.waitForFinished(10000));
        output += r.process.readAll();
        QCOMPARE(r.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(r.process.exitCode(), 0);
        QVERIFY2(output.contains("the station ends with status 0"), output.constData());
    }

    // A stop from the service manager never waits for a finger: with the production screen open,
    // SIGTERM ends the station with status 0 (the service is not restarted) without asking
    // "Deseja fechar a tela de Apontamento?"; with that question already waiting for an answer,
    // without it being answered.
    void stopSignalWithTheProductionScreenOpen_data()
    {
        QTest::addColumn<QByteArray>("touches");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("screen open") << QByteArray("PrincipalFrm/sBitBtn1") << QByteArray("window open: ApontamentoFrm");
        QTest::newRow("closing question open") << QByteArray("PrincipalFrm/sBitBtn1+ApontamentoFrm/sBitBtn2")
                                               << QByteArray("dialog open: Deseja fechar a tela de Apontamento?");
    }
    void stopSignalWithTheProductionScreenOpen()
    {
        QFETCH(QByteArray, touches);
        QFETCH(QByteArray, shown);
        Running r;
        const QByteArray config = demoStation(r.folder);
        QVERIFY(!config.isEmpty());
        QVERIFY(start(r, config, touches));
        const QByteArray output = terminateAndExpectStatusZero(r, shown);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(output.count("dialog open: Deseja fechar"), shown.contains("Deseja fechar") ? 1 : 0);
    }

    // During the start-up's dialogs the stop is already taken care of: the local database cannot
    // be opened, and SIGTERM while the operator is told so ends the station with status 0, not
    // killed by the signal.
    void stopSignalDuringAStartUpDialog()
    {
        Running r;
        QVERIFY(start(r, "[BANCO_DADOS]\r\nConnectString_Local=Provider Name=SQLite;Data Source=/no/such/folder/station.db\r\n"
                         "Conexao_Remota=0\r\n",
                      ""));
        terminateAndExpectStatusZero(r, "dialog open: Não foi possível conectar-se ao banco de dados local.");
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
