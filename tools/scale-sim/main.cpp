// balvora-scale-sim: a weight indicator on a serial line, for the demo station and the tests.
// It writes the frames of the chosen model into one end of a PTY pair (the station reads the
// other end) at a steady rate, walking through a list of weights and committing the faults it is
// told to. Model 2 answers the requests of our "Indicador" library instead (tools/indicador).
#include "simframes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSerialPort>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Settings parsed from the command line. The defaults here are overwritten by parseOptions, which
// reads every value, including the parser's own defaults.
struct Options
{
    scalesim::FrameShape shape;
    QList<double> weights;
    int rate = 10;
    // Frames per weight. With weights 25,40 and hold 10, frames 0–9 carry 25, frames 10–19 carry
    // 40, and frame 20 starts over with 25.
    int hold = 10;
    // Zero means no end. Otherwise emitFrame stops after this many frames, or replies in model 2.
    qint64 count = 0;
    QSet<scalesim::Fault> faults;
    int faultEvery = 1;
    // Number of leading frames of each weight that carry the motion flag. A value of hold or more
    // flags every frame.
    int motion = 0;
    bool verbose = false;
};

// Drives the port from a single frame counter, m_sent. Model 2 sends a frame only in answer to a
// request line. The other models send on a timer. The counter chooses the weight, the frames that
// carry faults or motion, and when the run ends.
class Simulator : public QObject
{
public:
    Simulator(QSerialPort &port, Options options)
        : m_port(port)
        , m_options(std::move(options))
    {
        // In model 2 the timer is never started, so frames go out only from answerRequests.
        if (m_options.shape.model == 2) {
            connect(&m_port, &QSerialPort::readyRead, this, [this] { answerRequests(); });
        } else {
            connect(&m_timer, &QTimer::timeout, this, [this] { sendNext(); });
            m_timer.start(period());
        }
        // Only ResourceError is handled. The would-block case is recognised by comparing the
        // port's error text with the system text for EAGAIN. Any other resource error ends the
        // program with status 3.
        connect(&m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
            if (e != QSerialPort::ResourceError)
                return;
            // A line that would block is no lost port: a real indicator's frames are simply not
            // taken while nobody listens.
            if (m_port.errorString() == QString::fromLocal8Bit(std::strerror(EAGAIN))) {
                m_port.clearError();
                return;
            }
            std::fprintf(stderr, "balvora-scale-sim: port lost: %s\n", qPrintable(m_port.errorString()));
            QCoreApplication::exit(3);
        });
    }

private:
    // Timer period in ms, e.g. rate 10 gives 100 ms, rate 3 gives 333 ms, and rate 1000 gives 1
    // ms. The inner max keeps the division away from zero, and the outer max keeps the period at 1
    // ms or more.
    int period() const { return std::max(1, 1000 / std::max(1, m_options.rate)); }

    double currentWeight() const
    {
        const qint64 step = m_sent / std::max(1, m_options.hold);
        // parseOptions refuses an empty weight list, so the modulo never divides by zero.
        return m_options.weights.at(static_cast<int>(step % m_options.weights.size()));
    }

    QSet<scalesim::Fault> faultsNow() const
    {
        // With faultEvery 3, frames 0, 3 and 6 carry the requested faults and the others are
        // clean.
        return m_sent % std::max(1, m_options.faultEvery) == 0 ? m_options.faults : QSet<scalesim::Fault>{};
    }

    // Bytes still waiting from an earlier frame mean the line takes nothing now: the station's end
    // is closed and the PTY full. A serial line drops what nobody reads, so the frame is dropped
    // too (and counted), instead of piling up or failing the write.
    void write(const QByteArray &bytes)
    {
        // A zero-timeout wait lets Qt push out whatever the line accepts right now without
        // blocking the event loop.
        if (bytes.isEmpty())
            return;
        // What the line takes now goes out; nothing waits for it.
        if (m_port.bytesToWrite() > 0)
            m_port.waitForBytesWritten(0);
        if (m_port.bytesToWrite() > 0) {
            // Only the first dropped frame of a run of drops prints a message. The counter's total
            // is reported once the line drains.
            if (m_dropped++ == 0)
                std::fprintf(stderr, "balvora-scale-sim: line full, dropping frames until it is read again\n");
            return;
        }
        if (m_dropped > 0) {
            std::fprintf(stderr, "balvora-scale-sim: line read again, %lld frames dropped\n", static_cast<long long>(m_dropped));
            m_dropped = 0;
        }
        // Written as the line takes it (the port's write notification): forcing it out at once
        // would fail with EAGAIN on a full line.
        m_port.write(bytes);
        if (m_options.verbose) {
            std::fprintf(stdout, "%s\n", bytes.toHex(' ').constData());
            std::fflush(stdout);
        }
    }

    void emitFrame()
    {
        const QSet<scalesim::Fault> faults = faultsNow();
        scalesim::FrameShape shape = m_options.shape;
        // The first frames of each weight show the platform still settling.
        if (m_sent % std::max(1, m_options.hold) < m_options.motion)
            shape.status = scalesim::withMotion(shape.status);
        // The frame is built from a copy of the shape, so the motion flag never sticks in
        // m_options.
        const QByteArray bytes = scalesim::frame(shape, currentWeight(), faults);
        // With the Partial fault, the frame is split in two. A 9-byte frame sends 4 bytes now and
        // 5 bytes half a period later. The rest is captured by value, so it outlives this call.
        if (faults.contains(scalesim::Fault::Partial) && bytes.size() > 1) {
            const int half = static_cast<int>(bytes.size() / 2);
            write(bytes.left(half));
            QTimer::singleShot(std::max(1, period() / 2), this, [this, rest = bytes.mid(half)] { write(rest); });
        } else {
            write(bytes);
        }
        // The counter also advances for frames that write dropped, so a full line does not hold
        // the weight sequence back.
        ++m_sent;
        // Reached in both modes. Stopping the timer does nothing in model 2, and the quit is
        // delayed one period so the second half of a Partial frame can still go out.
        if (m_options.count > 0 && m_sent >= m_options.count) {
            m_timer.stop();
            // Let a pending second half and the port's buffer go out before leaving.
            QTimer::singleShot(period(), this, [this] {
                m_port.waitForBytesWritten(1000);
                QCoreApplication::quit();
            });
        }
    }

    void sendNext() { emitFrame(); }

    void answerRequests()
    {
        // Requests may arrive in pieces, so bytes are buffered. Only complete lines are handled,
        // and trimmed() strips the CR before the LF.
        m_request += m_port.readAll();
        qsizetype end;
        while ((end = m_request.indexOf('\n')) >= 0) {
            const QByteArray line = m_request.left(end).trimmed();
            m_request.remove(0, end + 1);
            // Once count replies have been sent, further requests get no answer while the program
            // shuts down.
            if (line == "P" && (m_options.count == 0 || m_sent < m_options.count))
                emitFrame();
        }
        // Buffered text longer than 256 bytes without a line end is thrown away, so garbage on the
        // line cannot grow the buffer without bound.
        if (m_request.size() > 256)
            m_request.clear();
    }

    QSerialPort &m_port;
    Options m_options;
    QTimer m_timer;
    qint64 m_sent = 0;
    qint64 m_dropped = 0;
    QByteArray m_request;
};

// Prints the message and returns false, so parseOptions can end each check with `return
// fail(...)`.
bool fail(const QString &text)
{
    std::fprintf(stderr, "balvora-scale-sim: %s\n", qPrintable(text));
    return false;
}

bool parseOptions(QCommandLineParser &parser, Options &o)
{
    bool ok = true;
    o.shape.model = parser.value(QStringLiteral("model")).toInt(&ok);
    if (!ok || o.shape.model < 0 || o.shape.model > 3)
        return fail(QStringLiteral("--model must be 0, 1, 2 or 3"));
    o.shape.precisao = parser.value(QStringLiteral("precisao")).toInt(&ok);
    if (!ok || o.shape.precisao < 0 || o.shape.precisao > 5)
        return fail(QStringLiteral("--precisao must be 0 to 5"));
    const QStringList weights = parser.value(QStringLiteral("weight")).split(u',', Qt::SkipEmptyParts);
    for (const QString &w : weights) {
        const double v = w.trimmed().toDouble(&ok);
        if (!ok || v < 0)
            return fail(QStringLiteral("--weight: \"%1\" is not a weight in kg (use a point for decimals)").arg(w));
        QByteArray digits;
        // Only models 0 and 1 send six display digits, so only their weights are checked against
        // the precision.
        if (o.shape.model != 2 && o.shape.model != 3 && !scalesim::displayDigits(v, o.shape.precisao, &digits))
            return fail(QStringLiteral("--weight: %1 does not fit the 6 display digits with --precisao %2").arg(w).arg(o.shape.precisao));
        o.weights.append(v);
    }
    if (o.weights.isEmpty())
        return fail(QStringLiteral("--weight needs at least one weight"));
    o.rate = parser.value(QStringLiteral("rate")).toInt(&ok);
    if (!ok || o.rate < 1 || o.rate > 1000)
        return fail(QStringLiteral("--rate must be 1 to 1000 frames per second"));
    o.hold = parser.value(QStringLiteral("hold")).toInt(&ok);
    if (!ok || o.hold < 1)
        return fail(QStringLiteral("--hold must be at least 1"));
    o.count = parser.value(QStringLiteral("count")).toLongLong(&ok);
    if (!ok || o.count < 0)
        return fail(QStringLiteral("--count must be 0 (no end) or more"));
    o.faultEvery = parser.value(QStringLiteral("fault-every")).toInt(&ok);
    if (!ok || o.faultEvery < 1)
        return fail(QStringLiteral("--fault-every must be at least 1"));
    for (const QString &name : parser.values(QStringLiteral("fault"))) {
        for (const QString &one : name.split(u',', Qt::SkipEmptyParts)) {
            const auto fault = scalesim::faultFromName(one);
            if (!fault)
                return fail(QStringLiteral("--fault: unknown fault \"%1\" (known: %2)").arg(one, scalesim::faultNames()));
            o.faults.insert(*fault);
        }
    }
    const QString status = parser.value(QStringLiteral("status"));
    // The status must be exactly three characters. toLatin1 then yields the three bytes written
    // into the frames.
    if (status.size() != 3)
        return fail(QStringLiteral("--status needs exactly 3 characters"));
    o.shape.status = status.toLatin1();
    const QString layout = parser.value(QStringLiteral("z-layout"));
    if (layout != QLatin1String("weight-first") && layout != QLatin1String("status-first"))
        return fail(QStringLiteral("--z-layout must be weight-first or status-first"));
    // Anything other than the two accepted names was refused above, so this comparison is the
    // whole choice.
    o.shape.zWeightFirst = layout == QLatin1String("weight-first");
    o.motion = parser.value(QStringLiteral("motion")).toInt(&ok);
    if (!ok || o.motion < 0)
        return fail(QStringLiteral("--motion must be 0 or more"));
    o.verbose = parser.isSet(QStringLiteral("verbose"));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("balvora-scale-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated weight indicator for Balvora. Writes the frames of one indicator model into a serial\n"
        "device, normally one end of a socat PTY pair whose other end is the station's PortName:\n"
        "  socat pty,raw,echo=0,link=DIR/scale pty,raw,echo=0,link=DIR/scale-sim &\n"
        "  balvora-scale-sim --port DIR/scale-sim --model 0 --weight 25,40\n"
        "Models: 0 P03 (STX, 3 status characters, 6 weight digits, 6 tare digits, CR); 1 P03_Z (the\n"
        "same line with the digits sent with 7-bit even parity, weight digits first unless\n"
        "--z-layout status-first); 2 the request/reply protocol of our Indicador library (answers\n"
        "each \"P\" request line with the weight and CR LF); 3 reversed frames (\"=\" and the weight\n"
        "with one decimal written last digit first, e.g. =0.52100 for 125.0).\n"
        "The weight digits of models 0 and 1 are the weight divided by the station's Precisao factor,\n"
        "so --precisao must match the station's setting."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("port"), QStringLiteral("Serial device to write into (required)."), QStringLiteral("path")},
        {QStringLiteral("model"), QStringLiteral("Indicator model 0-3 (default 0)."), QStringLiteral("n"), QStringLiteral("0")},
        {QStringLiteral("weight"), QStringLiteral("Weights in kg, comma-separated, a point for decimals; sent in turn (default 125)."),
         QStringLiteral("list"), QStringLiteral("125")},
        {QStringLiteral("precisao"), QStringLiteral("The station's Precisao 0-5 the digits are scaled for (default 2, DISPLAY x 0.1)."),
         QStringLiteral("n"), QStringLiteral("2")},
        {QStringLiteral("rate"), QStringLiteral("Frames per second (default 10)."), QStringLiteral("n"), QStringLiteral("10")},
        {QStringLiteral("hold"), QStringLiteral("Frames (model 2: replies) per weight before the next one (default 10)."),
         QStringLiteral("n"), QStringLiteral("10")},
        {QStringLiteral("count"), QStringLiteral("Stop after this many frames or replies; 0 runs until killed (default 0)."),
         QStringLiteral("n"), QStringLiteral("0")},
        {QStringLiteral("fault"), QStringLiteral("Faults to commit, comma-separated, repeatable: %1.").arg(scalesim::faultNames()),
         QStringLiteral("list")},
        {QStringLiteral("fault-every"), QStringLiteral("Commit the faults on every n-th frame only (default 1: all)."),
         QStringLiteral("n"), QStringLiteral("1")},
        {QStringLiteral("status"), QStringLiteral("The three status characters of P03 frames (default 012)."),
         QStringLiteral("abc"), QStringLiteral("012")},
        {QStringLiteral("z-layout"), QStringLiteral("Model 1 line layout: weight-first or status-first (default weight-first)."),
         QStringLiteral("layout"), QStringLiteral("weight-first")},
        {QStringLiteral("motion"), QStringLiteral("The first n frames of each weight carry the motion flag of status word B (default 0)."),
         QStringLiteral("n"), QStringLiteral("0")},
        {QStringLiteral("verbose"), QStringLiteral("Print every frame written, in hex, on standard output.")},
    });
    parser.process(app);

    Options options;
    // A missing port is reported with exit status 2, the same as any other bad option.
    if (!parser.isSet(QStringLiteral("port"))) {
        fail(QStringLiteral("--port is required (see --help)"));
        return 2;
    }
    if (!parseOptions(parser, options))
        return 2;

    QSerialPort port;
    port.setPortName(parser.value(QStringLiteral("port")));
    // The line settings are fixed at 4800 baud with no flow control, whatever model is chosen.
    port.setBaudRate(4800);
    port.setFlowControl(QSerialPort::NoFlowControl);
    // socat may still be creating the link: try for a few seconds before giving up.
    QDeadlineTimer deadline(5000);
    // The open is retried every 50 ms for at most 5 seconds, about a hundred attempts. After that
    // the tool exits with status 1 and the port's error.
    while (!port.open(QIODevice::ReadWrite)) {
        if (deadline.hasExpired()) {
            fail(QStringLiteral("cannot open %1: %2").arg(port.portName(), port.errorString()));
            return 1;
        }
        QThread::msleep(50);
    }
    std::fprintf(stderr, "balvora-scale-sim: model %d on %s\n", options.shape.model, qPrintable(port.portName()));
    // The simulator lives on main's stack, so its timer and port connections stay in place for as
    // long as the event loop runs.
    Simulator simulator(port, options);
    return app.exec();
}
