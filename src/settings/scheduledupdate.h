#pragma once

#include <QDateTime>

namespace balvora {

class Dialogs;
class StationConfig;
struct ScriptDatabase;

// The main menu's scheduled update check (its Timer1, created stopped): when the weekly schedule
// (sections "Domingo" to "Sábado", keys "00:00" to "23:00") allows the current hour and the
// check has not run in this hour yet, the scripts of BANCO_DADOS / Caminho_Script run against the
// local database and the menu is to close, which ends the program.
class ScheduledUpdateCheck
{
public:
    ScheduledUpdateCheck(StationConfig &config, Dialogs &dialogs);

    // One tick at `now`; true when the hour was due (the menu then closes). The scripts run on a
    // connection of their own to `local`.
    bool tick(const QDateTime &now, const ScriptDatabase &local);

    int lastHour() const { return m_lastHour; }

private:
    StationConfig &m_config;
    Dialogs &m_dialogs;
    int m_lastHour = 25;   // no hour yet: the first due hour always runs
};

} // namespace balvora
