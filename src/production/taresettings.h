#pragma once

#include "production/tarecomputation.h"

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

    static TareSettings read(StationConfig &config);

    // Puts these settings into the inputs of one weighing.
    void applyTo(TareInputs &inputs) const;
};

} // namespace balvora
