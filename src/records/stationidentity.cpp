/*
 * Reads the station's identifier and branch through a SettingsCheck that collects any refusal. At
 * a confirmation, it turns that refusal into a message for the operator.
 */
#include "records/stationidentity.h"

#include "foundation/settingscheck.h"

namespace balvora {

StationIdentity StationIdentity::read(StationConfig &config)
{
    const QString maquina = QStringLiteral("MAQUINA");
    StationIdentity s;
    SettingsCheck check(config);
    s.idMaquina = check.text(maquina, QStringLiteral("ID_MAQUINA"), QStringLiteral("ZQ"));
    s.filial = check.text(maquina, QStringLiteral("FILIAL"), QStringLiteral("01"));
    // The refusal is taken after both text() calls, so the check has seen both values.
    s.refusal = check.refusal();
    return s;
}

std::optional<StationIdentity> StationIdentity::readForConfirmation(StationConfig &config, Dialogs &dialogs)
{
    StationIdentity s = read(config);
    if (s.refusal) {
        // The caller gets nothing back, and the operator has already been shown why.
        showRefusal(dialogs, *s.refusal);
        return std::nullopt;
    }
    return s;
}

} // namespace balvora
