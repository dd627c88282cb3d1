/*
 * Asks the operator before closing, unless the station is already stopping.
 */
#include "shell/stationcontext.h"

#include "shell/dialogs.h"

namespace balvora {

bool StationContext::confirmClose(const QString &question)
{
    return stopping || dialogs.ask(question);
}

} // namespace balvora
