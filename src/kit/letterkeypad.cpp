#include "kit/letterkeypad.h"

#include "kit/touchkeypad.h"
#include "kit/touchmetrics.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QToolButton>

namespace balvora {

namespace {

// The rows of the terminal's keyboard, each row its keys from the left. No space bar: labels, codes
// and the settings user have none, and the keypad stays four keys high beside a page's fields.
const char *const Rows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};

} // namespace

LetterKeypad::LetterKeypad(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("letterKeypad"));
    const TouchMetrics m = TouchMetrics::forWidget(parent);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(m.gap());
    grid->setContentsMargins(m.gap(), m.gap(), m.gap(), m.gap());
    const auto makeKey = [this](const QString &name, const QString &caption, const QString &spoken) {
        return TouchKeypad::makeKey(this, name, caption, spoken);
    };
    // Two grid columns per key, so the lower rows stand half a key to the right as on a keyboard;
    // 21 columns of one width, the wide keys spanning more of them.
    for (int row = 0; row < 4; ++row) {
        const QString keys = QLatin1String(Rows[row]);
        const int first = row == 2 ? 1 : row == 3 ? 2 : 0;
        for (int i = 0; i < keys.size(); ++i) {
            const QChar key = keys.at(i);
            QToolButton *b = makeKey(QStringLiteral("Key") + key, key, key);
            grid->addWidget(b, row, first + 2 * i, 1, 2);
            if (key.isLetter())
                m_letters.append(b);
            connect(b, &QToolButton::clicked, this, [this, b] { type(b->text()); });
        }
    }
    for (int column = 0; column < 21; ++column)
        grid->setColumnStretch(column, 1);
    QToolButton *erase = makeKey(QStringLiteral("KeyBackspace"), QStringLiteral("⌫"), QStringLiteral("Apagar"));
    grid->addWidget(erase, 2, 19, 1, 2);
    connect(erase, &QToolButton::clicked, this, &LetterKeypad::erase);
    m_shift = makeKey(QStringLiteral("KeyShift"), QStringLiteral("abc"), QStringLiteral("Letras minúsculas"));
    grid->addWidget(m_shift, 3, 0, 1, 2);
    connect(m_shift, &QToolButton::clicked, this, [this] { setCapitals(!m_capitals); });
    QToolButton *enter = makeKey(QStringLiteral("KeyEnter"), TouchKeypad::enterCaption(), TouchKeypad::enterCaption());
    grid->addWidget(enter, 3, 16, 1, 5);
    connect(enter, &QToolButton::clicked, this, &LetterKeypad::enter);
}

void LetterKeypad::type(const QString &text)
{
    QLineEdit *field = TouchKeypad::targetField(this);
    if (!field || !field->isEnabled() || field->isReadOnly())
        return;
    // insert() keeps the field's maximum length and its validator, as a typed key would.
    field->insert(text);
}

void LetterKeypad::erase()
{
    if (QLineEdit *field = TouchKeypad::targetField(this); field && field->isEnabled() && !field->isReadOnly())
        field->backspace();
}

void LetterKeypad::enter()
{
    if (QLineEdit *field = TouchKeypad::targetField(this))
        TouchKeypad::typeEnter(field);
}

void LetterKeypad::setCapitals(bool capitals)
{
    m_capitals = capitals;
    for (QToolButton *b : std::as_const(m_letters))
        b->setText(capitals ? b->text().toUpper() : b->text().toLower());
    m_shift->setText(capitals ? QStringLiteral("abc") : QStringLiteral("ABC"));
    m_shift->setAccessibleName(capitals ? QStringLiteral("Letras minúsculas") : QStringLiteral("Letras maiúsculas"));
}

} // namespace balvora
