#pragma once

#include "foundation/configrule.h"

#include <QString>

#include <optional>

namespace balvora {

class Dialogs;
class StationConfig;

// The station's branch and identifier (MAQUINA / FILIAL, ID_MAQUINA), read at each confirmation
// and checked against their rules: the rows carry them and the identifier is part of each row's
// identity, so a value that breaks its rule refuses the confirmation.
struct StationIdentity
{
    QString idMaquina;
    QString filial;
    std::optional<ConfigRefusal> refusal;

    static StationIdentity read(StationConfig &config);
    // The same at a confirmation: nothing when a value breaks its rule, which the operator has
    // been shown.
    static std::optional<StationIdentity> readForConfirmation(StationConfig &config, Dialogs &dialogs);
};

} // namespace balvora
