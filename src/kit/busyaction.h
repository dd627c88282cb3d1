#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QWidget;

namespace balvora {

class StatusLine;

// A blocking action of a screen (reading the scale) from the touch that starts it to its end: its
// button is disabled, the status line says what runs, and touches and keys that reach the screen
// meanwhile are dropped, not delivered once the action is over. Dialogs the action opens still
// take their own touches. Everything is given back when the object goes.
class BusyAction : public QObject
{
    Q_OBJECT
public:
    // `guarded`: the controls whose touches and keys are dropped (a recording's confirm button: a
    // second touch must not record again, while a touch elsewhere, "Fechar" say, is still held and
    // acts after the action); none: the whole screen.
    BusyAction(QWidget *screen, QAbstractButton *button, StatusLine *status, const QString &text,
               QList<QWidget *> guarded = {});
    ~BusyAction() override;

    // Whether `screen` is in such an action now; a second press is refused.
    static bool running(const QWidget *screen);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_screen;
    QPointer<QAbstractButton> m_button;
    QPointer<StatusLine> m_status;
    QList<QPointer<QWidget>> m_guarded;
    bool m_buttonWasEnabled = false;
    QString m_previousText;
    QColor m_previousColour;
};

} // namespace balvora
