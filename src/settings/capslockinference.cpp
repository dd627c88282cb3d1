#include "settings/capslockinference.h"

namespace balvora {

void CapsLockInference::keyPressed(int key, const QString &text, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_CapsLock) {
        if (m_on)
            m_on = !*m_on;
        return;
    }
    // Only a letter that has two cases tells anything; digits, signs and keys typed with Ctrl or
    // Alt (shortcuts, whose text says nothing of the lock) do not.
    if (text.size() != 1 || (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return;
    const QChar c = text.front();
    if (!c.isLetter() || c.toUpper() == c.toLower())
        return;
    const bool shift = modifiers & Qt::ShiftModifier;
    m_on = c.isUpper() != shift;
}

} // namespace balvora
