#pragma once

#include "devices/printeroutput.h"

namespace balvora {

// A raw document to a printer of the print spooler, named as the spooler knows it: the data
// reach the printer exactly as given (no driver, no conversion). On Windows the spooler's "RAW"
// data type; elsewhere a raw job through the CUPS scheduler named by CUPS_SERVER (or the local
// default). Every wait on the scheduler is bounded.
class SpoolerPrinterOutput : public PrinterOutput
{
public:
    static constexpr int ConnectTimeoutMs = 5000;
    static constexpr int RequestTimeoutMs = 10000;

    explicit SpoolerPrinterOutput(QString printerName)
        : m_printer(std::move(printerName))
    {
    }

    bool send(const QByteArray &bytes) override;
    QString lastError() const override { return m_error; }

    const QString &printerName() const { return m_printer; }

private:
    QString m_printer;
    QString m_error;
};

} // namespace balvora
