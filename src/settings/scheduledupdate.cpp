/*
 * Runs the weekly scheduled script update. Each tick reads the script folder and checks the
 * schedule key for the current weekday and hour. When that hour is due and differs from the last
 * hour that ran, the folder's scripts run against the local database, unless Sem_Scripts(folder)
 * is true.
 */
#include "settings/scheduledupdate.h"

#include "foundation/stationconfig.h"
#include "foundation/textutils.h"
#include "settings/updatescripts.h"

namespace balvora {

ScheduledUpdateCheck::ScheduledUpdateCheck(StationConfig &config, Dialogs &dialogs)
    : m_config(config)
    , m_dialogs(dialogs)
{
}

bool ScheduledUpdateCheck::tick(const QDateTime &now, const ScriptDatabase &local)
{
    const QString folder = m_config.readString(QStringLiteral("BANCO_DADOS"), QStringLiteral("Caminho_Script"), QString());
    // dayOfWeek() % 7 turns Sunday's 7 into 0, so the section list is indexed from Sunday: a
    // Wednesday (3) reads index 3.
    const QString weekday = StationConfig::weekdays().at(now.date().dayOfWeek() % 7);   // Qt: Monday 1 .. Sunday 7
    const int hour = now.time().hour();
    if (!m_config.readBool(weekday, StationConfig::hourKey(hour), false) || hour == m_lastHour)
        return false;
    if (!Sem_Scripts(folder)) {
        UpdateScripts scripts(m_dialogs, [now] { return now; });
        scripts.Lista_Scripts(folder);
        scripts.Executa_Scripts(local, folder);
    }
    // The hour is recorded even when no scripts ran, so later ticks in the same hour return false.
    m_lastHour = hour;
    return true;
}

} // namespace balvora
