#include "shell/ui/stationstop.h"

#include "kit/tfrmmensagens.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>
#include <QTimer>

namespace balvora {

Q_LOGGING_CATEGORY(lcStationStop, "balvora.station.stop", QtInfoMsg)

namespace {

// How often the stop looks again whether a screen's action is still running.
constexpr int RetryMs = 20;

} // namespace

StationStop::StationStop(WidgetDialogs &dialogs, QObject *parent)
    : QObject(parent)
    , m_dialogs(dialogs)
{
    connect(&m_signal, &StopRequest::requested, this, &StationStop::begin);
}

void StationStop::begin()
{
    if (m_requested)
        return;
    m_requested = true;
    Q_EMIT stopping();
    m_dialogs.silence();
    finishWhenIdle();
}

void StationStop::finishWhenIdle()
{
    // A loop inside another is an action of a screen still running (a recording's pause before
    // its message, a scale reading) or a dialog opened outside the station's message dialog; the
    // action goes on to its end, and a dialog is closed again in case one opened meanwhile.
    if (QThread::currentThread()->loopLevel() > 1) {
        m_dialogs.silence();
        QTimer::singleShot(RetryMs, this, &StationStop::finishWhenIdle);
        return;
    }
    qCInfo(lcStationStop) << "no action running: the station ends";
    QCoreApplication::exit(0);
}

} // namespace balvora
