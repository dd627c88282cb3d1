#pragma once

#include <QByteArray>
#include <QString>

namespace balvora {

// One way to the label printer: a serial port or the print spooler. A label goes out as one
// piece; a failure leaves a message that says which port or printer and why.
class PrinterOutput
{
public:
    virtual ~PrinterOutput() = default;

    virtual bool send(const QByteArray &bytes) = 0;

    // Why the last send (or opening) failed.
    virtual QString lastError() const = 0;
};

} // namespace balvora
