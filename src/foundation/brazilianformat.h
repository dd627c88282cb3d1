#pragma once

#include <QString>

#include <optional>

namespace balvora {

// Numbers as the station shows, prints and reads them: the Brazilian separators (decimal comma,
// thousands point) whatever the machine's locale.
//
// formatFloat follows the classic picture semantics:
//   '0'  a required digit;  '#'  an optional digit;
//   '.'  the first one marks the decimal point (later ones are ignored);
//   ','  anywhere in the picture asks for thousands grouping of the integer part;
//   ';'  separates up to three sections: positive;negative;zero. A negative section is written
//        without a minus sign of its own; an empty section falls back to the first;
//   "..." or '...' is copied as it stands; any other character is copied at its place.
// In the integer part the digits are required from the first '0' on, and the integer part
// always shows all its digits however few placeholders the picture has. In the decimal part the
// digits are required up to the last '0'; the optional ones drop trailing zeros, and the decimal
// comma is written only when a decimal digit follows it. So "0.00" gives "1234,50",
// "#,##0.00" "1.234,50", "#.##0" "5,000" and "#.##" an empty text for 0.
//
// Rounding is half away from zero on the value's decimal text of 15 significant digits, so a
// value typed as 2.675 rounds to 2,68 although its binary form lies just below it.
// Exponent pictures ("0.00E+00") are not supported: 'E' is copied like any other character.
QString formatFloat(const QString &picture, double value);

// The station's default number text: the shortest text of at most 15 significant digits, decimal
// comma, no grouping, no exponent ("4", "2,5", "0,000001").
QString formatGeneral(double value);

// Reads a number written in the Brazilian way: an optional sign, digits with an optional decimal
// comma, and thousands points only between full groups of three ("1.234,5", "1234,5", "-0,25",
// ",5"). Surrounding spaces are ignored. Anything else (a decimal point such as "1.5", letters,
// an empty text, infinities) gives nothing.
std::optional<double> parseBrazilianNumber(const QString &text);

} // namespace balvora
