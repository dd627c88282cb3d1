// Scale reading benchmark. Prints ratios, never judges:
//  - frame decoding throughput of each reading path against the line's physical limit
//    (4800 baud, 10 bits a byte: 480 bytes/s);
//  - the time from "Pesar" to a weight with the default 3 read cycles, through a socat PTY and the
//    scale simulator, against the bare cycle waits measured in the same run.
#include "devices/indicatorlibrary.h"
#include "devices/scaledecoder.h"
#include "devices/scalereader.h"
#include "devices/scalesettings.h"
#include "foundation/dialogs.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace balvora;

namespace {

// 4800 baud at 10 bits a byte on the wire gives 480 bytes a second; each throughput figure is
// divided by this to print how many times faster than the line a decoder runs.
constexpr double LineBytesPerSecond = 4800.0 / 10.0;

// Stands in for the operator: every message goes to stderr and mensagem answers false, so a press
// never waits for anyone.
class QuietDialogs : public Dialogs
{
public:
    bool mensagem(const QString &text, QChar, const QList<int> &) override
    {
        std::fprintf(stderr, "  dialog: %s\n", qPrintable(text));
        return false;
    }
    void systemMessage(const QString &, const QString &text, SystemIcon) override
    {
        std::fprintf(stderr, "  system message: %s\n", qPrintable(text));
    }
};

// Takes the list by value, so sorting leaves the caller's list untouched; for an even count it
// returns the upper middle, e.g. {10, 40, 12, 11} sorts to {10, 11, 12, 40} and gives 12.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Bytes decoded per second by `decode`, fed `chunk` again and again for about half a second.
double throughput(const QByteArray &chunk, const std::function<int(const QByteArray &)> &decode, int *weights)
{
    // The clock is read once per batch of 100 decode calls, so the loop overshoots 500 ms by up to
    // one batch; the rate divides by the real elapsed time, which keeps the figure honest.
    QElapsedTimer timer;
    timer.start();
    qint64 bytes = 0;
    int found = 0;
    while (timer.elapsed() < 500) {
        for (int i = 0; i < 100; ++i) {
            found += decode(chunk);
            bytes += chunk.size();
        }
    }
    *weights = found;
    return bytes / (timer.nsecsElapsed() / 1e9);
}

void printThroughput(const char *path, const QByteArray &chunk, const std::function<int(const QByteArray &)> &decode)
{
    int weights = 0;
    const double rate = throughput(chunk, decode, &weights);
    // E.g. 960000 bytes/s prints as 2000 x the line.
    std::printf("%-34s %12.0f bytes/s  = %9.0f x the line (480 bytes/s)%s\n", path, rate, rate / LineBytesPerSecond,
                weights > 0 ? "" : "  [NO WEIGHT DECODED]");
}

// Checks the condition before the deadline, so it answers false only after a failed check past
// `ms`; it sleeps in 10 ms steps without running the event loop.
bool waitFor(const std::function<bool()> &condition, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

// Each cycle runs a local event loop that a single-shot timer quits, so the baseline carries event
// loop and timer cost rather than a bare sleep.
void waitBare(int cycles, int ms)
{
    for (int i = 0; i < cycles; ++i) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

// Returns how many models failed to start or to read 125.
int pressTimes(const QString &stationEnd, const QString &simEnd)
{
    struct Row
    {
        const char *name;
        int model;
        QStringList sim;
    };
    // The simulator's --model index follows the row order, 0 to 3.
    const QList<Row> rows{
        {"P03 (3 x 600 ms)", ScaleModelP03, {"--model", "0", "--weight", "125"}},
        {"P03_Z (3 x 500 ms)", ScaleModelP03Z, {"--model", "1", "--weight", "125"}},
        {"library (3 x 500 ms)", ScaleModelLibrary, {"--model", "2", "--weight", "125"}},
        {"reversed (3 x 500 ms)", ScaleModelReversed, {"--model", "3", "--weight", "125"}},
    };
    QuietDialogs dialogs;
    IndicatorLibrary library(QStringLiteral(BALVORA_INDICADOR_LIB));
    const ScaleReaderOptions options = ScaleReaderOptions::weighingScreen();
    int failures = 0;
    for (const Row &row : rows) {
        QProcess sim;
        // Reading stderr makes waitForReadyRead below wake on the simulator's error stream rather
        // than its stdout.
        sim.setReadChannel(QProcess::StandardError);
        sim.start(QStringLiteral(BALVORA_SCALE_SIM), QStringList{"--port", simEnd} + row.sim);
        // The simulator says so on its error stream once its port is open.
        if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000)) {
            std::printf("%-34s simulator did not start\n", row.name);
            ++failures;
            continue;
        }
        ScaleSettings settings;
        settings.model = row.model;
        settings.portName = stationEnd;
        settings.precisao = 2;
        settings.cycles = 3;
        settings.p03z = [] { return true; };
        ScaleReader reader(library, options);
        // P03 cycles use p03CycleMs and every other model otherCycleMs, as the row labels' 600 ms
        // and 500 ms say.
        const int cycleMs = row.model == ScaleModelP03 ? options.p03CycleMs : options.otherCycleMs;

        QList<double> presses;
        QList<double> bare;
        bool read = true;
        // Three presses per model, each followed by a bare wait of the same cycle count, so both
        // medians come from the same run.
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer timer;
            timer.start();
            const ScaleReading reading = reader.press(settings);
            presses.append(timer.nsecsElapsed() / 1e6);
            dialogs.tell(reading.messages);
            // Stays true only if every press returns exactly 125.0; one miss marks the row NO
            // WEIGHT.
            read = read && reading.weight && *reading.weight == 125.0;
            timer.restart();
            waitBare(settings.cycles, cycleMs);
            bare.append(timer.nsecsElapsed() / 1e6);
        }
        // The simulator is killed per row so the next model's simulator can open the same PTY end.
        sim.kill();
        sim.waitForFinished(5000);
        const double p = median(presses);
        const double b = median(bare);
        // E.g. press 1530 ms against bare 1500 ms prints ratio 1.020.
        std::printf("%-34s press %7.1f ms, bare cycle waits %7.1f ms: ratio %.3f, %s\n", row.name, p, b, p / b,
                    read ? "weight 125 read" : "NO WEIGHT");
        failures += read ? 0 : 1;
    }
    return failures;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);

    std::printf("Frame decoding throughput\n");
    QByteArray p03;
    // Each frame is 18 bytes, so the chunk is 64 x 18 = 1152 bytes.
    for (int i = 0; i < 64; ++i)
        p03 += "\x02" "012001250000000\r\n";
    ScaleDecoder decoder;
    const QString factor = precisaoFactorText(2);
    printThroughput("P03 frames (CR LF)", p03, [&](const QByteArray &c) { return int(decoder.feedP03(c, factor).weights.size()); });

    // What one 500 ms cycle of a Z indicator at 4800 baud delivers: about 240 bytes.
    QByteArray z;
    // Whole 14-byte frames are appended until the size reaches 240, so the chunk is 18 frames, 252
    // bytes; the 8-byte reversed frame below fills exactly 240.
    while (z.size() < 240)
        z += "\x02" "00\xb1\xb2" "50000000\r";
    const auto p03z = [] { return true; };
    printThroughput("P03_Z cycle of 240 bytes", z, [&](const QByteArray &c) { return int(decoder.feedZ(c, factor, p03z).weights.size()); });

    QByteArray reversed;
    while (reversed.size() < 240)
        reversed += "=0.52100";
    printThroughput("reversed cycle of 240 bytes", reversed, [](const QByteArray &c) { return int(ScaleDecoder::decodeReversed(c).weights.size()); });

    QByteArray garbage(4096, '\0');
    // A fixed formula, so every run decodes the same 4096 bytes.
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 7919) & 0xFF);
    // Adds 1 so this path never prints NO WEIGHT DECODED: finding no weight in garbage is the
    // expected outcome.
    printThroughput("P03 binary garbage", garbage, [&](const QByteArray &c) { return 1 + int(decoder.feedP03(c, factor).weights.size()); });

    std::printf("\nFrom \"Pesar\" to a weight, default 3 cycles, socat PTY and simulator\n");
    QTemporaryDir dir;
    // socat links two PTYs under these names in the temporary folder: the reader opens one end and
    // the simulator the other.
    const QString stationEnd = dir.filePath("scale");
    const QString simEnd = dir.filePath("scale-sim");
    QProcess socat;
    socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=%1").arg(stationEnd),
                                          QStringLiteral("pty,raw,echo=0,link=%1").arg(simEnd)});
    // A started process is not enough; the links exist only once socat has made its PTYs, so both
    // paths are waited for up to 5 s.
    if (!socat.waitForStarted(5000) || !waitFor([&] { return QFileInfo::exists(stationEnd) && QFileInfo::exists(simEnd); }, 5000)) {
        std::printf("socat did not start: the press timings are missing\n");
        return 1;
    }
    const int failures = pressTimes(stationEnd, simEnd);
    socat.kill();
    socat.waitForFinished(5000);
    // Exit status 1 when any model failed.
    return failures == 0 ? 0 : 1;
}
