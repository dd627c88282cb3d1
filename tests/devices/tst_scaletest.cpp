// balvora-admin scale-test run as a technician would: the program in a station folder with its
// configuration, the simulator on the other end of a socat PTY pair.
#include "support/scalepty.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QProcess>
#include <QTest>

using balvora::test::ScalePty;

// Each run copies balvora-admin into a temporary folder, writes a BalvoraConfig.ini there and runs
// scale-test as a separate process; when a simulator is used, it feeds the PTY's other end.
class TestScaleTestCommand : public QObject
{
    Q_OBJECT

private slots:
    void run_data();
    void run();
    void invalidSettingReadsNoWeight_data();
    void invalidSettingReadsNoWeight();
};

void TestScaleTestCommand::run_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QStringList>("simArgs");     // empty: no simulator
    QTest::addColumn<QString>("port");            // empty: the PTY's station end
    QTest::addColumn<bool>("withLibrary");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("weightLine");      // every output line; empty: no output
    QTest::addColumn<QStringList>("errorWords");  // words the error stream must hold

    // Shared simulator options for the model 0 rows; the configuration written below also uses
    // Precisao=2, the same value as --precisao here, and the rows expect 125 back.
    const QStringList p03{"--model", "0", "--weight", "125", "--precisao", "2", "--rate", "20"};
    // Exit code 0 with every output line equal to the weight; stderr names the model it read.
    QTest::newRow("P03") << 0 << p03 << "" << false << QStringList{} << 0 << "125" << QStringList{"modelo 0 (P03)"};
    // --cycles 1 limits the run to one reading, and stderr reports that count.
    QTest::newRow("P03, one cycle") << 0 << p03 << "" << false << QStringList{"--cycles", "1"} << 0 << "125"
                                    << QStringList{"1 leituras"};
    // The 12.5 the simulator sends is printed with a comma as the decimal separator.
    QTest::newRow("P03_Z") << 1 << QStringList{"--model", "1", "--weight", "12.5", "--rate", "20"} << "" << false
                           << QStringList{} << 0 << "12,5" << QStringList{};
    QTest::newRow("reversed") << 3 << QStringList{"--model", "3", "--weight", "25.4", "--rate", "20"} << "" << false
                              << QStringList{} << 0 << "25,4" << QStringList{};
    // Model 2 needs the indicator library in the station folder, so this row copies it in; the
    // "library missing" row leaves it out.
    QTest::newRow("library") << 2 << QStringList{"--model", "2", "--weight", "40"} << "" << true << QStringList{} << 0
                             << "40" << QStringList{};
    // With no simulator and a port path that does not exist, the run must give exit code 1 and the
    // message must name the path.
    QTest::newRow("unopenable port") << 0 << QStringList{} << "/nonexistent/ttyBalanca" << false << QStringList{} << 1
                                     << "" << QStringList{"Porta não identificada. Verifique", "/nonexistent/ttyBalanca"};
    // silent and garbage both give exit code 1 and no output: the first because no data came, the
    // second because no line was recognised.
    QTest::newRow("silent indicator") << 0 << p03 + QStringList{"--fault", "silent"} << "" << false << QStringList{}
                                      << 1 << "" << QStringList{"não enviou dados"};
    QTest::newRow("garbage") << 0 << p03 + QStringList{"--fault", "garbage"} << "" << false << QStringList{} << 1
                             << "" << QStringList{"nenhuma linha reconhecida"};
    QTest::newRow("library missing") << 2 << QStringList{"--model", "2"} << "" << false << QStringList{} << 1 << ""
                                     << QStringList{"Indicador indisponível", "libIndicador"};
    // A cycle count of zero is refused as an argument error with exit code 2.
    QTest::newRow("bad cycle count") << 0 << QStringList{} << "" << false << QStringList{"--cycles", "0"} << 2 << ""
                                     << QStringList{"--cycles"};
}

void TestScaleTestCommand::run()
{
    QFETCH(int, model);
    QFETCH(QStringList, simArgs);
    QFETCH(QString, port);
    QFETCH(bool, withLibrary);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, weightLine);
    QFETCH(QStringList, errorWords);

    ScalePty pty;
    QVERIFY2(pty.start(), qPrintable(pty.error()));
    // Rows with an empty simArgs leave nothing on the PTY's other end.
    if (!simArgs.isEmpty())
        QVERIFY2(pty.startSimulator(simArgs), qPrintable(pty.error()));

    // A station folder: the program, its configuration and, for model 2, the indicator library.
    QTemporaryDir station;
    QVERIFY(station.isValid());
    // The program runs from this copy, so it sits in the same folder as the configuration and
    // library written below.
    const QString admin = station.filePath("balvora-admin");
    QVERIFY(QFile::copy(QStringLiteral(BALVORA_ADMIN), admin));
    if (withLibrary)
        QVERIFY(QFile::copy(QStringLiteral(BALVORA_INDICADOR_LIB), station.filePath("libIndicador.so")));
    QFile ini(station.filePath("BalvoraConfig.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The lines end in CR LF, and an empty port column points PortName at the PTY's station end;
    // P03_Z=1 is written for every row, model 0 included.
    ini.write(QStringLiteral("[BALANCA]\r\nPortName=%1\r\nModelo_Balanca=%2\r\nPrecisao=2\r\nP03_Z=1\r\n")
                  .arg(port.isEmpty() ? pty.stationEnd() : port)
                  .arg(model)
                  .toUtf8());
    ini.close();

    QProcess process;
    process.start(admin, QStringList{"scale-test"} + arguments);
    QVERIFY(process.waitForFinished(60000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // Checking the exit status first makes a crash fail here, not as a misleading exit code.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == exitCode, qPrintable(err));

    // Empty parts are skipped, so a trailing newline adds no line; on success every remaining line
    // must equal the weight.
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    if (weightLine.isEmpty()) {
        QVERIFY2(lines.isEmpty(), qPrintable(out));
    } else {
        QVERIFY(!lines.isEmpty());
        for (const QString &line : lines)
            QCOMPARE(line, weightLine);
    }
    for (const QString &word : errorWords)
        QVERIFY2(err.contains(word), qPrintable(err));
}

void TestScaleTestCommand::invalidSettingReadsNoWeight_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // Precisao 2,0 or abc used to give the factor of Precisao 0: every weight times 100.
    QTest::newRow("Precisao abc") << "Precisao" << "abc";
    QTest::newRow("Precisao 2,0") << "Precisao" << "2,0";
    // A whole-number Precisao outside the accepted range must be refused just as text is.
    QTest::newRow("Precisao 6") << "Precisao" << "6";
    // The largest 32-bit int must be refused rather than used as a reading count.
    QTest::newRow("Num_Leitura huge") << "Num_Leitura" << "2147483647";
    // An empty value must still appear in the error as a pair of quotes, because the check looks
    // for the quoted value.
    QTest::newRow("Modelo_Balanca empty") << "Modelo_Balanca" << "";
    QTest::newRow("P03_Z as a word") << "P03_Z" << "sim";
}

// An indicator that sends good frames all along: the refusal, not a missing frame, stops the read.
void TestScaleTestCommand::invalidSettingReadsNoWeight()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    ScalePty pty;
    QVERIFY2(pty.start(), qPrintable(pty.error()));
    QVERIFY2(pty.startSimulator({"--model", "0", "--weight", "125", "--precisao", "2", "--rate", "20"}), qPrintable(pty.error()));
    QTemporaryDir station;
    QVERIFY(station.isValid());
    const QString admin = station.filePath("balvora-admin");
    QVERIFY(QFile::copy(QStringLiteral(BALVORA_ADMIN), admin));
    // Defaults for a valid model 0 configuration. insert replaces the default for the row's key
    // or, for Num_Leitura, adds it; QMap iterates in key order, so the lines come out sorted by
    // key.
    QMap<QString, QString> keys{{"PortName", pty.stationEnd()}, {"Modelo_Balanca", "0"}, {"Precisao", "2"}, {"P03_Z", "0"}};
    keys.insert(key, value);
    QByteArray ini("[BALANCA]\r\n");
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        ini += (it.key() + u'=' + it.value() + QStringLiteral("\r\n")).toUtf8();
    QFile file(station.filePath("BalvoraConfig.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ini);
    file.close();

    QProcess process;
    process.start(admin, QStringList{"scale-test"});
    QVERIFY(process.waitForFinished(60000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // Exit code 1 with no output, even though the simulator keeps sending valid 125 frames.
    QVERIFY2(process.exitCode() == 1, qPrintable(err));
    QVERIFY2(out.isEmpty(), qPrintable(out));   // no weight at all
    for (const QString &word : {QStringLiteral("BALANCA"), key, u'"' + value + u'"', QStringLiteral("BalvoraConfig.ini")})
        QVERIFY2(err.contains(word), qPrintable(err));
    // Good runs write "modelo 0" to stderr, as the P03 row of run checks, so its absence shows no
    // reading was started.
    QVERIFY2(!err.contains("modelo 0"), qPrintable(err));   // it stopped before reading anything
}

QTEST_GUILESS_MAIN(TestScaleTestCommand)
#include "tst_scaletest.moc"
