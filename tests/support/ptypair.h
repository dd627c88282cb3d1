#pragma once

// Serial lines for the tests: a socat pseudo-terminal pair in a folder of its own. The station
// opens one end; the test, the scale simulator or the printer capture the other.

#include "support/waitfor.h"

#include <QByteArray>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QString>
#include <QTemporaryDir>

namespace balvora::test {

class PtyPair
{
public:
    // The station's end is `name` in the pair's folder, the far end `name`-far.
    explicit PtyPair(QString name)
        : m_name(std::move(name))
    {
    }
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;
    ~PtyPair() { kill(); }

    // Starts socat and waits for both links; false with the reason in error().
    bool start()
    {
        if (!m_dir.isValid())
            return fail(QStringLiteral("no temporary folder"));
        m_socat.setProcessChannelMode(QProcess::MergedChannels);
        m_socat.start(QStringLiteral("socat"),
                      {QStringLiteral("pty,raw,echo=0,link=") + stationEnd(), QStringLiteral("pty,raw,echo=0,link=") + farEnd()});
        if (!m_socat.waitForStarted(5000))
            return fail(QStringLiteral("socat did not start: %1").arg(m_socat.errorString()));
        if (!waitFor([this] { return QFileInfo::exists(stationEnd()) && QFileInfo::exists(farEnd()); }))
            return fail(QStringLiteral("socat made no PTY links: %1").arg(QString::fromLocal8Bit(m_socat.readAll())));
        return true;
    }

    // Ends socat: both PTYs vanish, as a cable pulled out of the port.
    void kill()
    {
        if (m_socat.state() != QProcess::NotRunning) {
            m_socat.kill();
            m_socat.waitForFinished(5000);
        }
    }

    QString stationEnd() const { return m_dir.filePath(m_name); }
    QString farEnd() const { return m_dir.filePath(m_name + QStringLiteral("-far")); }
    QString folder() const { return m_dir.path(); }
    QString error() const { return m_error; }

protected:
    bool fail(const QString &why)
    {
        m_error = why;
        return false;
    }

private:
    QTemporaryDir m_dir;
    QString m_name;
    QProcess m_socat;
    QString m_error;
};

// The serial label printer: the station writes the station end, the test reads the far end.
class PrinterPty : public PtyPair
{
public:
    PrinterPty()
        : PtyPair(QStringLiteral("printer"))
    {
    }
    ~PrinterPty() { m_reader.close(); }

    // The pair and the reader on its far end; false with the reason in error().
    bool start()
    {
        if (!PtyPair::start())
            return false;
        m_reader.setPortName(farEnd());
        if (!m_reader.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("the printer's far end does not open: %1").arg(m_reader.errorString()));
        return true;
    }

    // The next `size` bytes the printer received; fewer when the deadline passes first.
    QByteArray read(qsizetype size, int timeoutMs = 10000)
    {
        waitFor(
            [&] {
                m_pending += m_reader.readAll();
                return m_pending.size() >= size;
            },
            timeoutMs);
        const QByteArray next = m_pending.left(size);
        m_pending.remove(0, next.size());
        return next;
    }

private:
    QSerialPort m_reader;
    QByteArray m_pending;
};

} // namespace balvora::test
