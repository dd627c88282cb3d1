#pragma once

#include "foundation/configrule.h"
#include "production/tarecomputation.h"

#include <optional>

namespace balvora {

class StationConfig;

// The configuration the tare computation reads at every weighing: the machine's scheme, the
// allowed deviation and the tare switches. The fallbacks apply only when the file cannot be
// completed; they are the readers' own, not the defaults the file receives.
struct TareSettings
{
    int tara = 0;               // MAQUINA / TARA
    double desvioPadrao = 0;    // MAQUINA / DESVIO_PADRAO
    bool tareDisabled = false;  // DESATIVA_TARA / DESATIVA_TARA_APONTAMENTO
    OutroItems outro;           // MAQUINA_TARA_OUTRO / CAIXA, TUBETE, PALLET, PALETEIRA
    // A key that broke its rule (a TARA outside 0-4 would lead to a tare of nothing and a
    // negative net weight): the resource page and the recording stop and show it.
    std::optional<ConfigRefusal> refusal;

    static TareSettings read(StationConfig &config);

    // Puts these settings into the inputs of one weighing.
    void applyTo(TareInputs &inputs) const;
};

} // namespace balvora
