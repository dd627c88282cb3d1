/*
 * Applies one keypad key to a field's text and returns the new text, with whether the key was
 * taken; a refused key returns the field's text unchanged. Date and time fields are edited as a
 * run of digits that is regrouped with its separators after every key. Count, decimal and code
 * fields are edited as plain text, limited by the field's length and by the digit limits for
 * numbers. The fresh flag makes the first digit or comma replace the old text, but Erase always
 * corrects the text that is there. A date or time text becomes a value only at its full fixed
 * length.
 */
#include "foundation/keypadediting.h"

namespace balvora {

namespace {

KeypadEditing::Result refused(const QString &text) { return {text, false}; }
KeypadEditing::Result accepted(const QString &text) { return {text, true}; }

const QString DateFormat = QStringLiteral("dd/MM/yyyy");
const QString TimeFormat = QStringLiteral("HH:mm");

// The digits of a date or time in their groups, each separator put in once the group after it
// has begun: "0503" is "05/03", "05032" is "05/03/2".
QString grouped(const QString &digits, KeypadEditing::Kind kind)
{
    // Date groups 2+2+4 hold eight digits and time groups 2+2 hold four, matching maxDigits in
    // pressMasked.
    const QList<int> groups = kind == KeypadEditing::Kind::Date ? QList<int>{2, 2, 4} : QList<int>{2, 2};
    const QChar separator = kind == KeypadEditing::Kind::Date ? u'/' : u':';
    QString text;
    int at = 0;
    for (int size : groups) {
        // Stops before an empty group, so no separator trails the digits: "05" stays "05", not
        // "05/".
        if (at >= digits.size())
            break;
        if (at > 0)
            text += separator;
        text += digits.mid(at, size);
        at += size;
    }
    return text;
}

KeypadEditing::Result pressMasked(const KeypadEditing::Field &field, QChar key)
{
    // Only the digits count, so the separators already in the text never reach the limit.
    const int maxDigits = field.kind == KeypadEditing::Kind::Date ? 8 : 4;
    QString digits;
    for (QChar c : field.text)
        if (c.isDigit())
            digits += c;
    if (key == KeypadEditing::Erase) {
        if (digits.isEmpty())
            return refused(field.text);
        // For example, "05/03/2" gives digits "05032", then "0503", then "05/03".
        return accepted(grouped(digits.chopped(1), field.kind));
    }
    if (!key.isDigit())
        return refused(field.text);
    // Only a digit replaces the held date or time; Erase above has already worked on the old
    // digits.
    if (field.fresh)
        digits.clear();
    if (digits.size() >= maxDigits)
        return refused(field.text);
    return accepted(grouped(digits + key, field.kind));
}

} // namespace

QString KeypadEditing::dateText(QDate date)
{
    return date.toString(DateFormat);
}

QString KeypadEditing::timeText(QTime time)
{
    return time.toString(TimeFormat);
}

QDate KeypadEditing::dateOf(const QString &text)
{
    // The length check refuses partial text such as "05/03/2" before it is parsed.
    return text.size() == DateFormat.size() ? QDate::fromString(text, DateFormat) : QDate();
}

QTime KeypadEditing::timeOf(const QString &text)
{
    return text.size() == TimeFormat.size() ? QTime::fromString(text, TimeFormat) : QTime();
}

KeypadEditing::Result KeypadEditing::press(const Field &field, QChar key)
{
    if (field.kind == Kind::Date || field.kind == Kind::Time)
        return pressMasked(field, key);
    const bool number = field.kind == Kind::Count || field.kind == Kind::Decimal;
    if (key == Erase) {
        // Corrects the last digit, also as the first key: the operator keeps the rest.
        if (field.text.isEmpty())
            return refused(field.text);
        return accepted(field.text.chopped(1));
    }
    if (key == Comma) {
        if (field.kind != Kind::Decimal)
            return refused(field.text);
        // A comma as the first key replaces the text too: a fresh field holding "12,5" becomes
        // "0,".
        const QString base = field.fresh ? QString() : field.text;
        if (base.contains(Comma))
            return refused(field.text);
        // An empty base gets a leading zero, so "," alone is never the text.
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
        // Digits are counted on each side of the comma: "1,2345678" has 1 integer digit and 7
        // decimals, more than MaxDecimals, so it is refused.
        const qsizetype integerDigits = comma < 0 ? text.size() : comma;
        const qsizetype decimals = comma < 0 ? 0 : text.size() - comma - 1;
        if (integerDigits > MaxIntegerDigits || decimals > MaxDecimals)
            return refused(field.text);
    }
    return accepted(text);
}

} // namespace balvora
