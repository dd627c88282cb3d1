// The scale reading end to end: a real socat PTY pair, the scale simulator or exact bytes written
// into its other end, our Indicador library for model 2, and the messages the operator sees.
#include "devices/indicatorlibrary.h"
#include "devices/scalereader.h"
#include "devices/scalesettings.h"
#include "support/scripteddialogs.h"
#include "support/teststation.h"

#include "support/scalepty.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace balvora;
using balvora::test::ScalePty;
using balvora::test::ScriptedDialogs;

namespace {

const QByteArray Frame125("\x02" "012001250000000\r");
const QByteArray Frame200("\x02" "012002000000000\r");
// A path that cannot exist, so opening it always fails.
const QString MissingPort = QStringLiteral("/nonexistent/balvora-scale");

// Shorter cycles than a station's keep the suite quick; the paths are the same.
ScaleReaderOptions quick(ScaleReaderOptions options)
{
    // Only the two cycle lengths change, to 300 ms; every other option comes from the preset
    // passed in.
    options.p03CycleMs = 300;
    options.otherCycleMs = 300;
    return options;
}

// Builds reader settings with P03_Z as a callback returning the given value; cycles is how many
// read cycles a press runs, 3 unless given.
ScaleSettings settingsFor(int model, const QString &port, int precisao, bool p03z = false, int cycles = 3)
{
    ScaleSettings s;
    s.model = model;
    s.portName = port;
    s.precisao = precisao;
    s.cycles = cycles;
    // The bool is captured by value, so the callback stays valid after the caller's variable is
    // gone.
    s.p03z = [p03z] { return p03z; };
    return s;
}

QString libraryPath()
{
    return QStringLiteral(BALVORA_INDICADOR_LIB);
}

// A weighing screen's reader on a PTY whose far end the test writes exact bytes into.
struct ExactLine
{
    ScalePty pty;
    QSerialPort writer;
    ScriptedDialogs dialogs;
    // Declared before reader, which is built from it, so it is constructed first and destroyed
    // after the reader.
    IndicatorLibrary library{libraryPath()};
    ScaleReader reader{library, quick(ScaleReaderOptions::weighingScreen())};

    // False with the reason in error().
    bool open() { return pty.start() && pty.openWriter(writer); }
    // The PTY's error when it has one, else the writer's.
    QString error() const { return pty.error().isEmpty() ? writer.errorString() : pty.error(); }
};

} // namespace

class TestScaleReader : public QObject
{
    Q_OBJECT

private slots:
    void withSimulator_data();
    void withSimulator();
    void exactBytes_data();
    void exactBytes();
    void partialLineCompletedByNextPress();
    void zBrokenWindowKeepsTheLastGoodLine();
    void linesQueuedWhileClosedAreNoReading();
    void noCyclesReadNothing();
    void eventsRunDuringCycles();
    void manualWeighingNeverOpensPort();
    void unopenablePort_data();
    void unopenablePort();
    void libraryTextWithoutTerminator();
    void portVanishesMidRead_data();
    void portVanishesMidRead();
    void settingsFromConfiguration_data();
    void settingsFromConfiguration();
    void invalidSettingReadsNothing();
};

void TestScaleReader::withSimulator_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<int>("precisao");
    QTest::addColumn<bool>("p03z");
    QTest::addColumn<double>("expected");   // -1: the weight field stays empty
    QTest::addColumn<QString>("message");   // a text the operator must see; empty: no dialog at all

    // Model 0 sending 125 with Precisao 2; the fault rows append a --fault option to these
    // arguments.
    const QStringList p03{"--model", "0", "--weight", "125", "--precisao", "2", "--rate", "20"};
    QTest::newRow("P03 001250, Precisao 2 gives 125") << 0 << p03 << 2 << false << 125.0 << "";
    QTest::newRow("P03 001250, Precisao 0 gives 12500")
        << 0 << QStringList{"--model", "0", "--weight", "12500", "--precisao", "0", "--rate", "20"} << 0 << false
        << 12500.0 << "";
    QTest::newRow("P03 CR LF ends") << 0 << p03 + QStringList{"--fault", "crlf"} << 2 << false << 125.0 << "";
    QTest::newRow("P03 empty lines") << 0 << p03 + QStringList{"--fault", "empty"} << 2 << false << 125.0 << "";
    QTest::newRow("P03 partial lines") << 0 << p03 + QStringList{"--fault", "partial"} << 2 << false << 125.0 << "";
    QTest::newRow("P03 noise on every other frame")
        << 0 << p03 + QStringList{"--fault", "noise", "--fault-every", "2"} << 2 << false << 125.0 << "";
    // On P03 broken frames are rejected silently: no weight and no dialog.
    QTest::newRow("P03 truncated frames") << 0 << p03 + QStringList{"--fault", "truncated"} << 2 << false << -1.0 << "";
    QTest::newRow("P03 over-long frames") << 0 << p03 + QStringList{"--fault", "overlong"} << 2 << false << -1.0 << "";
    QTest::newRow("P03 binary frames") << 0 << p03 + QStringList{"--fault", "binary"} << 2 << false << -1.0 << "";
    QTest::newRow("P03 garbage lines") << 0 << p03 + QStringList{"--fault", "garbage"} << 2 << false << -1.0 << "";
    QTest::newRow("P03 silent indicator") << 0 << p03 + QStringList{"--fault", "silent"} << 2 << false << -1.0 << "";

    const QStringList z{"--model", "1", "--weight", "125", "--precisao", "2", "--rate", "20"};
    QTest::newRow("P03_Z parity digits") << 1 << z << 2 << true << 125.0 << "";
    QTest::newRow("P03_Z noise bytes") << 1 << z + QStringList{"--fault", "noise"} << 2 << true << 125.0 << "";
    QTest::newRow("P03_Z status first, P03_Z false")
        << 1 << z + QStringList{"--z-layout", "status-first"} << 2 << false << 125.0 << "";
    // Precisao 9 has no factor; on P03_Z this becomes a weighing error shown to the operator.
    QTest::newRow("P03_Z unparsable weight") << 1 << z << 9 << true << -1.0 << ScaleMessages::WeighingError;
    QTest::newRow("P03_Z silent indicator") << 1 << z + QStringList{"--fault", "silent"} << 2 << true << -1.0 << "";

    const QStringList reversed{"--model", "3", "--weight", "125", "--rate", "20"};
    QTest::newRow("reversed =0.52100 gives 125") << 3 << reversed << 2 << false << 125.0 << "";
    // Reversed frames carry their own decimal point, so Precisao 9, which has no factor, still
    // gives 25.4.
    QTest::newRow("reversed 25.4, any Precisao")
        << 3 << QStringList{"--model", "3", "--weight", "25.4", "--rate", "20"} << 9 << false << 25.4 << "";
    QTest::newRow("reversed garbage") << 3 << reversed + QStringList{"--fault", "garbage"} << 2 << false << -1.0
                                      << ScaleMessages::InvalidReading.arg("ABCDEFGH");
    QTest::newRow("reversed truncated frames") << 3 << reversed + QStringList{"--fault", "truncated"} << 2 << false
                                               << -1.0 << ScaleMessages::InvalidReading.arg("=0.5=0.5");
    QTest::newRow("reversed silent indicator") << 3 << reversed + QStringList{"--fault", "silent"} << 2 << false
                                               << -1.0 << "";

    const QStringList library{"--model", "2", "--weight", "125"};
    QTest::newRow("library 125") << 2 << library << 2 << false << 125.0 << "";
    QTest::newRow("library garbage") << 2 << library + QStringList{"--fault", "garbage"} << 2 << false << -1.0
                                     << ScaleMessages::InvalidReading.arg("peso?");
    // Model 2 reads through the library; a reply with no line end, and no reply at all, are
    // invalid readings of empty text.
    QTest::newRow("library reply without line end") << 2 << library + QStringList{"--fault", "noterm"} << 2 << false
                                                     << -1.0 << ScaleMessages::InvalidReading.arg("");
    QTest::newRow("library silent indicator") << 2 << library + QStringList{"--fault", "silent"} << 2 << false << -1.0
                                              << ScaleMessages::InvalidReading.arg("");
}

void TestScaleReader::withSimulator()
{
    QFETCH(int, model);
    QFETCH(QStringList, simArgs);
    QFETCH(int, precisao);
    QFETCH(bool, p03z);
    QFETCH(double, expected);
    QFETCH(QString, message);

    ScalePty pty;
    QVERIFY2(pty.start(), qPrintable(pty.error()));
    QVERIFY2(pty.startSimulator(simArgs), qPrintable(pty.error()));

    ScriptedDialogs dialogs;
    IndicatorLibrary library(libraryPath());
    ScaleReader reader(library, quick(ScaleReaderOptions::weighingScreen()));
    // Records each weight the reader emits as it decodes it during the press.
    QSignalSpy decoded(&reader, &ScaleReader::weightDecoded);
    // The reading carries its messages; they reach the dialogs only through tell below.
    const ScaleReading reading = reader.press(settingsFor(model, pty.stationEnd(), precisao, p03z));
    dialogs.tell(reading.messages);   // as the screen that pressed does

    QVERIFY(reading.portOpened);
    if (expected < 0) {
        // On failure the unexpected weight is printed with it.
        QVERIFY2(!reading.weight, qPrintable(QString::number(reading.weight.value_or(0))));
        QCOMPARE(decoded.count(), 0);
    } else {
        QVERIFY(reading.weight);
        QCOMPARE(*reading.weight, expected);
        QVERIFY(decoded.count() >= 1);
    }
    if (message.isEmpty())
        QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join('|')));
    else
        QVERIFY2(dialogs.texts().contains(message), qPrintable(dialogs.texts().join('|')));
    // The port is closed again once the press has returned.
    QVERIFY(!reader.isPortOpen());
}

void TestScaleReader::exactBytes_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("precisao");
    QTest::addColumn<QList<double>>("decoded");

    QTest::newRow("P03 001250 Precisao 2") << 0 << Frame125 << 2 << QList<double>{125.0};
    // Both weights are emitted in order, and the reading keeps the last one, 200.
    QTest::newRow("two lines in one cycle: the second counts") << 0 << Frame125 + Frame200 << 2
                                                               << QList<double>{125.0, 200.0};
    QTest::newRow("P03 over-long line") << 0 << QByteArray("\x02" "0120012500000009999999\r") << 2 << QList<double>{};
    QTest::newRow("P03 truncated line") << 0 << QByteArray("\x02" "0120012\r") << 2 << QList<double>{};
    // Binary and escape bytes ended by CR LF are rejected lines: no weight and no dialog.
    QTest::newRow("P03 binary") << 0 << QByteArray("\x00\xff\xfe\x80\x01\x02\x03\x7f\x9b\x1b[2J\r\n", 15) << 2
                                << QList<double>{};
    QTest::newRow("P03_Z parity line") << 1 << QByteArray("\x02" "00\xb1\xb2" "50000000\r") << 2
                                       << QList<double>{125.0};
    QTest::newRow("reversed =0.52100") << 3 << QByteArray("=0.52100") << 2 << QList<double>{125.0};
}

void TestScaleReader::exactBytes()
{
    QFETCH(int, model);
    QFETCH(QByteArray, bytes);
    QFETCH(int, precisao);
    QFETCH(QList<double>, decoded);

    ExactLine line;
    QVERIFY2(line.open(), qPrintable(line.error()));
    ScalePty &pty = line.pty;
    QSerialPort &writer = line.writer;
    ScriptedDialogs &dialogs = line.dialogs;
    ScaleReader &reader = line.reader;
    QList<double> seen;
    connect(&reader, &ScaleReader::weightDecoded, this, [&](double w) { seen.append(w); });
    // Written once the press has opened the port, during the first cycle.
    QTimer::singleShot(50, this, [&] { writer.write(bytes); });
    // P03_Z is passed as true in every row; only the P03_Z row uses it.
    const ScaleReading reading = reader.press(settingsFor(model, pty.stationEnd(), precisao, true));
    dialogs.tell(reading.messages);   // as the screen that pressed does

    QCOMPARE(seen, decoded);
    QCOMPARE(reading.weight.has_value(), !decoded.isEmpty());
    if (!decoded.isEmpty())
        QCOMPARE(*reading.weight, decoded.last());
    // bytesReceived counts every byte read, those of rejected lines too.
    QCOMPARE(reading.bytesReceived, bytes.size());
    QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join('|')));
}

void TestScaleReader::partialLineCompletedByNextPress()
{
    ExactLine line;
    QVERIFY2(line.open(), qPrintable(line.error()));
    QSerialPort &writer = line.writer;
    ScaleReader &reader = line.reader;
    const ScaleSettings settings = settingsFor(ScaleModelP03, line.pty.stationEnd(), 2);

    QTimer::singleShot(50, this, [&] { writer.write("\x02" "012001"); });
    // The half line gives no weight and stays in the reader's decoder after the press ends.
    QVERIFY(!reader.press(settings).weight);
    QCOMPARE(reader.decoder().pending(), QByteArray("\x02" "012001"));

    // The next press receives the rest, which completes the line to 001250, that is 125.
    QTimer::singleShot(50, this, [&] { writer.write("250000000\r"); });
    const ScaleReading second = reader.press(settings);
    QVERIFY(second.weight);
    QCOMPARE(*second.weight, 125.0);
}

void TestScaleReader::zBrokenWindowKeepsTheLastGoodLine()
{
    ExactLine line;
    QVERIFY2(line.open(), qPrintable(line.error()));
    QSerialPort &writer = line.writer;
    ScaleReader &reader = line.reader;
    const ScaleSettings settings = settingsFor(ScaleModelP03Z, line.pty.stationEnd(), 2, true);
    const QByteArray good("\x02" "00\xb1\xb2" "50000000\r");
    const QByteArray broken("\x02" "00\xb1");

    // A good line in the first cycle; the broken window is written once it has been decoded, so
    // it arrives in a later cycle of the same press.
    QList<double> seen;
    // Writing the broken window from this slot makes it arrive only after the good line was
    // decoded, so in a later cycle of the same press.
    connect(&reader, &ScaleReader::weightDecoded, this, [&](double w) {
        seen.append(w);
        writer.write(broken);
    });
    QTimer::singleShot(50, this, [&] { writer.write(good); });
    const ScaleReading first = reader.press(settings);
    line.dialogs.tell(first.messages);   // as the screen that pressed does
    QCOMPARE(seen, QList<double>{125.0});
    // Both writes were read in this press, yet the broken window leaves the weight at 125.
    QCOMPARE(first.bytesReceived, good.size() + broken.size());
    QVERIFY(first.weight);
    QCOMPARE(*first.weight, 125.0);

    // A press of broken windows alone has no weight: the last one belonged to the press before.
    disconnect(&reader, &ScaleReader::weightDecoded, this, nullptr);
    QTimer::singleShot(50, this, [&] { writer.write(broken); });
    const ScaleReading second = reader.press(settings);
    line.dialogs.tell(second.messages);   // as the screen that pressed does
    QCOMPARE(second.bytesReceived, broken.size());
    // A press that decodes no good line gives no weight, even though the press before it saw 125.
    QVERIFY(!second.weight);
    QVERIFY2(line.dialogs.texts().isEmpty(), qPrintable(line.dialogs.texts().join('|')));
}

void TestScaleReader::linesQueuedWhileClosedAreNoReading()
{
    ScalePty pty;
    QVERIFY2(pty.start(), qPrintable(pty.error()));
    QSerialPort writer;
    QVERIFY(pty.openWriter(writer));

    // Hold the station's end open without reading, so the frames queue there as they would in a
    // closed port, and wait until they have arrived.
    const QByteArray path = QFile::encodeName(pty.stationEnd());
    // Opened without becoming the controlling terminal and without blocking; the descriptor only
    // holds the end open and serves FIONREAD.
    const int probe = ::open(path.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    QVERIFY(probe >= 0);
    writer.write(Frame125 + Frame200);
    QVERIFY(writer.waitForBytesWritten(2000));
    int queued = 0;
    // FIONREAD gives the bytes waiting on the station end; this waits until both frames, 2 × 17
    // bytes, are queued.
    QVERIFY(test::waitFor([&] { return ::ioctl(probe, FIONREAD, &queued) == 0 && queued == 2 * Frame125.size(); }));

    IndicatorLibrary library(libraryPath());
    ScaleReader reader(library, quick(ScaleReaderOptions::weighingScreen()));
    // The press opens the end while the frames wait there, counts none of them and gives no
    // weight.
    const ScaleReading reading = reader.press(settingsFor(ScaleModelP03, pty.stationEnd(), 2));
    ::close(probe);

    QVERIFY(reading.portOpened);
    QVERIFY(!reading.weight);
    QCOMPARE(reading.bytesReceived, 0);
}

void TestScaleReader::noCyclesReadNothing()
{
    ScalePty pty;
    QVERIFY2(pty.start(), qPrintable(pty.error()));
    QVERIFY2(pty.startSimulator({"--model", "0", "--weight", "125", "--rate", "50"}), qPrintable(pty.error()));
    ScriptedDialogs dialogs;
    IndicatorLibrary library(libraryPath());
    ScaleReader reader(library, ScaleReaderOptions::weighingScreen());
    // With 0 cycles the port is opened while the simulator sends, yet no byte is counted and there
    // is no weight or dialog.
    const ScaleReading reading = reader.press(settingsFor(ScaleModelP03, pty.stationEnd(), 2, false, 0));
    dialogs.tell(reading.messages);   // as the screen that pressed does
    QVERIFY(reading.portOpened);
    QVERIFY(!reading.weight);
    QCOMPARE(reading.bytesReceived, 0);
    QVERIFY(dialogs.texts().isEmpty());
}

void TestScaleReader::eventsRunDuringCycles()
{
    // The cycles wait in an event loop, not in a sleep: timers (and so painting) go on meanwhile.
    ScalePty pty;
    QVERIFY2(pty.start(), qPrintable(pty.error()));
    IndicatorLibrary library(libraryPath());
    ScaleReader reader(library, quick(ScaleReaderOptions::weighingScreen()));
    bool pressing = false;
    int ticksWhilePressing = 0;
    QTimer ticker;
    // Ticks count only while press runs, so a positive count shows the 10 ms timer fired during
    // the cycles.
    connect(&ticker, &QTimer::timeout, this, [&] { ticksWhilePressing += pressing ? 1 : 0; });
    ticker.start(10);
    pressing = true;
    // No simulator is started, so the station end stays silent through both cycles.
    reader.press(settingsFor(ScaleModelP03, pty.stationEnd(), 2, false, 2));
    pressing = false;
    QVERIFY(ticksWhilePressing > 0);
}

void TestScaleReader::manualWeighingNeverOpensPort()
{
    ScalePty pty;
    QVERIFY2(pty.start(), qPrintable(pty.error()));
    QVERIFY2(pty.startSimulator({"--model", "0", "--weight", "125", "--rate", "50"}), qPrintable(pty.error()));
    ScriptedDialogs dialogs;
    IndicatorLibrary library(libraryPath());
    ScaleReader reader(library, quick(ScaleReaderOptions::weighingScreen()));
    ScaleSettings settings = settingsFor(ScaleModelP03, pty.stationEnd(), 2, false, 1);
    // With tipoPesagem 1 the press returns without opening the port, although the simulator is
    // sending.
    settings.tipoPesagem = 1;
    const ScaleReading reading = reader.press(settings);
    dialogs.tell(reading.messages);   // as the screen that pressed does
    QVERIFY(!reading.portOpened);
    QVERIFY(!reading.weight);
    QCOMPARE(reading.bytesReceived, 0);
    QVERIFY(dialogs.texts().isEmpty());
}

void TestScaleReader::unopenablePort_data()
{
    QTest::addColumn<bool>("settingsTest");
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("message");     // exact text, or the start of it when `contains` is set
    QTest::addColumn<QString>("contains");

    // On the weighing screen, models 0, 1 and 3 show PortNotIdentified; the settings test and
    // model 2 show PortNotIdentifiedBreak.
    QTest::newRow("weighing screen, P03") << false << 0 << libraryPath() << ScaleMessages::PortNotIdentified << "";
    QTest::newRow("weighing screen, P03_Z") << false << 1 << libraryPath() << ScaleMessages::PortNotIdentified << "";
    QTest::newRow("weighing screen, reversed") << false << 3 << libraryPath() << ScaleMessages::PortNotIdentified << "";
    QTest::newRow("settings test, P03") << true << 0 << libraryPath() << ScaleMessages::PortNotIdentifiedBreak << "";
    QTest::newRow("library, port missing") << false << 2 << libraryPath() << ScaleMessages::PortNotIdentifiedBreak
                                           << "";
    // A library that cannot be loaded, or one without getPeso, gives a message that starts with
    // the fixed text and names the file or the symbol.
    QTest::newRow("library file missing") << false << 2 << QStringLiteral("/nonexistent/libIndicador.so")
                                          << QStringLiteral("Indicador indisponível: ") << "/nonexistent/libIndicador.so";
    QTest::newRow("library without getPeso") << true << 2 << QStringLiteral(BALVORA_INDICADOR_NO_GETPESO_LIB)
                                             << QStringLiteral("Indicador indisponível: ") << "getPeso";
}

void TestScaleReader::unopenablePort()
{
    QFETCH(bool, settingsTest);
    QFETCH(int, model);
    QFETCH(QString, library);
    QFETCH(QString, message);
    QFETCH(QString, contains);

    ScriptedDialogs dialogs;
    IndicatorLibrary indicator(library);
    ScaleReader reader(indicator,
                       quick(settingsTest ? ScaleReaderOptions::settingsTest() : ScaleReaderOptions::weighingScreen()));
    QSignalSpy decoded(&reader, &ScaleReader::weightDecoded);
    // Two cycles on a port that cannot be opened: no weight, no signal and exactly one dialog.
    const ScaleReading reading = reader.press(settingsFor(model, MissingPort, 2, false, 2));
    dialogs.tell(reading.messages);   // as the screen that pressed does

    QVERIFY(!reading.portOpened);
    QVERIFY(!reading.weight);
    QCOMPARE(decoded.count(), 0);
    QCOMPARE(dialogs.shown().size(), 1);
    const QString shown = dialogs.shown().first().text;
    if (contains.isEmpty()) {
        QCOMPARE(shown, message);
        // The reading's failure text names the port that could not be opened.
        QVERIFY(reading.failure.contains(MissingPort));
    } else {
        QVERIFY2(shown.startsWith(message) && shown.contains(contains), qPrintable(shown));
    }
}

void TestScaleReader::libraryTextWithoutTerminator()
{
    ScalePty pty;
    QVERIFY2(pty.start(), qPrintable(pty.error()));
    ScriptedDialogs dialogs;
    // A library whose reply has no terminator: the port opens, but the reply gives one dialog and
    // no weight.
    IndicatorLibrary library(QStringLiteral(BALVORA_INDICADOR_UNTERMINATED_LIB));
    ScaleReader reader(library, quick(ScaleReaderOptions::weighingScreen()));
    const ScaleReading reading = reader.press(settingsFor(ScaleModelLibrary, pty.stationEnd(), 2));
    dialogs.tell(reading.messages);   // as the screen that pressed does
    QVERIFY(reading.portOpened);
    QVERIFY(!reading.weight);
    QCOMPARE(dialogs.shown().size(), 1);
    QVERIFY2(dialogs.texts().first().contains(QStringLiteral("sem terminação")), qPrintable(dialogs.texts().first()));
}

void TestScaleReader::portVanishesMidRead_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QStringList>("simArgs");
    QTest::newRow("P03") << 0 << QStringList{"--model", "0", "--weight", "125", "--rate", "20"};
    QTest::newRow("library") << 2 << QStringList{"--model", "2", "--weight", "125"};
}

void TestScaleReader::portVanishesMidRead()
{
    QFETCH(int, model);
    QFETCH(QStringList, simArgs);
    ScalePty pty;
    QVERIFY2(pty.start(), qPrintable(pty.error()));
    QVERIFY2(pty.startSimulator(simArgs), qPrintable(pty.error()));
    ScriptedDialogs dialogs;
    IndicatorLibrary library(libraryPath());
    ScaleReader reader(library, quick(ScaleReaderOptions::weighingScreen()));
    QList<double> seen;
    // The PTY is killed on the first weight, so the port vanishes with most of the 20 cycles still
    // to run.
    connect(&reader, &ScaleReader::weightDecoded, this, [&](double w) {
        seen.append(w);
        if (seen.size() == 1)
            pty.kill();   // the cable goes the moment a weight has come through
    });
    const ScaleReading reading = reader.press(settingsFor(model, pty.stationEnd(), 2, false, 20));
    dialogs.tell(reading.messages);   // as the screen that pressed does

    QVERIFY(!seen.isEmpty());
    // Every weight decoded before the loss must be the simulator's 125.
    for (const double w : seen)
        QCOMPARE(w, 125.0);
    // The loss reaches the operator as PortLost naming the port, and failure names it as well.
    QVERIFY2(dialogs.texts().contains(ScaleMessages::PortLost.arg(pty.stationEnd())),
             qPrintable(dialogs.texts().join('|')));
    QVERIFY(reading.failure.contains(pty.stationEnd()));
    QVERIFY(!reader.isPortOpen());
}

void TestScaleReader::settingsFromConfiguration_data()
{
    QTest::addColumn<bool>("p03z");
    QTest::addColumn<double>("expected");
    // The Z simulator sends the weight digits first: only P03_Z true reads them where they are.
    QTest::newRow("P03_Z true") << true << 125.0;
    QTest::newRow("P03_Z false") << false << 25000.0;
}

void TestScaleReader::settingsFromConfiguration()
{
    QFETCH(bool, p03z);
    QFETCH(double, expected);
    ScalePty pty;
    QVERIFY2(pty.start(), qPrintable(pty.error()));
    QVERIFY2(pty.startSimulator({"--model", "1", "--weight", "125", "--rate", "20"}), qPrintable(pty.error()));

    test::TestStation station;
    StationConfig &config = station.config;
    ScriptedDialogs &dialogs = station.dialogs;
    // Writes the BALANCA keys fromConfig reads: the port, model 1, Precisao 2, two readings and
    // P03_Z.
    QVERIFY(config.writeString("BALANCA", "PortName", pty.stationEnd()));
    QVERIFY(config.writeInteger("BALANCA", "Modelo_Balanca", 1));
    QVERIFY(config.writeInteger("BALANCA", "Precisao", 2));
    QVERIFY(config.writeInteger("BALANCA", "Num_Leitura", 2));
    QVERIFY(config.writeBool("BALANCA", "P03_Z", p03z));

    // The weighing screen's fallbacks fill every key not written; tipoPesagem comes out 0, so the
    // port is read.
    const ScaleSettings settings = ScaleSettings::fromConfig(config, ScaleSettings::weighingScreenFallbacks());
    QCOMPARE(settings.portName, pty.stationEnd());
    QCOMPARE(settings.model, 1);
    QCOMPARE(settings.cycles, 2);
    QCOMPARE(settings.tipoPesagem, 0);

    IndicatorLibrary library(libraryPath());
    ScaleReader reader(library, quick(ScaleReaderOptions::weighingScreen()));
    const ScaleReading reading = reader.press(settings);
    dialogs.tell(reading.messages);   // as the screen that pressed does
    QVERIFY(reading.weight);
    // With P03_Z false the digits from the fourth on, 250000, times 0,1 give 25000.
    QCOMPARE(*reading.weight, expected);
    QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join('|')));
}

// "Pesar" with Precisao 2,0: formerly the factor of Precisao 0, every weight times 100; now no
// port is opened, no weight is given, and the operator reads which key of which file is wrong.
void TestScaleReader::invalidSettingReadsNothing()
{
    ScalePty pty;
    QVERIFY2(pty.start(), qPrintable(pty.error()));
    QVERIFY2(pty.startSimulator({"--model", "0", "--weight", "125", "--precisao", "2", "--rate", "20"}), qPrintable(pty.error()));
    ScriptedDialogs dialogs;
    // The log and the configuration are both built on the PTY's folder.
    AuditLog log(pty.folder(), dialogs);
    StationConfig config(pty.folder(), dialogs, log);
    QVERIFY(config.writeString("BALANCA", "PortName", pty.stationEnd()));
    // Precisao is written as text with a decimal comma, not as an integer.
    QVERIFY(config.writeString("BALANCA", "Precisao", "2,0"));

    const ScaleSettings settings = ScaleSettings::fromConfig(config, ScaleSettings::weighingScreenFallbacks());
    // fromConfig marks the settings as refused instead of choosing a factor.
    QVERIFY(settings.refusal);
    IndicatorLibrary library(libraryPath());
    ScaleReader reader(library, quick(ScaleReaderOptions::weighingScreen()));
    const ScaleReading reading = reader.press(settings);
    dialogs.tell(reading.messages);   // as the screen that pressed does
    QVERIFY(!reading.weight);
    QVERIFY(!reading.portOpened);
    QCOMPARE(reading.bytesReceived, 0);
    QCOMPARE(dialogs.shown().size(), 1);
    // The single dialog is of kind 'E'.
    QCOMPARE(dialogs.shown().first().kind, QChar(u'E'));
    QVERIFY2(dialogs.texts().first().contains(QStringLiteral("chave Precisao, valor \"2,0\"")), qPrintable(dialogs.texts().first()));
}

QTEST_GUILESS_MAIN(TestScaleReader)
#include "tst_scalereader.moc"
