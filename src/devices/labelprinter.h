#pragma once

#include "devices/serialprinteroutput.h"

#include <QString>

namespace balvora {

class Dialogs;
class StationConfig;

// Prints a screen's label the way the configuration says (section IMPRESSAO, read at each label):
// Tipo_Conexao 0 on the screen's serial printer port PortName, 1 as a raw document to the spooler
// printer Nome_Impressora, any other value not at all. Each weighing screen owns one; its serial
// port stays open between labels and closes with it.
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

    enum class Connection { Serial = 0, Spooler = 1 };

    struct Result
    {
        enum Status { Printed, NotPrinted, Failed };
        Status status = Printed;
        QString error;             // which port or printer, and why; empty when printed
        bool operatorTold = false; // the station's own message was shown already

        bool printed() const { return status == Printed; }
    };

    LabelPrinter(StationConfig &config, Dialogs &dialogs);

    // NotPrinted when Tipo_Conexao asks for no printing; Failed when the label did not reach the
    // port or the spooler. A serial port that cannot be opened shows PortMessage (operatorTold);
    // for any other failure the caller shows its own message, the error says the details.
    Result print(const QString &labelText);

    // Closes the serial printer port, names it after PortName and opens it; PortMessage when it
    // cannot be opened.
    bool Conecta_Impressora();

    const SerialPrinterOutput &serialPort() const { return m_serial; }
    // The screen that owns the printer closes its port when it closes.
    void closePort() { m_serial.close(); }

private:
    StationConfig &m_config;
    Dialogs &m_dialogs;
    SerialPrinterOutput m_serial;
};

} // namespace balvora
