#include "devices/serialprinteroutput.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSerialPrinter, "balvora.printer.serial", QtWarningMsg)

namespace balvora {

bool SerialPrinterOutput::Conecta_Impressora(const QString &portName)
{
    m_port.close();
    m_port.setPortName(portName);
    m_port.setBaudRate(BaudRate);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_error = QStringLiteral("não foi possível abrir a porta serial da impressora \"%1\": %2")
                      .arg(portName, m_port.errorString());
        qCWarning(lcSerialPrinter).noquote() << m_error;
        return false;
    }
    // Ports without modem lines (some USB adapters, pseudo-terminals) refuse these; the printer
    // does not need them, so a refusal is only worth a note.
    if (!m_port.setDataTerminalReady(false) || !m_port.setRequestToSend(false))
        qCInfo(lcSerialPrinter).noquote() << "porta" << portName << "sem linhas DTR/RTS:" << m_port.errorString();
    m_port.clearError();
    m_error.clear();
    return true;
}

int SerialPrinterOutput::writeTimeoutMs(qsizetype bytes)
{
    // 10 bits per byte on the line (start, 8 data, stop), plus room for a slow driver.
    return int(2000 + bytes * 10 * 1000 / BaudRate);
}

bool SerialPrinterOutput::send(const QByteArray &bytes)
{
    const QString port = m_port.portName();
    if (!m_port.isOpen()) {
        m_error = QStringLiteral("a porta serial da impressora \"%1\" não está aberta").arg(port);
        return false;
    }
    const qint64 queued = m_port.write(bytes);
    if (queued != bytes.size()) {
        m_error = QStringLiteral("falha ao escrever na porta serial da impressora \"%1\": %2").arg(port, m_port.errorString());
        return false;
    }
    QDeadlineTimer deadline(writeTimeoutMs(bytes.size()));
    while (m_port.bytesToWrite() > 0) {
        if (deadline.hasExpired() || !m_port.waitForBytesWritten(int(deadline.remainingTime()))) {
            if (m_port.bytesToWrite() == 0)
                break;
            const bool timedOut = m_port.error() == QSerialPort::TimeoutError || m_port.error() == QSerialPort::NoError;
            m_error = timedOut
                ? QStringLiteral("a porta serial da impressora \"%1\" não aceitou a etiqueta em %2 ms (%3 de %4 bytes pendentes)")
                      .arg(port).arg(writeTimeoutMs(bytes.size())).arg(m_port.bytesToWrite()).arg(bytes.size())
                : QStringLiteral("falha ao escrever na porta serial da impressora \"%1\": %2").arg(port, m_port.errorString());
            qCWarning(lcSerialPrinter).noquote() << m_error;
            // Whatever is still queued would come out in front of the next label.
            m_port.clear(QSerialPort::Output);
            m_port.clearError();
            return false;
        }
    }
    m_error.clear();
    return true;
}

} // namespace balvora
