#pragma once

#include "devices/printeroutput.h"

#include <QSerialPort>

namespace balvora {

// The screen's serial printer port (Conexao_Impressora): 9600 baud, 8 data bits, no parity,
// no flow control of any kind, DTR and RTS off. It stays open between labels.
class SerialPrinterOutput : public PrinterOutput
{
public:
    static constexpr qint32 BaudRate = 9600;

    // Closes the port, names it anew and opens it.
    bool Conecta_Impressora(const QString &portName);

    bool isOpen() const { return m_port.isOpen(); }
    void close() { m_port.close(); }

    // One write of all the bytes, then waits until the port has taken them; the wait is bounded
    // by the time the bytes need at the line's speed plus a margin, so a stalled port (a printer
    // holding the line, a pseudo-terminal nobody reads) fails instead of freezing the screen.
    bool send(const QByteArray &bytes) override;
    QString lastError() const override { return m_error; }

    static int writeTimeoutMs(qsizetype bytes);

private:
    QSerialPort m_port;
    QString m_error;
};

} // namespace balvora
