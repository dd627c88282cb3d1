/*
 * Builds the platform's Caps Lock reader as a callable that asks the window system anew on each
 * call. On Windows it masks GetKeyState's result down to the two bits the header describes.
 * Elsewhere it loads libX11 once, on first use, resolves three functions, and combines the
 * keyboard's lock indicator with the key's bit in the key map into the same two-bit form. It gives
 * nullopt when there is no X11 display or a function is missing.
 */
#include "settings/ui/capslockstate.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <QLibrary>
#endif

namespace balvora {

#ifdef _WIN32

CapsLockState platformCapsLockState()
{
    // Keeps only bits 0 and 7, so the Windows value has the same form as the X11 one.
    return [] { return std::optional<int>(GetKeyState(VK_CAPITAL) & 0x81); };
}

#else

namespace {

// The few Xlib entry points needed, declared here so that no X11 headers are required to build.
struct Xlib
{
    using GetIndicatorState = int (*)(void *display, unsigned int device, unsigned int *state);
    using QueryKeymap = int (*)(void *display, char keys[32]);
    using KeysymToKeycode = unsigned char (*)(void *display, unsigned long keysym);
    static constexpr unsigned int UseCoreKeyboard = 0x0100;
    static constexpr unsigned long CapsLockKeysym = 0xFFE5;

    GetIndicatorState indicatorState = nullptr;
    QueryKeymap queryKeymap = nullptr;
    KeysymToKeycode keycode = nullptr;

    static const Xlib &get()
    {
        // Runs once, on the first call, and is kept for the process; a failed load leaves all
        // three pointers null. QLibrary's destructor does not unload the library, so the resolved
        // pointers stay usable.
        static const Xlib lib = [] {
            Xlib x;
            QLibrary library(QStringLiteral("X11"), 6);
            if (library.load()) {
                x.indicatorState = reinterpret_cast<GetIndicatorState>(library.resolve("XkbGetIndicatorState"));
                x.queryKeymap = reinterpret_cast<QueryKeymap>(library.resolve("XQueryKeymap"));
                x.keycode = reinterpret_cast<KeysymToKeycode>(library.resolve("XKeysymToKeycode"));
            }
            return x;
        }();
        return lib;
    }
};

void *x11Display()
{
#if QT_CONFIG(xcb)
    // Null on any platform other than xcb, and before a QGuiApplication exists.
    if (auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        return x11->display();
#endif
    return nullptr;
}

} // namespace

CapsLockState platformCapsLockState()
{
    return []() -> std::optional<int> {
        void *display = x11Display();
        const Xlib &x = Xlib::get();
        if (!display || !x.indicatorState || !x.queryKeymap || !x.keycode)
            return std::nullopt;
        unsigned int indicators = 0;
        // A nonzero return from XkbGetIndicatorState means the request failed.
        if (x.indicatorState(display, Xlib::UseCoreKeyboard, &indicators) != 0)
            return std::nullopt;
        char keys[32] = {};
        x.queryKeymap(display, keys);
        const unsigned char code = x.keycode(display, Xlib::CapsLockKeysym);
        // The key map holds one bit per keycode, eight to a byte: keycode 66 is bit 2 of byte 8.
        // Keycode 0 means no key for the keysym.
        const bool down = code && (keys[code / 8] & (1 << (code % 8)));
        // Indicator bit 0 becomes bit 0 and the held key becomes bit 7: on and held gives 0x81.
        return (indicators & 1 ? 0x01 : 0) | (down ? 0x80 : 0);
    };
}

#endif

} // namespace balvora
