#pragma once

namespace balvora {

class TPrincipalFrm;

// Registers the window of every service that this build of the station offers.
void registerStationWindows(TPrincipalFrm &menu);

} // namespace balvora
