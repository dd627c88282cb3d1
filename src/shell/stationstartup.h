#pragma once

#include <QString>

namespace balvora {

class Dialogs;
class StationConfig;
class TDM1;

// Receives the start-up's status texts and progress (the splash window; nothing in tests).
class StartupProgress
{
public:
    virtual ~StartupProgress() = default;
    virtual void status(const QString &text) = 0;
    virtual void advance(int percent) = 0;
};

// The start-up from the configuration to open connections, in the station's order: complete and
// read the configuration, give the connections their texts, open the local database and, when the
// remote switch is on, the remote one. A failure is told to the operator and start-up goes on.
class StationStartup
{
public:
    StationStartup(StationConfig &config, TDM1 &dm, Dialogs &dialogs, StartupProgress &progress);

    // Steps up to the loading of the screens; the caller then creates the main menu and calls
    // finish().
    void run();
    void finish();

    bool localOpen() const { return m_localOpen; }
    bool remoteOpen() const { return m_remoteOpen; }

private:
    void prepareLocal(const QString &localText, const QString &remoteText);
    void openRemote();

    StationConfig &m_config;
    TDM1 &m_dm;
    Dialogs &m_dialogs;
    StartupProgress &m_progress;
    bool m_localOpen = false;
    bool m_remoteOpen = false;
};

} // namespace balvora
