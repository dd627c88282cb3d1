#pragma once

// The scale's serial line: a PTY pair whose far end the scale simulator or the test writes.

#include "support/ptypair.h"
#include "support/waitfor.h"

#include <QProcess>
#include <QSerialPort>
#include <QStringList>

namespace balvora::test {

class ScalePty : public PtyPair
{
public:
    ScalePty()
        : PtyPair(QStringLiteral("scale"))
    {
    }
    ~ScalePty() { stopSimulator(); }

    // The simulator on the far end; returns once it has opened its port, false with error().
    bool startSimulator(const QStringList &arguments)
    {
#ifdef BALVORA_SCALE_SIM
        stopSimulator();
        m_sim.setProcessChannelMode(QProcess::SeparateChannels);
        m_sim.start(QStringLiteral(BALVORA_SCALE_SIM), QStringList{QStringLiteral("--port"), farEnd()} + arguments);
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

    // A writer on the far end, for tests that put exact bytes on the line.
    bool openWriter(QSerialPort &writer) const
    {
        writer.setPortName(farEnd());
        writer.setBaudRate(4800);
        return writer.open(QIODevice::ReadWrite);
    }

private:
    QProcess m_sim;
};

} // namespace balvora::test
