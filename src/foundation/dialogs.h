#pragma once

#include "foundation/operatormessage.h"

#include <QList>
#include <QString>

namespace balvora {

// Button codes of the station's message dialog.
enum ButtonCode : int { BtnSim = 0, BtnNao = 1, BtnOk = 2 };

enum class SystemIcon { Information, Warning, Error };

// The one choke point for everything the station asks or tells an operator. The screens and the
// core never open a dialog themselves: the program installs the real dialog, tests install one
// that records each message and answers as the test says.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // The station's large touch dialog. kind: 'C' warning, 'E' error, 'I' information,
    // 'S' success, 'Q' question; buttons: codes in order of display. True only when answered "Sim".
    virtual bool mensagem(const QString &text, QChar kind, const QList<int> &buttons) = 0;

    // The platform's own message box: used before the main menu exists and for failures of the
    // audit log and of the configuration file.
    virtual void systemMessage(const QString &caption, const QString &text, SystemIcon icon) = 0;

    // A screen's one-argument notice: information kind, a single "Ok".
    void notice(const QString &text) { mensagem(text, u'I', {BtnOk}); }
    // The same with "Ok" in the kind that tells the operator what happened: the action was done
    // (green), the input was refused and is to be checked (amber), a part or database failed (red).
    void success(const QString &text) { tell(OperatorMessage::success(text)); }
    void warning(const QString &text) { tell(OperatorMessage::warning(text)); }
    void error(const QString &text) { tell(OperatorMessage::error(text)); }

    // What a part returned for the operator, in its kind, with "Ok"; nothing when it is empty.
    void tell(const OperatorMessage &message)
    {
        if (!message.isEmpty())
            mensagem(message.text, message.kind, {BtnOk});
    }
    // Each message in turn, in the order the part met them.
    void tell(const QList<OperatorMessage> &messages)
    {
        for (const OperatorMessage &message : messages)
            tell(message);
    }

    // A question with "Sim" and "Não"; true when answered "Sim".
    bool ask(const QString &text) { return mensagem(text, u'Q', {BtnSim, BtnNao}); }
};

} // namespace balvora
