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
    const auto makeKey = [&](const QString &name, const QString &caption, const QString &spoken) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(caption);
        b->setAccessibleName(spoken);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(m.unit(), m.unit());
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setFont(m.font(TouchMetrics::Face::Key));
        return b;
    };
    // Two grid columns per key, so the lower rows stand half a key to the right as on a keyboard.
    for (int row = 0; row < 4; ++row) {
        const QString keys = QLatin1String(Rows[row]);
        for (int i = 0; i < keys.size(); ++i) {
            const QChar key = keys.at(i);
            QToolButton *b = makeKey(QStringLiteral("Key") + key, key, key);
            grid->addWidget(b, row, row >= 2 ? 2 * i + 1 : 2 * i, 1, 2);
            if (key.isLetter())
                m_letters.append(b);
            connect(b, &QToolButton::clicked, this, [this, b] { type(b->text()); });
        }
    }
    QToolButton *erase = makeKey(QStringLiteral("KeyBackspace"), QStringLiteral("⌫"), QStringLiteral("Apagar"));
    grid->addWidget(erase, 2, 19, 1, 1);
    connect(erase, &QToolButton::clicked, this, &LetterKeypad::erase);
    m_shift = makeKey(QStringLiteral("KeyShift"), QStringLiteral("abc"), QStringLiteral("Letras minúsculas"));
    grid->addWidget(m_shift, 3, 0, 1, 1);
    connect(m_shift, &QToolButton::clicked, this, [this] { setCapitals(!m_capitals); });
    QToolButton *enter = makeKey(QStringLiteral("KeyEnter"), TouchKeypad::enterCaption(), TouchKeypad::enterCaption());
    grid->addWidget(enter, 3, 15, 1, 5);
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
