#pragma once

#include "foundation/keypadediting.h"

#include <QPointer>
#include <QWidget>

class QGridLayout;
class QLineEdit;
class QToolButton;

namespace balvora {

// The on-screen numeric keypad of the touch pages: digits, the decimal comma (only for a field
// that takes decimals), erase and Enter. Its keys never take the focus; they edit the field that
// has it by the keypad's rules (the first key after the keypad opens replaces the field's text),
// and Enter is typed into the field so its own Enter handling applies.
class TouchKeypad : public QWidget
{
    Q_OBJECT
public:
    explicit TouchKeypad(QWidget *parent = nullptr);

    // What a field takes from the keypad; a field never marked takes whole numbers.
    static void setFieldKind(QLineEdit *field, KeypadEditing::Kind kind);
    static KeypadEditing::Kind fieldKind(const QLineEdit *field);

    // The caption of the key that ends the entry, as the operator reads it.
    static QString enterCaption() { return QStringLiteral("Confirma"); }
    // The field a keypad types into: the one its own window last gave the focus. Not the
    // application's focus: a window the platform has not activated yet (no window manager, a
    // kiosk compositor) has none, and the first touch would type nothing.
    static QLineEdit *targetField(const QWidget *keypad);
    // The Enter key typed into `target`, so its own Enter handling applies.
    static void typeEnter(QWidget *target);
    // A key of a keypad: a touch target of the kit that never takes the focus from the field.
    static QToolButton *makeKey(QWidget *pad, const QString &name, const QString &caption, const QString &spoken);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void press(QChar key);
    void pressEnter();
    void focusMoved(QWidget *now);
    void offerComma(bool offered);

    QGridLayout *m_grid = nullptr;
    QToolButton *m_zero = nullptr;
    QToolButton *m_comma = nullptr;
    QPointer<QLineEdit> m_fresh;   // the field whose next key replaces its text
};

} // namespace balvora
