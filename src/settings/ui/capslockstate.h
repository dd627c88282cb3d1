#pragma once

#include <functional>
#include <optional>

namespace balvora {

// The keyboard state byte of the Caps Lock key as the window system reports it: bit 0 set while
// Caps Lock is toggled on, bit 7 while the key is held down (so 1 is "on, key up" and 0 "off, key
// up"). Nullopt where the window system cannot be asked (the offscreen platform, Wayland).
using CapsLockState = std::function<std::optional<int>()>;

// Windows: the key state of VK_CAPITAL; X11: the keyboard's lock indicator and key map, through
// libX11 loaded at run time so that the station does not need it elsewhere.
CapsLockState platformCapsLockState();

} // namespace balvora
