#pragma once

#include "foundation/dialogs.h"
#include "kit/messagelayout.h"

#include <QDialog>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace balvora {

// The station's large touch dialog: a picture for the kind, the text in large type and up to
// three big buttons. "Sim" closes with Yes; "Não" and "Ok" close with No. It is framed and
// tinted in its kind's colour, sized to its text and centred on the screen.
class TfrmMensagens : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmMensagens(QWidget *parent = nullptr);

    void apply(const QString &text, const MessageLayout &layout);

    // Shows one message modally; `caption` is the caption of the previous dialog and receives this
    // one's. True only when answered "Sim".
    static bool Mensagem(const QString &text, QChar kind, const QList<int> &buttons, QString &caption);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fitToText();

    QFrame *m_frame = nullptr;
    QLabel *m_text = nullptr;
    QHBoxLayout *m_buttons = nullptr;
};

// The real dialogs of the program: the station's dialog and the platform's message box.
class WidgetDialogs : public Dialogs
{
public:
    bool mensagem(const QString &text, QChar kind, const QList<int> &buttons) override;
    void systemMessage(const QString &caption, const QString &text, SystemIcon icon) override;

    // The station is stopping and nobody may be there to answer: every dialog open now is closed
    // as if left without an answer, and from now on a message is only logged, a question
    // answered "Não".
    void silence();

private:
    QString m_caption = MessageLayout::initialCaption();   // lasts for the run of the program
    bool m_silenced = false;
};

} // namespace balvora
