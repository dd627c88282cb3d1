#pragma once

#include <QWidget>

namespace balvora {

// The on-screen numeric keypad of the touch pages: digits, the decimal comma, erase and Enter.
// Its keys never take the focus; each press is typed into the field that has it, so the field's
// own checks and Enter handling apply as if a keyboard had been used.
class TouchKeypad : public QWidget
{
    Q_OBJECT
public:
    explicit TouchKeypad(QWidget *parent = nullptr);

private:
    void press(int key, const QString &text);
};

} // namespace balvora
