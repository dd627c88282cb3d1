#pragma once

#include "shell/stoprequest.h"

#include <QObject>

namespace balvora {

class WidgetDialogs;

// How the station ends when it is stopped from outside (SIGTERM: `systemctl stop`, a shutdown),
// at any moment, start-up dialogs included: nobody is asked anything and nothing waits for a
// finger. The open dialogs close as if left unanswered and no new one is shown; a recording in
// progress finishes (the stop waits until no action of a screen is running, that is until only
// the main event loop runs); then the main event loop ends. Created first thing in main(), so the
// start-up is covered too; main() then closes the windows without their questions and ends with
// status 0.
class StationStop : public QObject
{
    Q_OBJECT
public:
    explicit StationStop(WidgetDialogs &dialogs, QObject *parent = nullptr);

    // Whether a stop was asked; once true, main() must not start or go on with its event loop.
    bool requested() const { return m_requested; }

Q_SIGNALS:
    // Emitted once, as the stop begins.
    void stopping();

private:
    void begin();
    void finishWhenIdle();

    WidgetDialogs &m_dialogs;
    StopRequest m_signal;
    bool m_requested = false;
};

} // namespace balvora
