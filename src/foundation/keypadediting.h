#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <QTime>

namespace balvora {

// What the on-screen numeric keypad does to the text of the field it types into. Kept apart
// from the widgets so the rules are tested as a table.
class KeypadEditing
{
public:
    enum class Kind {
        Count,     // a whole number: tubes, dividers, units of a counted order
        Decimal,   // a number with the decimal comma: weight, units of a measured order
        Code,      // digits kept as typed, leading zeros included: TRB, source reel
        Date,      // "dd/MM/yyyy": eight digits, the slashes put in as the digits come
        Time,      // "HH:mm" (24-hour clock): four digits, the colon put in as they come
    };
    static constexpr QChar Comma = u',';
    static constexpr QChar Erase = u'\b';

    struct Field
    {
        QString text;
        Kind kind = Kind::Count;
        bool fresh = false;        // no key pressed since the keypad opened on this field
        int maxLength = 32767;
    };

    // The field's text after one key ('0'..'9', Comma or Erase); `accepted` false when the key
    // changes nothing (a comma where no decimals are taken, a digit past the field's length).
    struct Result
    {
        QString text;
        bool accepted = false;
    };
    static Result press(const Field &field, QChar key);

    // Whether the keypad offers the comma for a field of this kind.
    static bool offersComma(Kind kind) { return kind == Kind::Decimal; }

    // The date and time fields' texts and their values; an invalid QDate or QTime for a text that
    // is not a whole, real date or time ("31/02/2026", "24:00", "12:3").
    static QString dateText(QDate date);
    static QString timeText(QTime time);
    static QDate dateOf(const QString &text);
    static QTime timeOf(const QString &text);

    static constexpr int MaxIntegerDigits = 9;
    static constexpr int MaxDecimals = 6;
};

} // namespace balvora
