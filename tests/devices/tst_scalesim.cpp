// The scale simulator itself: the exact bytes it puts on the line for each model and fault, and
// its refusal of bad options. The other scale tests rely on these frames.
#include "support/scalepty.h"

#include <QProcess>
#include <QScopeGuard>
#include <QSerialPort>
#include <QTest>

using balvora::test::ScalePty;

// Each test runs the simulator binary as its own process on the far end of a ScalePty pair. It
// reads the station end through QSerialPort, so every expectation is about the raw bytes that
// cross the line.
class TestScaleSimulator : public QObject
{
    Q_OBJECT

private slots:
    void frames_data();
    void frames();
    void badOptions_data();
    void badOptions();
    void helpListsOptions();
    void keepsGoingThroughAFullLine();
    void motionFlagAfterEachChange();
};

void TestScaleSimulator::frames_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("bytes");

    // Each frame starts with the STX byte and ends in CR. This row and the next expect the same
    // frame, so 125 at the default --precisao and 12500 at --precisao 0 both put the digits 001250
    // on the line.
    QTest::newRow("P03 125 kg, DISPLAY x 0.1") << QStringList{"--model", "0", "--weight", "125", "--count", "2"}
                                               << QByteArray("\x02" "012001250000000\r\x02" "012001250000000\r");
    QTest::newRow("P03 12500 kg, DISPLAY x 10")
        << QStringList{"--model", "0", "--weight", "12500", "--precisao", "0", "--count", "1"}
        << QByteArray("\x02" "012001250000000\r");
    // With --hold 1 each weight in the comma list lasts one frame and the list wraps, so --count 3
    // gives 25, 40, 25.
    QTest::newRow("weights in turn") << QStringList{"--model", "0", "--weight", "25,40", "--hold", "1", "--count", "3"}
                                     << QByteArray("\x02" "012000250000000\r\x02" "012000400000000\r\x02"
                                                   "012000250000000\r");
    // Faults combine as a comma list: crlf ends the frame in CR LF instead of CR, and empty puts a
    // lone CR LF before it.
    QTest::newRow("CR LF and empty lines") << QStringList{"--weight", "125", "--count", "1", "--fault", "crlf,empty"}
                                           << QByteArray("\r\n\x02" "012001250000000\r\n");
    QTest::newRow("truncated") << QStringList{"--weight", "125", "--count", "1", "--fault", "truncated"}
                               << QByteArray("\x02" "01200125000\r");
    // These expected bytes include values above 0x7F, so the data and the comparison work on raw
    // bytes, not text.
    QTest::newRow("P03_Z with parity") << QStringList{"--model", "1", "--weight", "125", "--count", "1"}
                                       << QByteArray("\x02" "00\xb1\xb2" "50000000\r");
    QTest::newRow("P03_Z status first") << QStringList{"--model", "1", "--weight", "125", "--count", "1", "--z-layout",
                                                       "status-first"}
                                        << QByteArray("\x02" "0\xb1\xb2" "00\xb1\xb2" "50000\r");
    // Model 3 frames have no STX or CR: each begins with '=' and the two frames follow each other
    // directly.
    QTest::newRow("reversed 125") << QStringList{"--model", "3", "--weight", "125", "--count", "2"}
                                  << QByteArray("=0.52100=0.52100");
    QTest::newRow("silent") << QStringList{"--weight", "125", "--count", "3", "--fault", "silent"} << QByteArray();
}

void TestScaleSimulator::frames()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, bytes);
    // The station end is opened before the simulator starts, and nothing is read until the
    // simulator has exited, so the frames wait in the port until the loop below collects them.
    ScalePty pty;
    QVERIFY2(pty.start(), qPrintable(pty.error()));
    QSerialPort station;
    station.setPortName(pty.stationEnd());
    QVERIFY(station.open(QIODevice::ReadOnly));

    QProcess sim;
    // The fixed --port and --rate go before each row's own arguments; because --count is set, the
    // simulator ends by itself once its frames are out.
    sim.start(QStringLiteral(BALVORA_SCALE_SIM), QStringList{"--port", pty.farEnd(), "--rate", "50"} + arguments);
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitCode(), 0);
    QByteArray received;
    // The simulator has ended after its frames: wait until they have all come through.
    QVERIFY(balvora::test::waitFor([&] {
        received += station.readAll();
        // For the silent row bytes is empty, so this passes at once and the comparison then
        // requires that nothing has arrived.
        return received.size() >= bytes.size();
    }));
    // Comparing hex dumps makes a failure show control and high bytes legibly; any extra bytes
    // also fail the comparison.
    QCOMPARE(received.toHex(' '), bytes.toHex(' '));
}

void TestScaleSimulator::badOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("complaint");
    QTest::newRow("no port") << QStringList{"--model", "0"} << "--port";
    QTest::newRow("model 4") << QStringList{"--port", "/dev/null", "--model", "4"} << "--model";
    QTest::newRow("weight with comma decimal") << QStringList{"--port", "/dev/null", "--weight", "25;4"} << "--weight";
    // At the default precision 125 goes out as the six digits 001250, so 200000 would need the
    // seven digits 2000000 and is refused.
    QTest::newRow("weight beyond 6 digits") << QStringList{"--port", "/dev/null", "--weight", "200000"} << "6 display digits";
    QTest::newRow("unknown fault") << QStringList{"--port", "/dev/null", "--fault", "smoke"} << "smoke";
    QTest::newRow("zero rate") << QStringList{"--port", "/dev/null", "--rate", "0"} << "--rate";
}

void TestScaleSimulator::badOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, complaint);
    QProcess sim;
    sim.start(QStringLiteral(BALVORA_SCALE_SIM), arguments);
    QVERIFY(sim.waitForFinished(10000));
    // Refused options give exit code 2, not the 0 of a finished run, and stderr must name the bad
    // option or value.
    QCOMPARE(sim.exitCode(), 2);
    const QString err = QString::fromLocal8Bit(sim.readAllStandardError());
    QVERIFY2(err.contains(complaint), qPrintable(err));
}

void TestScaleSimulator::helpListsOptions()
{
    QProcess sim;
    sim.start(QStringLiteral(BALVORA_SCALE_SIM), {"--help"});
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitCode(), 0);
    const QString help = QString::fromLocal8Bit(sim.readAllStandardOutput());
    // The fault names partial and silent must appear too, so the help documents the --fault values
    // as well as the options.
    for (const char *option : {"--port", "--model", "--weight", "--precisao", "--rate", "--hold", "--count", "--fault",
                               "--fault-every", "--status", "--z-layout", "--verbose", "partial", "silent"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
}

// Nobody reads the station's end (its port closed), so the PTY pair fills up and the simulator's
// writes would block. A serial line drops such frames: the simulator goes on, and once the
// station's port is open again it reads fresh frames.
void TestScaleSimulator::keepsGoingThroughAFullLine()
{
    ScalePty pty;
    QVERIFY2(pty.start(), qPrintable(pty.error()));
    QProcess sim;
    sim.start(QStringLiteral(BALVORA_SCALE_SIM), {"--port", pty.farEnd(), "--model", "0", "--weight", "25", "--rate", "1000"});
    QVERIFY(sim.waitForStarted(5000));
    // With no --count the simulator runs until killed; the guard kills it on every way out of the
    // test, including a failed check.
    auto stopSim = qScopeGuard([&] {
        sim.kill();
        sim.waitForFinished(5000);
    });
    QByteArray said;
    // Stderr is gathered across calls. The lambda also returns true once the process has stopped,
    // so a crash ends the wait early and the running check below reports it with the gathered
    // output.
    const auto hasSaid = [&](const char *text) {
        said += sim.readAllStandardError();
        return said.contains(text) || sim.state() == QProcess::NotRunning;
    };
    // About 150 kB fill the two PTYs and socat between them: some seconds at 17 kB/s.
    QVERIFY2(balvora::test::waitFor([&] { return hasSaid("dropping frames"); }, 120000), said.constData());
    QVERIFY2(sim.state() == QProcess::Running, said.constData());
    // A full line must not count as a lost port: the simulator has to keep its port open and only
    // skip frames.
    QVERIFY2(!said.contains("port lost"), said.constData());

    QSerialPort station;
    station.setPortName(pty.stationEnd());
    QVERIFY(station.open(QIODevice::ReadOnly));
    QByteArray received;
    QVERIFY2(balvora::test::waitFor([&] {
        received += station.readAll();
        // Only the last 4096 bytes are kept, because the drained backlog's content is never
        // checked.
        if (received.size() > 4096)
            received = received.right(4096);
        return hasSaid("frames dropped");
    }, 60000), said.constData());
    QVERIFY2(sim.state() == QProcess::Running, said.constData());
    // Frames keep coming after the backlog.
    received.clear();
    QVERIFY(balvora::test::waitFor([&] {
        received += station.readAll();
        // Only a whole frame for weight 25 shows that the stream resumed on a frame boundary.
        return received.contains("\x02" "012000250000000\r");
    }, 20000));
}

// With --motion 2 the first two frames of each weight carry the motion flag (status word B bit 3,
// '1' becoming '9'), the others not.
void TestScaleSimulator::motionFlagAfterEachChange()
{
    ScalePty pty;
    QVERIFY2(pty.start(), qPrintable(pty.error()));
    QSerialPort station;
    station.setPortName(pty.stationEnd());
    QVERIFY(station.open(QIODevice::ReadOnly));
    QProcess sim;
    // --hold 3 gives each weight three frames and --count 6 covers each weight once, so frames
    // one, two, four and five carry the flag.
    sim.start(QStringLiteral(BALVORA_SCALE_SIM), {"--port", pty.farEnd(), "--rate", "50", "--weight", "25,40", "--hold", "3",
                                                  "--motion", "2", "--count", "6"});
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitCode(), 0);
    const QByteArray bytes("\x02" "092000250000000\r\x02" "092000250000000\r\x02" "012000250000000\r"
                           "\x02" "092000400000000\r\x02" "092000400000000\r\x02" "012000400000000\r");
    QByteArray received;
    QVERIFY(balvora::test::waitFor([&] {
        received += station.readAll();
        return received.size() >= bytes.size();
    }));
    QCOMPARE(received, bytes);
}

QTEST_GUILESS_MAIN(TestScaleSimulator)
#include "tst_scalesim.moc"
