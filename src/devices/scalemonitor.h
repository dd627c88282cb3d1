#pragma once

#include "devices/scaledecoder.h"
#include "devices/scalesettings.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QTimer>

#include <optional>

namespace balvora {

// What the indicator shows now, as its streamed frames say.
struct LiveWeight
{
    std::optional<double> weight;   // empty while no frame arrives (port closed, indicator silent)
    std::optional<bool> moving;     // the indicator's motion flag; empty when its frames carry none
};

// Follows the frames an indicator streams while a weighing page is shown, for the live readout.
// It only listens: no read cycle, no request, so an indicator that answers requests only (the
// library, model 2) has no live weight. Its own line accumulator keeps the readings of "Pesar"
// exactly as they were; the screen stops it while "Pesar" reads, as both need the one port. It
// opens no dialog: a port that cannot be opened or goes away leaves the readout empty and is
// logged, and "Pesar" reports the port to the operator as before.
class ScaleMonitor : public QObject
{
    Q_OBJECT
public:
    // After this long without a frame the readout shows no weight any more.
    static constexpr int SilenceMs = 2000;

    explicit ScaleMonitor(QObject *parent = nullptr);
    ~ScaleMonitor() override;

    // Starts following the scale of `settings`; false when it cannot be followed (weight typed by
    // hand, the library model, a refused setting, a port that does not open).
    bool start(const ScaleSettings &settings);
    void stop();
    bool isRunning() const { return m_port.isOpen(); }

signals:
    // Every weight decoded from a frame, and the loss of the weight after a silence.
    void changed(const LiveWeight &live);

private:
    void readAvailable();
    void decode(const ScaleDecoder::Cycle &cycle);
    void onPortError(QSerialPort::SerialPortError error);

    ScaleSettings m_settings;
    QString m_factor;
    QSerialPort m_port;
    ScaleDecoder m_decoder;
    QByteArray m_reversed;   // model 3 frames have no line end: the bytes of the frame not yet whole
    QTimer m_silence;
};

} // namespace balvora
