/*
 * Records every dialog in order and answers questions from a queue of scripted replies; texts()
 * gives just the recorded texts in that order.
 */
#include "support/scripteddialogs.h"

namespace balvora::test {

bool ScriptedDialogs::mensagem(const QString &text, QChar kind, const QList<int> &buttons)
{
    m_shown.append({text, kind, buttons, {}, SystemIcon::Information, false});
    // Only a dialog offering Sim consumes a scripted answer.
    if (!buttons.contains(BtnSim))
        return false;
    return m_answers.isEmpty() ? false : m_answers.takeFirst();
}

void ScriptedDialogs::systemMessage(const QString &caption, const QString &text, SystemIcon icon)
{
    m_shown.append({text, QChar(), {}, caption, icon, true});
}

QStringList ScriptedDialogs::texts() const
{
    QStringList list;
    for (const Shown &s : m_shown)
        list.append(s.text);
    return list;
}

} // namespace balvora::test
