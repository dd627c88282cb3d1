#pragma once

#include "devices/scaledecoder.h"
#include "devices/scalesettings.h"
#include "foundation/operatormessage.h"

#include <QList>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <optional>

namespace balvora {

class IndicatorLibrary;

// Texts the scale reading has for the operator.
namespace ScaleMessages {
// A weighing screen could not open the scale port (models 0, 1, 3).
inline const QString PortNotIdentified = QStringLiteral("Porta não identificada. Verifique as configurações da balança!");
// The library's port could not be opened, and the settings screen's test could not open its port.
inline const QString PortNotIdentifiedBreak = QStringLiteral("Porta não identificada.\n\rVerifique as configurações da balança!");
// A Z line whose weight cannot be parsed.
inline const QString WeighingError = QStringLiteral("Erro na pesagem. Tente novamente!");
// The library or reversed frame gave a text that is no weight: %1 the text as received.
inline const QString InvalidReading = QStringLiteral("Erro na pesagem: o indicador enviou \"%1\", que não é um peso. Tente novamente!");
// The indicator library cannot be used: %1 why (file and missing function).
inline const QString LibraryUnavailable = QStringLiteral("Indicador indisponível: %1. Verifique a instalação da balança!");
// The port went away during the reading: %1 the port name.
inline const QString PortLost = QStringLiteral("A comunicação com a balança foi interrompida (porta %1). Verifique o cabo e tente novamente!");
} // namespace ScaleMessages

// Where the screens that read the scale differ. The weighing screens (production, losses) and the
// settings screen's "Checar Balança" share one reader; these are their differences.
struct ScaleReaderOptions
{
    QString portFailureText;        // told when the scale port cannot be opened
    bool readAfterPortFailure;      // the weighing screens still run their cycles against the closed port
    int p03CycleMs = 600;           // wait before each read of model 0
    int otherCycleMs = 500;         // wait before each read of the other models

    static ScaleReaderOptions weighingScreen() { return {ScaleMessages::PortNotIdentified, true}; }
    static ScaleReaderOptions settingsTest() { return {ScaleMessages::PortNotIdentifiedBreak, false}; }
};

// How one press of "Pesar" ended: the weight field's value and what the operator is to be told.
struct ScaleReading
{
    std::optional<double> weight;   // the weight field's value; empty when nothing was read
    int decodedLines = 0;           // lines that gave a weight
    int rejectedLines = 0;          // lines received that were no frame
    qint64 bytesReceived = 0;
    bool portOpened = false;        // the scale port (or the library's port) was open for the cycles
    QString failure;                // why nothing could be read (port, library, lost connection)
    // What the operator is told of this press, in the order the reading met it; the screen that
    // pressed shows them (Dialogs::tell). Several when more than one Z line failed.
    QList<OperatorMessage> messages;
};

// The scale reading behind "Pesar" and "Checar Balança". It owns the scale port and the line
// accumulator of one screen; the indicator library is shared by the whole program. The read cycles
// keep the screen painted but take no input, as the operator must not press anything meanwhile.
// It opens no dialog: what the operator must read comes back in the ScaleReading.
class ScaleReader : public QObject
{
    Q_OBJECT

public:
    ScaleReader(IndicatorLibrary &library, ScaleReaderOptions options, QObject *parent = nullptr);
    ~ScaleReader() override;

    // One press of "Pesar": opens the port (or the library's), runs the cycles, closes the port.
    ScaleReading press(const ScaleSettings &settings);

    // Opens the scale port anew under the configured name, emptying what queued while it was
    // closed. On failure adds the options' port message to `reading` and returns false.
    bool Conecta_Balanca(const ScaleSettings &settings, ScaleReading &reading);

    // The read cycles against whatever is open; fills `reading`.
    void Pesar(const ScaleSettings &settings, ScaleReading &reading);

    bool isPortOpen() const { return m_port.isOpen(); }
    void closePort();
    const ScaleDecoder &decoder() const { return m_decoder; }

signals:
    // Every weight decoded from a line, in order (the settings test shows each one).
    void weightDecoded(double weight);

private:
    void waitCycle(int ms);
    void applyCycle(const ScaleDecoder::Cycle &cycle, ScaleReading &reading);
    void onPortError(QSerialPort::SerialPortError error);

    IndicatorLibrary &m_library;
    ScaleReaderOptions m_options;
    QSerialPort m_port;
    ScaleDecoder m_decoder;
    bool m_portLost = false;
};

} // namespace balvora
