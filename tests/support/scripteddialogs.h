#pragma once

#include "foundation/dialogs.h"

#include <QList>
#include <QString>

namespace balvora::test {

// Stands in for the operator in front of the station: records every dialog, in order, and answers
// questions from a script; a question nobody scripted is answered "Não".
class ScriptedDialogs : public Dialogs
{
public:
    struct Shown
    {
        QString text;
        QChar kind;        // station dialog kind; '\0' for a system message box
        QList<int> buttons;
        QString caption;   // system message box caption
        SystemIcon icon = SystemIcon::Information;
        bool system = false;
    };

    bool mensagem(const QString &text, QChar kind, const QList<int> &buttons) override;
    void systemMessage(const QString &caption, const QString &text, SystemIcon icon) override;

    // Answers for the next questions, in order: true "Sim", false "Não".
    void answer(QList<bool> answers) { m_answers += answers; }

    const QList<Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); m_answers.clear(); }

private:
    QList<Shown> m_shown;
    QList<bool> m_answers;
};

} // namespace balvora::test
