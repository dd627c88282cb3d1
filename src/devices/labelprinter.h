#pragma once

#include "devices/serialprinteroutput.h"
#include "foundation/configrule.h"

#include <QString>

#include <optional>

namespace balvora {

class Dialogs;
class StationConfig;

// Prints a screen's label the way the configuration says (section IMPRESSAO, read at each label):
// Tipo_Conexao 0 on the screen's serial printer port PortName, 1 as a raw document to the spooler
// printer Nome_Impressora, 2 nowhere: printing is switched off, the weighing goes on without a
// label and without a message, and the log says so. Any other value, or an empty port or printer
// name, refuses the label with the key named (a label that goes nowhere by mistake is a lost
// label). Each weighing screen owns one; its serial port stays open between labels and closes
// with it.
//
// Both paths send the text as UTF-8, the encoding every label declares (ZplLabel). The serial
// path sends the text unchanged; the spooler path reads its backslash escapes (rawBytes).
class LabelPrinter
{
public:
    static inline const QString PortMessage =
        QStringLiteral("Porta não identificada. Verifique as configurações da impressora!");

    // What a recording screen shows when print() failed and the operator was not told yet.
    static inline const QString PrintFailedMessage =
        QStringLiteral("Erro ao tentar imprimir! Favor verificar a conexão.");

    enum class Connection { Serial = 0, Spooler = 1, Off = 2 };

    struct Result
    {
        // Off: Tipo_Conexao 2, nothing was meant to be printed; not a failure.
        enum Status { Printed, Failed, Off };
        Status status = Printed;
        QString error;             // which port or printer, and why; empty when printed or off
        bool operatorTold = false; // the station's own message was shown already

        bool printed() const { return status == Printed; }
    };

    LabelPrinter(StationConfig &config, Dialogs &dialogs);

    // Failed when the label did not reach the port or the spooler. A configuration the printer
    // refuses, and a serial port that cannot be opened (PortMessage), are shown here
    // (operatorTold); for any other failure the caller shows its own message, the error says the
    // details.
    Result print(const QString &labelText);

    // Where the configuration sends labels now; `refusal` when a key it needs breaks its rule.
    struct Target
    {
        Connection connection = Connection::Serial;
        QString name;   // the serial port or the spooler printer; empty when printing is off
        std::optional<ConfigRefusal> refusal;
    };
    Target target();

    const SerialPrinterOutput &serialPort() const { return m_serial; }
    // The screen that owns the printer closes its port when it closes.
    void closePort() { m_serial.close(); }

private:
    // Closes the serial printer port, names it `port` and opens it; PortMessage when it cannot be
    // opened.
    bool Conecta_Impressora(const QString &port);

    StationConfig &m_config;
    Dialogs &m_dialogs;
    SerialPrinterOutput m_serial;
};

} // namespace balvora
