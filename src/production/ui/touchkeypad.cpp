/*
 * Builds the on-screen keypad and turns each button click into a key press and release sent to
 * whichever widget holds the application focus. The constructor lays out twelve keys in a
 * four-by-three grid with a full-width Enter row below. Every button refuses focus, so the field
 * being typed into keeps it and receives the synthetic events through press().
 */
#include "production/ui/touchkeypad.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QToolButton>

namespace balvora {

TouchKeypad::TouchKeypad(QWidget *parent)
    : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setSpacing(4);
    grid->setContentsMargins(4, 4, 4, 4);
    // One entry per key gives the button caption, the Qt key code and the text the key event
    // carries. Backspace sends an empty text, so the field erases instead of inserting.
    struct Key { const char *caption; int key; const char *text; int row, col; const char *name; };
    const Key keys[] = {
        {"7", Qt::Key_7, "7", 0, 0, "Key7"}, {"8", Qt::Key_8, "8", 0, 1, "Key8"}, {"9", Qt::Key_9, "9", 0, 2, "Key9"},
        {"4", Qt::Key_4, "4", 1, 0, "Key4"}, {"5", Qt::Key_5, "5", 1, 1, "Key5"}, {"6", Qt::Key_6, "6", 1, 2, "Key6"},
        {"1", Qt::Key_1, "1", 2, 0, "Key1"}, {"2", Qt::Key_2, "2", 2, 1, "Key2"}, {"3", Qt::Key_3, "3", 2, 2, "Key3"},
        {"0", Qt::Key_0, "0", 3, 0, "Key0"}, {",", Qt::Key_Comma, ",", 3, 1, "KeyComma"}, {"←", Qt::Key_Backspace, "", 3, 2, "KeyBackspace"},
    };
    for (const Key &k : keys) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(k.name));
        b->setText(QString::fromUtf8(k.caption));
        // Without this, a tap would move focus onto the button, and press() would type into the
        // button itself.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(70, 60);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        QFont f = b->font();
        f.setPointSize(18);
        f.setBold(true);
        b->setFont(f);
        grid->addWidget(b, k.row, k.col);
        // These are copied into locals so that each lambda captures its own key and text by value.
        const int key = k.key;
        const QString text = QString::fromUtf8(k.text);
        connect(b, &QToolButton::clicked, this, [this, key, text] { press(key, text); });
    }
    auto *enter = new QToolButton(this);
    enter->setObjectName(QStringLiteral("KeyEnter"));
    enter->setText(QStringLiteral("Enter"));
    enter->setFocusPolicy(Qt::NoFocus);
    enter->setMinimumSize(70, 60);
    enter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    grid->addWidget(enter, 4, 0, 1, 3);
    // Enter sends Key_Return with "\r", so a field's Enter handling fires as it would from a
    // keyboard.
    connect(enter, &QToolButton::clicked, this, [this] { press(Qt::Key_Return, QStringLiteral("\r")); });
}

void TouchKeypad::press(int key, const QString &text)
{
    // When no widget has focus, the press is dropped.
    QWidget *target = QApplication::focusWidget();
    if (!target)
        return;
    // A press and then a release are both sent synchronously, so the target sees a complete
    // keystroke before press() returns.
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

} // namespace balvora
