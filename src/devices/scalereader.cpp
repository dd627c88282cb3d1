/*
 * Carries out one press of "Pesar": it opens the scale port or the indicator library, waits a
 * number of read cycles, decodes what arrived in each one and fills a ScaleReading with the last
 * weight, counts and operator messages. press chooses the path, Conecta_Balanca opens the serial
 * port, Pesar runs the cycles and applyCycle merges each cycle's weights into the reading. A port
 * error only sets m_portLost and schedules a close; Pesar checks the flag after each wait. A
 * serial press closes its port before returning.
 */
#include "devices/scalereader.h"

#include "devices/indicatorlibrary.h"

#include <QEventLoop>
#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcScale, "balvora.devices.scale", QtInfoMsg)

namespace balvora {

namespace {

constexpr int ScaleBaud = 4800;

// A received text as it can be shown in a message: printable ASCII kept, other bytes as \xHH,
// cut short so a flood of garbage does not fill the dialog.
QString shownText(const QByteArray &text)
{
    // "\r\n" is shown as "\x0d\x0a"; a backslash is also shown as "\x5c", so it cannot be mistaken
    // for an escape.
    constexpr int MaxShown = 24;
    QString shown;
    for (int i = 0; i < text.size() && i < MaxShown; ++i) {
        const auto c = static_cast<unsigned char>(text.at(i));
        if (c >= 0x20 && c < 0x7F && c != '\\')
            shown.append(QChar(c));
        else
            shown.append(QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0')));
    }
    // The ellipsis marks a text longer than 24 bytes.
    if (text.size() > MaxShown)
        shown.append(QStringLiteral("…"));
    return shown;
}

} // namespace

ScaleReader::ScaleReader(IndicatorLibrary &library, ScaleReaderOptions options, QObject *parent)
    : QObject(parent)
    , m_library(library)
    , m_options(std::move(options))
{
    connect(&m_port, &QSerialPort::errorOccurred, this, &ScaleReader::onPortError);
}

ScaleReader::~ScaleReader() = default;

ScaleReading ScaleReader::press(const ScaleSettings &settings)
{
    ScaleReading reading;
    if (settings.refusal) {
        // A weight read with a guessed factor or model would be recorded as if it were right.
        reading.failure = settings.refusal->message();
        reading.messages.append(settings.refusal->operatorMessage());
        return reading;
    }
    // Z digits of an earlier press must not count as this press's weight.
    m_decoder.startPress();
    if (settings.model != ScaleModelLibrary) {
        reading.portOpened = Conecta_Balanca(settings, reading);
        if (!reading.portOpened) {
            // Manual weighing also lands here, since Conecta_Balanca returns false without opening
            // anything.
            reading.failure = settings.tipoPesagem != 0
                ? QStringLiteral("pesagem manual (Tipo_Pesagem %1): a porta da balança não é aberta").arg(settings.tipoPesagem)
                : QStringLiteral("porta %1 não abriu: %2").arg(settings.portName, m_port.errorString());
        }
        // With readAfterPortFailure the cycles run anyway; Pesar reads only from an open port, so
        // they receive no bytes.
        if (reading.portOpened || m_options.readAfterPortFailure)
            Pesar(settings, reading);
        closePort();
        return reading;
    }

    // The library is loaded and its port opened only once; later presses reuse them.
    if (!m_library.isOpen()) {
        if (!m_library.load()) {
            reading.failure = m_library.errorString();
            reading.messages.append(OperatorMessage::error(ScaleMessages::LibraryUnavailable.arg(reading.failure)));
            return reading;
        }
        // The result is not checked here; isOpen decides below.
        m_library.openSerial(settings.portName, ScaleBaud);
    }
    if (m_library.isOpen()) {
        reading.portOpened = true;
        Pesar(settings, reading);
        // closePort closes only m_port; the library's port stays open for the next press.
        closePort();
    } else {
        reading.failure = QStringLiteral("porta %1 não abriu pela biblioteca do indicador (%2)")
                              .arg(settings.portName, m_library.fileName());
        reading.messages.append(OperatorMessage::error(ScaleMessages::PortNotIdentifiedBreak));
    }
    return reading;
}

bool ScaleReader::Conecta_Balanca(const ScaleSettings &settings, ScaleReading &reading)
{
    // No port for manual weighing.
    if (settings.tipoPesagem != 0)
        return false;
    // Closes a port left open by an earlier press.
    closePort();
    // Clears the loss flag of an earlier press.
    m_portLost = false;
    m_port.setPortName(settings.portName);
    m_port.setBaudRate(ScaleBaud);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadOnly)) {
        qCWarning(lcScale) << "scale port" << settings.portName << "did not open:" << m_port.errorString();
        reading.messages.append(OperatorMessage::error(m_options.portFailureText));
        return false;
    }
    // Lines that queued while the port was closed are from before the press: not a reading.
    m_port.clear(QSerialPort::Input);
    // The indicator needs neither line; a port without modem lines (a PTY) refuses them, harmlessly.
    if (!m_port.setDataTerminalReady(false) || !m_port.setRequestToSend(false))
        qCDebug(lcScale) << "scale port" << settings.portName << "has no modem lines:" << m_port.errorString();
    // Clears the error a refused modem line may have left.
    m_port.clearError();
    return true;
}

void ScaleReader::Pesar(const ScaleSettings &settings, ScaleReading &reading)
{
    // The factor text is computed once per press.
    const QString factor = precisaoFactorText(settings.precisao);
    // With zero cycles nothing is read and the weight stays empty.
    for (int i = 0; i < settings.cycles; ++i) {
        const bool p03 = settings.model == ScaleModelP03;
        waitCycle(p03 ? m_options.p03CycleMs : m_options.otherCycleMs);
        // Checked after the wait, as the error signal is delivered inside the wait's event loop.
        if (m_portLost) {
            reading.failure = QStringLiteral("porta %1 perdida durante a leitura").arg(settings.portName);
            reading.messages.append(OperatorMessage::error(ScaleMessages::PortLost.arg(settings.portName)));
            closePort();
            return;
        }
        QByteArray data;
        // The library path and a port that is closed both give empty data.
        if (settings.model != ScaleModelLibrary && m_port.isOpen())
            data = m_port.readAll();
        reading.bytesReceived += data.size();

        switch (settings.model) {
        case ScaleModelP03:
            applyCycle(m_decoder.feedP03(data, factor), reading);
            break;
        case ScaleModelP03Z: {
            const ScaleDecoder::Cycle cycle = m_decoder.feedZ(data, factor, settings.p03z);
            applyCycle(cycle, reading);
            // One warning per Z line whose digits did not parse.
            for (qsizetype n = 0; n < cycle.failedLines.size(); ++n)
                reading.messages.append(OperatorMessage::warning(ScaleMessages::WeighingError));
            break;
        }
        case ScaleModelLibrary:
        // Library and reversed readings decode only this cycle's data; a reversed frame cut at the
        // cycle's end is not joined to the next one.
        case ScaleModelReversed: {
            ScaleDecoder::Cycle cycle;
            if (settings.model == ScaleModelLibrary) {
                if (!m_library.isOpen()) {
                    // The library's port was open when the press began: it went away since.
                    reading.failure = QStringLiteral("porta %1 perdida durante a leitura").arg(settings.portName);
                    reading.messages.append(OperatorMessage::error(ScaleMessages::PortLost.arg(settings.portName)));
                    return;
                }
                const std::optional<QByteArray> text = m_library.getPeso();
                // Library bytes are counted too, so bytesReceived covers every path.
                reading.bytesReceived += text ? text->size() : 0;
                if (!text) {
                    // A weight from earlier cycles is dropped.
                    reading.weight.reset();
                    reading.failure = m_library.errorString();
                    reading.messages.append(OperatorMessage::error(ScaleMessages::LibraryUnavailable.arg(reading.failure)));
                    return;
                }
                cycle = ScaleDecoder::decodeLibraryText(*text);
            } else {
                cycle = ScaleDecoder::decodeReversed(data);
            }
            if (!cycle.failedLines.isEmpty()) {
                // A text that is no weight ends the reading: nothing half-read stays in the field.
                reading.weight.reset();
                reading.failure = QStringLiteral("leitura inválida \"%1\"").arg(shownText(cycle.failedLines.first()));
                reading.messages.append(
                    OperatorMessage::error(ScaleMessages::InvalidReading.arg(shownText(cycle.failedLines.first()))));
                return;
            }
            applyCycle(cycle, reading);
            break;
        }
        default:
            break;
        }
    }
}

void ScaleReader::closePort()
{
    if (m_port.isOpen())
        m_port.close();
}

void ScaleReader::waitCycle(int ms)
{
    // The screen keeps painting and the port keeps filling its buffer, but no tap or key reaches
    // a control until the cycle is over.
    QEventLoop loop;
    // The timer is parented to the loop, so it cannot fire after the wait is over.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void ScaleReader::applyCycle(const ScaleDecoder::Cycle &cycle, ScaleReading &reading)
{
    reading.rejectedLines += cycle.rejectedLines;
    for (const double weight : cycle.weights) {
        // Each weight overwrites the last, so the cycle's final line wins, while weightDecoded is
        // emitted for every one.
        reading.weight = weight;
        ++reading.decodedLines;
        emit weightDecoded(weight);
    }
}

void ScaleReader::onPortError(QSerialPort::SerialPortError error)
{
    // Errors arriving after the port is closed are ignored.
    if (error == QSerialPort::NoError || !m_port.isOpen())
        return;
    if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError) {
        qCWarning(lcScale) << "scale port" << m_port.portName() << "failed:" << m_port.errorString();
        // Only flagged here; Pesar reports the loss when the current wait ends.
        m_portLost = true;
        // Closing at once stops the notifier from firing on a hung-up device.
        QTimer::singleShot(0, this, &ScaleReader::closePort);
    }
}

} // namespace balvora
