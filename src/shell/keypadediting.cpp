#include "shell/keypadediting.h"

namespace balvora {

namespace {

KeypadEditing::Result refused(const QString &text) { return {text, false}; }
KeypadEditing::Result accepted(const QString &text) { return {text, true}; }

} // namespace

KeypadEditing::Result KeypadEditing::press(const Field &field, QChar key)
{
    const bool number = field.kind != Kind::Code;
    if (key == Erase) {
        // Corrects the last digit, also as the first key: the operator keeps the rest.
        if (field.text.isEmpty())
            return refused(field.text);
        return accepted(field.text.chopped(1));
    }
    if (key == Comma) {
        if (field.kind != Kind::Decimal)
            return refused(field.text);
        const QString base = field.fresh ? QString() : field.text;
        if (base.contains(Comma))
            return refused(field.text);
        const QString text = (base.isEmpty() ? QStringLiteral("0") : base) + Comma;
        return text.size() > field.maxLength ? refused(field.text) : accepted(text);
    }
    if (!key.isDigit())
        return refused(field.text);

    // The first key after the keypad opens replaces what the field held.
    QString base = field.fresh ? QString() : field.text;
    // A number does not keep a leading zero: "0" then "5" is 5, not 05.
    if (number && base == QStringLiteral("0"))
        base.clear();
    const QString text = base + key;
    if (text.size() > field.maxLength)
        return refused(field.text);
    if (number) {
        const qsizetype comma = text.indexOf(Comma);
        const qsizetype integerDigits = comma < 0 ? text.size() : comma;
        const qsizetype decimals = comma < 0 ? 0 : text.size() - comma - 1;
        if (integerDigits > MaxIntegerDigits || decimals > MaxDecimals)
            return refused(field.text);
    }
    return accepted(text);
}

} // namespace balvora
