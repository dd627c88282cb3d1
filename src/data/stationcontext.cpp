/*
 * Lets a window close, asking first unless the station is stopping.
 */
#include "data/stationcontext.h"

#include "foundation/dialogs.h"

namespace balvora {

bool StationContext::confirmClose(const QString &question)
{
    return stopping || dialogs.ask(question);
}

} // namespace balvora
