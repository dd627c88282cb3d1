#pragma once

#include <QWidget>

class QGridLayout;
class QToolButton;

namespace balvora {

// The on-screen keyboard for fields that take letters (a label "DM0000001", the settings user):
// the digits, the letters in the terminal keyboard's rows, a key for capitals and small letters,
// erase and the key that ends the entry. Its keys never take the focus; they type into the field
// its window last gave the focus, through the field's own length and character rules, and the
// entry key is typed into the field so its own Enter handling applies. Capitals at first: the
// plant's labels and codes are written in capitals.
class LetterKeypad : public QWidget
{
    Q_OBJECT
public:
    explicit LetterKeypad(QWidget *parent = nullptr);

    bool capitals() const { return m_capitals; }

private:
    void type(const QString &text);
    void erase();
    void enter();
    void setCapitals(bool capitals);

    QList<QToolButton *> m_letters;
    QToolButton *m_shift = nullptr;
    bool m_capitals = true;
};

} // namespace balvora
