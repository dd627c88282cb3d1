/*
 * Listens to the frames an indicator streams while a weighing page is open and emits a LiveWeight
 * for each read that decodes a weight. start opens the port read-only with a fresh decoder;
 * readAvailable routes each chunk by model; decode restarts the silence timer. When SilenceMs
 * passes without a weight, or the port fails, an empty LiveWeight clears the readout.
 */
#include "devices/scalemonitor.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcScaleMonitor, "balvora.devices.scale.monitor", QtInfoMsg)

namespace balvora {

namespace {

constexpr int ScaleBaud = 4800;
constexpr int ReversedFrameLength = 8;

} // namespace

ScaleMonitor::ScaleMonitor(QObject *parent)
    : QObject(parent)
{
    m_silence.setSingleShot(true);
    m_silence.setInterval(SilenceMs);
    // An empty LiveWeight tells the readout there is no weight.
    connect(&m_silence, &QTimer::timeout, this, [this] { emit changed({}); });
    connect(&m_port, &QSerialPort::readyRead, this, &ScaleMonitor::readAvailable);
    connect(&m_port, &QSerialPort::errorOccurred, this, &ScaleMonitor::onPortError);
}

ScaleMonitor::~ScaleMonitor() = default;

bool ScaleMonitor::start(const ScaleSettings &settings)
{
    // Stops first, so a restart reopens the port with the new settings.
    stop();
    if (settings.refusal || settings.tipoPesagem != 0 || settings.model == ScaleModelLibrary)
        return false;
    m_settings = settings;
    m_factor = precisaoFactorText(settings.precisao);
    // A fresh decoder drops any partial line from an earlier run.
    m_decoder = ScaleDecoder();
    m_reversed.clear();
    m_port.setPortName(settings.portName);
    m_port.setBaudRate(ScaleBaud);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadOnly)) {
        qCWarning(lcScaleMonitor) << "scale port" << settings.portName << "not followed:" << m_port.errorString();
        emit changed({});
        return false;
    }
    // Frames that queued while the port was closed are not the weight of now.
    m_port.clear(QSerialPort::Input);
    m_port.clearError();
    // Started at opening, so an indicator that never sends clears the readout after SilenceMs.
    m_silence.start();
    return true;
}

void ScaleMonitor::stop()
{
    m_silence.stop();
    if (m_port.isOpen())
        m_port.close();
}

void ScaleMonitor::readAvailable()
{
    const QByteArray data = m_port.readAll();
    switch (m_settings.model) {
    case ScaleModelP03:
        decode(m_decoder.feedP03(data, m_factor));
        break;
    case ScaleModelP03Z:
        decode(m_decoder.feedZ(data, m_factor, m_settings.p03z));
        break;
    case ScaleModelReversed: {
        m_reversed += data;
        qsizetype at;
        // Buffer "xx=1234567=12" (13 bytes): "=" at 2 leaves 11 bytes, so "=1234567" is decoded
        // and 10 bytes removed; "=12" is too short and waits for the next read.
        while ((at = m_reversed.indexOf('=')) >= 0 && m_reversed.size() - at >= ReversedFrameLength) {
            decode(ScaleDecoder::decodeReversed(m_reversed.mid(at, ReversedFrameLength)));
            m_reversed.remove(0, at + ReversedFrameLength);
        }
        // Nothing worth keeping without an "=", and a buffer over 64 bytes is dropped rather than
        // left to grow.
        if (m_reversed.indexOf('=') < 0 || m_reversed.size() > ScaleDecoder::MaxLineLength)
            m_reversed.clear();
        break;
    }
    default:
        break;
    }
}

void ScaleMonitor::decode(const ScaleDecoder::Cycle &cycle)
{
    // A cycle without a weight neither emits nor restarts the silence timer.
    if (cycle.weights.isEmpty())
        return;
    m_silence.start();
    // Only the cycle's last weight is shown.
    emit changed({cycle.weights.last(), cycle.moving});
}

void ScaleMonitor::onPortError(QSerialPort::SerialPortError error)
{
    // Errors raised after the port was closed are ignored.
    if (error == QSerialPort::NoError || !m_port.isOpen())
        return;
    if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError) {
        qCWarning(lcScaleMonitor) << "scale port" << m_port.portName() << "failed while followed:" << m_port.errorString();
        // Closing at once stops the notifier from firing on a hung-up device.
        QTimer::singleShot(0, this, [this] {
            stop();
            emit changed({});
        });
    }
}

} // namespace balvora
