#pragma once

#include "foundation/configrule.h"
#include "weighing/tarecomputation.h"

#include <optional>

namespace balvora {

class SettingsCheck;
class StationConfig;

// The configuration the tare page and the tare computation read, on both weighing screens: the
// machine's scheme, the allowed deviation and the tare switches. The fallbacks apply only when the
// file cannot be completed; they are the readers' own, not the defaults the file receives.
struct TareSettings
{
    // Each weighing screen has its own switch (DESATIVA_TARA_APONTAMENTO for production,
    // DESATIVA_TARA_APONT_PERDAS for losses); the loss screen offers no tube, so it never asks
    // MAQUINA_TARA_OUTRO / TUBETE and its Outro tubes stay off.
    enum class Screen { Production, Loss };

    int tara = 0;               // MAQUINA / TARA
    double desvioPadrao = 0;    // MAQUINA / DESVIO_PADRAO
    bool tareDisabled = false;  // DESATIVA_TARA / DESATIVA_TARA_APONTAMENTO
    OutroItems outro;           // MAQUINA_TARA_OUTRO / CAIXA, TUBETE, PALLET, PALETEIRA
    // A key that broke its rule (a TARA outside 0-4 would lead to a tare of nothing and a
    // negative net weight): the resource page and the recording stop and show it.
    std::optional<ConfigRefusal> refusal;

    static TareSettings read(StationConfig &config, Screen screen = Screen::Production);
    // The same keys read through a check that other keys of the same action share, so that the
    // first invalid value among all of them refuses the action. The refusal stays in `check`.
    static TareSettings read(SettingsCheck &check, Screen screen);

    // Puts these settings into the inputs of one weighing.
    void applyTo(TareInputs &inputs) const;
};

} // namespace balvora
