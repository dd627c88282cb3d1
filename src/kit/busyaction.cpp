#include "kit/busyaction.h"

#include "kit/connectionindicator.h"
#include "kit/statusline.h"
#include "kit/touchpalette.h"

#include <QAbstractButton>
#include <QApplication>
#include <QWidget>

namespace balvora {

namespace {

const char *const RunningProperty = "balvoraBusyAction";

bool isOperatorInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

} // namespace

BusyAction::BusyAction(QWidget *screen, QAbstractButton *button, StatusLine *status, const QString &text, QList<QWidget *> guarded)
    : m_screen(screen)
    , m_button(button)
    , m_status(status)
{
    for (QWidget *control : guarded)
        m_guarded.append(control);
    screen->setProperty(RunningProperty, true);
    if (button) {
        m_buttonWasEnabled = button->isEnabled();
        button->setEnabled(false);
    }
    if (status) {
        m_previousText = status->status();
        m_previousColour = status->statusColour();
        status->setStatus(text, TouchPalette::colour(TouchPalette::Kind::Information));
    }
    qApp->installEventFilter(this);
}

BusyAction::~BusyAction()
{
    // Touches the platform held back while the action blocked are delivered now, to the filter,
    // which drops them: a touch during a reading must not start another one afterwards.
    QCoreApplication::processEvents();
    qApp->removeEventFilter(this);
    if (m_screen)
        m_screen->setProperty(RunningProperty, QVariant());
    if (m_button)
        m_button->setEnabled(m_buttonWasEnabled);
    if (m_status)
        m_status->setStatus(m_previousText, m_previousColour);
    // A recording or a resend may have copied rows to the ERP, or failed to: the screen's count of
    // records waiting is read again.
    ConnectionIndicator::refreshPendingIn(m_screen);
}

bool BusyAction::running(const QWidget *screen)
{
    return screen->property(RunningProperty).toBool();
}

bool BusyAction::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_screen || !isOperatorInput(event->type()) || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    const auto *target = static_cast<QWidget *>(watched);
    if (m_guarded.isEmpty())
        return target->window() == m_screen;
    for (const QPointer<QWidget> &control : std::as_const(m_guarded)) {
        if (control && (control == target || control->isAncestorOf(target)))
            return true;
    }
    return false;
}

} // namespace balvora
