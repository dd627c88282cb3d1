/*
 * Reads the tare keys that one weighing screen needs into TareSettings, through a SettingsCheck
 * that records the first key that breaks its rule. applyTo then copies the values into the inputs
 * of one weighing.
 */
#include "weighing/taresettings.h"

#include "foundation/settingscheck.h"
#include "foundation/stationconfig.h"

namespace balvora {

// This overload builds its own check, so the refusal it reports covers only these tare keys.
TareSettings TareSettings::read(StationConfig &config, Screen screen)
{
    SettingsCheck check(config);
    TareSettings s = read(check, screen);
    s.refusal = check.refusal();
    return s;
}

TareSettings TareSettings::read(SettingsCheck &check, Screen screen)
{
    const QString maquina = QStringLiteral("MAQUINA");
    const QString outro = QStringLiteral("MAQUINA_TARA_OUTRO");
    // Only the production screen asks TUBETE: with `&&`, the loss screen never reads the key and
    // its Outro tubes stay false.
    const bool production = screen == Screen::Production;
    TareSettings s;
    s.tara = check.integer(maquina, QStringLiteral("TARA"), 0);
    s.desvioPadrao = check.number(maquina, QStringLiteral("DESVIO_PADRAO"), 0);
    // The fallback true turns the tare off when the file cannot be completed.
    s.tareDisabled = check.truth(QStringLiteral("DESATIVA_TARA"),
                                 production ? QStringLiteral("DESATIVA_TARA_APONTAMENTO") : QStringLiteral("DESATIVA_TARA_APONT_PERDAS"),
                                 true);
    s.outro.caixa = check.truth(outro, QStringLiteral("CAIXA"), true);
    s.outro.tubete = production && check.truth(outro, QStringLiteral("TUBETE"), true);
    s.outro.pallet = check.truth(outro, QStringLiteral("PALLET"), true);
    s.outro.paleteira = check.truth(outro, QStringLiteral("PALETEIRA"), true);
    s.refusal = check.refusal();
    return s;
}

void TareSettings::applyTo(TareInputs &inputs) const
{
    inputs.tara = tara;
    inputs.desvioPadrao = desvioPadrao;
    inputs.tareDisabled = tareDisabled;
    inputs.outro = outro;
}

} // namespace balvora
