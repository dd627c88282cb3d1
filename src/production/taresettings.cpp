/*
 * Fills TareSettings from the station configuration with one reader call per key, and copies the
 * result onto the inputs of one weighing.
 */
#include "production/taresettings.h"

#include "shell/stationconfig.h"

namespace balvora {

TareSettings TareSettings::read(StationConfig &config)
{
    const QString maquina = QStringLiteral("MAQUINA");
    const QString outro = QStringLiteral("MAQUINA_TARA_OUTRO");
    // read never assigns refusal, so the returned settings carry none from this function.
    TareSettings s;
    s.tara = config.readInteger(maquina, QStringLiteral("TARA"), 0);
    s.desvioPadrao = config.readNumber(maquina, QStringLiteral("DESVIO_PADRAO"), 0);
    // A fallback of true means a key that cannot be read leaves the tare switched off.
    s.tareDisabled = config.readBool(QStringLiteral("DESATIVA_TARA"), QStringLiteral("DESATIVA_TARA_APONTAMENTO"), true);
    s.outro.caixa = config.readBool(outro, QStringLiteral("CAIXA"), true);
    s.outro.tubete = config.readBool(outro, QStringLiteral("TUBETE"), true);
    s.outro.pallet = config.readBool(outro, QStringLiteral("PALLET"), true);
    s.outro.paleteira = config.readBool(outro, QStringLiteral("PALETEIRA"), true);
    return s;
}

// Every field except refusal is copied; callers such as the screen's preview check refusal before
// computing.
void TareSettings::applyTo(TareInputs &inputs) const
{
    inputs.tara = tara;
    inputs.desvioPadrao = desvioPadrao;
    inputs.tareDisabled = tareDisabled;
    inputs.outro = outro;
}

} // namespace balvora
