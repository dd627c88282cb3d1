#pragma once

// Real serial lines for the scale tests: a socat PTY pair (the station reads one end, the test or
// the scale simulator writes the other) and the simulator process, both ended by the test.

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace balvora::test {

inline bool waitFor(const std::function<bool()> &condition, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

class ScalePty
{
public:
    ScalePty() = default;
    ScalePty(const ScalePty &) = delete;
    ScalePty &operator=(const ScalePty &) = delete;
    ~ScalePty()
    {
        stopSimulator();
        kill();
    }

    // Starts socat and waits for both links; false (with the reason in error()) when it cannot.
    bool start()
    {
        if (!m_dir.isValid())
            return fail(QStringLiteral("no temporary folder"));
        m_socat.setProcessChannelMode(QProcess::MergedChannels);
        m_socat.start(QStringLiteral("socat"),
                      {QStringLiteral("pty,raw,echo=0,link=%1").arg(stationEnd()),
                       QStringLiteral("pty,raw,echo=0,link=%1").arg(simEnd())});
        if (!m_socat.waitForStarted(5000))
            return fail(QStringLiteral("socat did not start: %1").arg(m_socat.errorString()));
        if (!waitFor([this] { return QFileInfo::exists(stationEnd()) && QFileInfo::exists(simEnd()); }))
            return fail(QStringLiteral("socat made no PTY links: %1").arg(QString::fromLocal8Bit(m_socat.readAll())));
        return true;
    }

    // Ends socat: both PTYs vanish, as a cable pulled out of the indicator's port.
    void kill()
    {
        if (m_socat.state() != QProcess::NotRunning) {
            m_socat.kill();
            m_socat.waitForFinished(5000);
        }
    }

    QString stationEnd() const { return m_dir.filePath(QStringLiteral("scale")); }
    QString simEnd() const { return m_dir.filePath(QStringLiteral("scale-sim")); }
    QString folder() const { return m_dir.path(); }
    QString error() const { return m_error; }

    // The simulator on the other end; returns once it has opened its port.
    bool startSimulator(const QStringList &arguments)
    {
#ifdef BALVORA_SCALE_SIM
        stopSimulator();
        m_sim.setProcessChannelMode(QProcess::SeparateChannels);
        m_sim.start(QStringLiteral(BALVORA_SCALE_SIM), QStringList{QStringLiteral("--port"), simEnd()} + arguments);
        if (!m_sim.waitForStarted(5000))
            return fail(QStringLiteral("simulator did not start: %1").arg(m_sim.errorString()));
        QByteArray said;
        const bool ready = waitFor([&] {
            said += m_sim.readAllStandardError();
            return said.contains(" on ") || m_sim.state() == QProcess::NotRunning;
        });
        if (!ready || m_sim.state() == QProcess::NotRunning)
            return fail(QStringLiteral("simulator not ready: %1").arg(QString::fromLocal8Bit(said)));
        return true;
#else
        Q_UNUSED(arguments);
        return fail(QStringLiteral("built without the simulator"));
#endif
    }

    void stopSimulator()
    {
        if (m_sim.state() != QProcess::NotRunning) {
            m_sim.kill();
            m_sim.waitForFinished(5000);
        }
    }

    // A writer on the simulator's end, for tests that put exact bytes on the line.
    bool openWriter(QSerialPort &writer) const
    {
        writer.setPortName(simEnd());
        writer.setBaudRate(4800);
        return writer.open(QIODevice::ReadWrite);
    }

private:
    bool fail(const QString &why)
    {
        m_error = why;
        return false;
    }

    QTemporaryDir m_dir;
    QProcess m_socat;
    QProcess m_sim;
    QString m_error;
};

} // namespace balvora::test
