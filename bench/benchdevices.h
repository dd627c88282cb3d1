#pragma once

#include "foundation/dialogs.h"

#include <QString>
#include <QtGlobal>

#include <thread>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

// What the recording benchmarks put in place of the operator and the printer.

namespace balvora {

// Counts what the recording would have told the operator; anything but the success notice means
// the measurement is void.
class CountingDialogs : public Dialogs
{
public:
    bool mensagem(const QString &text, QChar, const QList<int> &) override
    {
        if (!text.startsWith(QStringLiteral("Pesagem inserida com sucesso!")))
            qFatal("the recording reported: %s", qPrintable(text));
        ++notices;
        return false;
    }
    void systemMessage(const QString &, const QString &text, SystemIcon) override { qFatal("%s", qPrintable(text)); }
    int notices = 0;
};

// A serial label printer that is a pseudo-terminal whose far end a thread keeps emptying: the
// label goes out as on a station, without a device to wait for.
class DrainedPrinterPort
{
public:
    DrainedPrinterPort()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            qFatal("no pseudo-terminal for the printer");
        m_name = QString::fromLocal8Bit(::ptsname(m_master));
        // Held open so that the far end never reads end-of-file while the station closes and
        // reopens its port between labels.
        m_slave = ::open(::ptsname(m_master), O_RDWR | O_NOCTTY);
        if (m_slave < 0)
            qFatal("cannot open the printer's pseudo-terminal");
        m_drain = std::thread([fd = m_master] {
            char buffer[4096];
            while (::read(fd, buffer, sizeof buffer) > 0) {
            }
        });
    }
    ~DrainedPrinterPort()
    {
        ::close(m_slave);
        ::close(m_master);
        m_drain.detach();
    }
    const QString &name() const { return m_name; }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_name;
    std::thread m_drain;
};

} // namespace balvora
