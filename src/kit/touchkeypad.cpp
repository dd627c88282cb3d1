/*
 * Builds the keypad's keys in a grid and types into whichever line edit has the focus in the
 * keypad's own window. Each key click calls press. It gathers the field's text, kind, freshness
 * and max length into a KeypadEditing::Field, asks KeypadEditing::press for the new text, and
 * writes it back only when that is accepted. focusMoved runs from the application's focusChanged
 * signal and from showEvent. It records the field whose next key replaces its text, and it shows
 * the comma key only for kinds that KeypadEditing::offersComma accepts. Enter sends a Return press
 * and release to the focus widget.
 */
#include "kit/touchkeypad.h"

#include "kit/touchmetrics.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace balvora {

namespace {

// Dynamic property under which setFieldKind stores a field's kind as an int on the line edit
// itself.
const char *const KindProperty = "balvoraKeypadKind";

} // namespace

TouchKeypad::TouchKeypad(QWidget *parent)
    : QWidget(parent)
{
    const TouchMetrics metrics = TouchMetrics::forWidget(parent);
    m_grid = new QGridLayout(this);
    m_grid->setSpacing(metrics.gap());
    m_grid->setContentsMargins(metrics.gap(), metrics.gap(), metrics.gap(), metrics.gap());
    // Shadows the static makeKey so that every key built here speaks its caption as its accessible
    // name.
    const auto makeKey = [this](const QString &name, const QString &caption) { return TouchKeypad::makeKey(this, name, caption, caption); };
    // Digits in pad order: i / 3 and i % 3 place "789" on row 0, "456" on row 1 and "123" on row
    // 2; for example i = 5 is '6' at row 1, column 2.
    const char digits[] = "789456123";
    for (int i = 0; i < 9; ++i) {
        const QChar digit = QLatin1Char(digits[i]);
        QToolButton *b = makeKey(QStringLiteral("Key") + digit, digit);
        m_grid->addWidget(b, i / 3, i % 3);
        // The digit is captured by value, so each button types its own character.
        connect(b, &QToolButton::clicked, this, [this, digit] { press(digit); });
    }
    // Zero and comma are not placed here; offerComma(false) below gives them their cells.
    m_zero = makeKey(QStringLiteral("Key0"), QStringLiteral("0"));
    connect(m_zero, &QToolButton::clicked, this, [this] { press(u'0'); });
    m_comma = makeKey(QStringLiteral("KeyComma"), QStringLiteral(","));
    connect(m_comma, &QToolButton::clicked, this, [this] { press(KeypadEditing::Comma); });
    QToolButton *erase = makeKey(QStringLiteral("KeyBackspace"), QStringLiteral("⌫"));
    erase->setAccessibleName(QStringLiteral("Apagar"));
    connect(erase, &QToolButton::clicked, this, [this] { press(KeypadEditing::Erase); });
    // Erase takes column 2 of row 3, and zero and comma share columns 0 and 1 of that row.
    m_grid->addWidget(erase, 3, 2);
    QToolButton *enter = makeKey(QStringLiteral("KeyEnter"), enterCaption());
    m_grid->addWidget(enter, 4, 0, 1, 3);
    connect(enter, &QToolButton::clicked, this, &TouchKeypad::pressEnter);
    // Starts without a comma until a field of a decimal kind takes the focus.
    offerComma(false);

    // focusChanged is application-wide; focusMoved itself ignores changes in other windows.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusMoved(now); });
}

void TouchKeypad::setFieldKind(QLineEdit *field, KeypadEditing::Kind kind)
{
    field->setProperty(KindProperty, int(kind));
}

KeypadEditing::Kind TouchKeypad::fieldKind(const QLineEdit *field)
{
    const QVariant kind = field->property(KindProperty);
    // A field that was never marked reports Kind::Count, and that is the kind KeypadEditing
    // receives for it.
    return kind.isValid() ? KeypadEditing::Kind(kind.toInt()) : KeypadEditing::Kind::Count;
}

void TouchKeypad::offerComma(bool offered)
{
    // Both keys are taken out first, so each call rebuilds row 3 from the same start whatever was
    // offered before.
    m_grid->removeWidget(m_zero);
    m_grid->removeWidget(m_comma);
    if (offered) {
        m_grid->addWidget(m_zero, 3, 0);
        m_grid->addWidget(m_comma, 3, 1);
    } else {
        // Without a comma, zero spans columns 0 and 1, so the row has no empty cell.
        m_grid->addWidget(m_zero, 3, 0, 1, 2);
    }
    m_comma->setVisible(offered);
}

QToolButton *TouchKeypad::makeKey(QWidget *pad, const QString &name, const QString &caption, const QString &spoken)
{
    const TouchMetrics metrics = TouchMetrics::forWidget(pad->parentWidget());
    auto *b = new QToolButton(pad);
    b->setObjectName(name);
    b->setText(caption);
    b->setAccessibleName(spoken);
    // NoFocus keeps the focus on the line edit when a key is touched, so targetField still finds
    // that field.
    b->setFocusPolicy(Qt::NoFocus);
    // At least one touch unit square; Expanding lets the grid stretch the keys to fill the pad.
    b->setMinimumSize(metrics.unit(), metrics.unit());
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    b->setFont(metrics.font(TouchMetrics::Face::Key));
    return b;
}

QLineEdit *TouchKeypad::targetField(const QWidget *keypad)
{
    const QWidget *window = keypad->window();
    // Uses the window's own focus widget; a focused widget that is not a line edit gives null, and
    // press then does nothing.
    return window ? qobject_cast<QLineEdit *>(window->focusWidget()) : nullptr;
}

void TouchKeypad::typeEnter(QWidget *target)
{
    // A press and then a release of Return carrying the text "\r", both delivered synchronously
    // with sendEvent.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(target, &up);
}

void TouchKeypad::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // focusMoved clears the state while the keypad is hidden, so showing it re-reads the field
    // that has the focus now.
    focusMoved(targetField(this));
}

void TouchKeypad::focusMoved(QWidget *now)
{
    auto *field = qobject_cast<QLineEdit *>(now);
    // Focus moving in another window (a message over this one) leaves this keypad's field alone.
    if (now && now->window() != window())
        return;
    if (!isVisible()) {
        m_fresh = nullptr;
        return;
    }
    // The newly focused field becomes fresh; if the focus went to something other than a line
    // edit, nothing is fresh.
    m_fresh = field;
    offerComma(field && KeypadEditing::offersComma(fieldKind(field)));
}

void TouchKeypad::press(QChar key)
{
    QLineEdit *field = targetField(this);
    // Disabled or read-only fields ignore keys.
    if (!field || !field->isEnabled() || field->isReadOnly())
        return;
    KeypadEditing::Field state;
    state.text = field->text();
    state.kind = fieldKind(field);
    state.fresh = m_fresh == field;
    state.maxLength = field->maxLength();
    const KeypadEditing::Result result = KeypadEditing::press(state, key);
    if (!result.accepted)
        return;
    // Only an accepted key ends the fresh state; a rejected key leaves the next one still
    // replacing the text.
    m_fresh = nullptr;
    field->setText(result.text);
}

void TouchKeypad::pressEnter()
{
    const QWidget *window = this->window();
    QWidget *target = window ? window->focusWidget() : nullptr;
    if (!target)
        return;
    // Enter also ends the fresh state; its target may be any widget, not only a line edit.
    m_fresh = nullptr;
    typeEnter(target);
}

} // namespace balvora
