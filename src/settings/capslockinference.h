#pragma once

#include <QString>
#include <Qt>

#include <optional>

namespace balvora {

// The Caps Lock state told by the keys typed, for platforms that cannot be asked for it (Wayland
// under the kiosk, Qt's VNC server): a letter typed in capitals without Shift, or in small letters
// with Shift, says Caps Lock is on; the other two cases say it is off. A press of Caps Lock itself
// turns a known state over. Until a letter is typed the state is unknown.
class CapsLockInference
{
public:
    // A key press as the window received it: the key, the text it produced and the modifiers.
    void keyPressed(int key, const QString &text, Qt::KeyboardModifiers modifiers);

    std::optional<bool> on() const { return m_on; }

private:
    std::optional<bool> m_on;
};

} // namespace balvora
