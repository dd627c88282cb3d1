#pragma once

#include "devices/serialprinteroutput.h"
#include "foundation/configrule.h"
#include "foundation/operatormessage.h"

#include <QString>

#include <optional>

namespace balvora {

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
//
// It opens no dialog: the outcome carries what the operator is to read, and the screen or
// recording that printed shows it (Dialogs::tell).
class LabelPrinter
{
public:
    static inline const QString PortMessage =
        QStringLiteral("Porta não identificada. Verifique as configurações da impressora!");

    // What the operator reads when a label failed for a reason the printer cannot name.
    static inline const QString PrintFailedMessage =
        QStringLiteral("Erro ao tentar imprimir! Favor verificar a conexão.");

    enum class Connection { Serial = 0, Spooler = 1, Off = 2 };

    struct Result
    {
        // Off: Tipo_Conexao 2, nothing was meant to be printed; not a failure.
        enum Status { Printed, Failed, Off };
        Status status = Printed;
        QString error;             // which port or printer, and why; empty when printed or off
        // The printer's own words for a failure it can name: the configuration key it refuses (an
        // error) or PortMessage. Empty for any other outcome.
        OperatorMessage reason;

        bool printed() const { return status == Printed; }
        // What the operator is told of this label: the reason, or PrintFailedMessage for a failure
        // without one; nothing when printed or switched off.
        OperatorMessage operatorMessage() const
        {
            if (status != Failed)
                return {};
            return reason.isEmpty() ? OperatorMessage::error(PrintFailedMessage) : reason;
        }
    };

    explicit LabelPrinter(StationConfig &config);

    // Failed when the label did not reach the port or the spooler. A configuration the printer
    // refuses, and a serial port that cannot be opened (PortMessage), are the failure's reason;
    // the error says the details of any failure.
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
    StationConfig &m_config;
    SerialPrinterOutput m_serial;
};

} // namespace balvora
