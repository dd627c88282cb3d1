#include "stationwindows.h"

#include "shell/ui/tprincipalfrm.h"

namespace balvora {

void registerStationWindows(TPrincipalFrm &menu)
{
    // The services' windows are registered here as they are built; until then their buttons stay
    // disabled on the menu.
    Q_UNUSED(menu);
}

} // namespace balvora
