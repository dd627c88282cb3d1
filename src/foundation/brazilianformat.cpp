/*
 * Formats and reads numbers with a decimal comma and thousands points. formatFloat splits a
 * picture into sections, scans the chosen one, rounds the magnitude on its 15-significant-digit
 * decimal text to that section's maximum decimals, and then renders digits into the picture's
 * placeholders. formatGeneral uses the same significant digits without a picture.
 * parseBrazilianNumber checks the text's shape with a regular expression before converting it.
 */
#include "foundation/brazilianformat.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace balvora {

namespace {

const QChar DecimalComma = u',';
const QChar ThousandsPoint = u'.';

// The value's 15 significant digits and the decimal exponent of the first one:
// |value| = d0.d1d2...d14 x 10^exponent. Zero gives fifteen zeros and exponent 0.
struct SignificantDigits
{
    QString digits;
    int exponent = 0;
};

SignificantDigits significantDigits(double magnitude)
{
    // The 'e' format with 14 decimals always gives one leading digit plus 14 more. Removing the
    // point leaves exactly 15 digits, and the text after 'e' is the exponent.
    const QString text = QString::number(magnitude, 'e', 14); // "d.ddddddddddddddde+XX"
    const qsizetype e = text.indexOf(u'e');
    SignificantDigits result;
    result.digits = text.left(e).remove(u'.');
    result.exponent = text.mid(e + 1).toInt();
    return result;
}

// Adds one unit to the last digit of a string of decimal digits; false when it overflows (all 9).
bool incrementDigits(QString &digits)
{
    // Works like a carry from the right: trailing 9s become 0 until a digit below 9 takes the
    // unit.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return true;
        }
        digits[i] = u'0';
    }
    return false;
}

// |value| rounded half away from zero to `decimals` places, as integer digits (no leading zeros,
// empty for a zero integer part) and exactly `decimals` fraction digits.
struct FixedDigits
{
    QString integer;
    QString fraction;
    bool isZero() const
    {
        return integer.isEmpty() && std::all_of(fraction.cbegin(), fraction.cend(), [](QChar c) { return c == u'0'; });
    }
};

FixedDigits roundedDigits(double magnitude, int decimals)
{
    SignificantDigits sig = significantDigits(magnitude);
    const qsizetype available = sig.digits.size();
    // keep counts the significant digits that lie at or above the last decimal place. For 2.675
    // with 2 decimals, the digits are "2675000…" with exponent 0, so keep is 3; "267" is kept, the
    // next digit '5' rounds it to "268", and the split gives "2" and "68".
    const qsizetype keep = sig.exponent + 1 + decimals;
    QString kept;
    int exponent = sig.exponent;
    if (keep < 0) {
        kept.clear();
        exponent = -decimals - 1; // nothing left: all digits below the last place
    } else if (keep == 0) {
        if (sig.digits[0] >= u'5') {
            kept = QStringLiteral("1");
            exponent = -decimals;
        } else {
            exponent = -decimals - 1;
        }
    } else if (keep < available) {
        kept = sig.digits.left(keep);
        // When every kept digit was 9, the carry overflows. For 9.996 with 2 decimals, "999"
        // becomes "000", a '1' is prepended and the exponent grows to 1, which gives "10" and
        // "00".
        if (sig.digits[keep] >= u'5' && !incrementDigits(kept)) {
            kept.prepend(u'1');
            ++exponent;
        }
    } else {
        // Asking for more places than the 15 digits hold pads with zeros, because rounding cannot
        // change anything.
        kept = sig.digits + QString(keep - available, u'0');
    }

    FixedDigits result;
    if (exponent >= 0) {
        result.integer = kept.left(exponent + 1);
        result.fraction = kept.mid(exponent + 1);
    } else {
        // A negative exponent leaves no integer digits. The fraction starts with -exponent-1 zeros
        // before the kept digits.
        result.fraction = QString(-exponent - 1, u'0') + kept;
    }
    // The true argument truncates as well as pads, so the fraction always has exactly `decimals`
    // digits.
    result.fraction = result.fraction.leftJustified(decimals, u'0', true);
    qsizetype lead = 0;
    while (lead < result.integer.size() && result.integer[lead] == u'0')
        ++lead;
    // For zero magnitude the digits are all zeros, so the integer part becomes empty, as isZero
    // expects.
    result.integer.remove(0, lead);
    return result;
}

// One section of a picture, scanned once.
struct Section
{
    QString text;
    int placeholders = 0;      // '0' and '#'
    int decimalIndex = -1;     // placeholders before the decimal point
    int firstRequired = -1;    // placeholder index of the first '0'
    int lastRequired = -1;     // placeholder index of the last '0'
    bool grouping = false;

    // For "#,##0.00" the scan gives 6 placeholders, decimalIndex 4, firstRequired 3 and
    // lastRequired 5. That means at most 2 decimals, at least 2 decimals and at least 1 integer
    // digit.
    int maxDecimals() const { return placeholders - decimalIndex; }
    int minDecimals() const { return std::max(0, lastRequired + 1 - decimalIndex); }
    int minIntegerDigits() const
    {
        return firstRequired >= 0 && firstRequired < decimalIndex ? decimalIndex - firstRequired : 0;
    }
};

Section scanSection(const QString &text)
{
    Section s;
    s.text = text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Quoted text is skipped to its closing quote, or to the end when the quote is unclosed,
        // so the quote's characters are never counted as placeholders.
        if (c == u'"' || c == u'\'') {
            const qsizetype close = text.indexOf(c, i + 1);
            i = close < 0 ? text.size() : close;
        } else if (c == u'0' || c == u'#') {
            if (c == u'0') {
                if (s.firstRequired < 0)
                    s.firstRequired = s.placeholders;
                s.lastRequired = s.placeholders;
            }
            ++s.placeholders;
        } else if (c == u'.') {
            if (s.decimalIndex < 0)
                s.decimalIndex = s.placeholders;
        } else if (c == u',') {
            s.grouping = true;
        }
    }
    if (s.decimalIndex < 0)
        s.decimalIndex = s.placeholders;
    return s;
}

// Splits at ';' outside quotes.
QStringList splitSections(const QString &picture)
{
    QStringList sections;
    QString current;
    QChar quote;
    // Quote characters stay in the section text, because scanSection and render both rely on them
    // to find literals.
    for (QChar c : picture) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

QString render(const Section &s, const FixedDigits &digits, bool minus)
{
    QString integer = digits.integer;
    if (integer.size() < s.minIntegerDigits())
        integer.prepend(QString(s.minIntegerDigits() - integer.size(), u'0'));
    QString fraction = digits.fraction;
    // Optional decimal places drop their trailing zeros, but never below the last '0' of the
    // picture.
    while (fraction.size() > s.minDecimals() && fraction.endsWith(u'0'))
        fraction.chop(1);

    QString out;
    if (minus)
        out += u'-';
    int placeholder = 0;
    bool pointSeen = false;
    auto emitIntegerDigit = [&](qsizetype fromRight) {
        out += integer[integer.size() - 1 - fromRight];
        // fromRight counts positions from the units digit. A point follows each digit whose
        // remaining count is a positive multiple of three, so "1234" gives "1.234".
        if (s.grouping && fromRight > 0 && fromRight % 3 == 0)
            out += ThousandsPoint;
    };
    for (qsizetype i = 0; i < s.text.size(); ++i) {
        const QChar c = s.text[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype close = s.text.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? s.text.size() : close;
            out += s.text.mid(i + 1, end - i - 1);
            i = end;
        } else if (c == u'0' || c == u'#') {
            if (placeholder < s.decimalIndex) {
                // Integer placeholder: counted from the right of the integer part. The first one
                // also takes every digit the picture has no room for.
                const qsizetype fromRight = s.decimalIndex - 1 - placeholder;
                if (placeholder == 0) {
                    // Digits beyond the picture's integer placeholders are written before the
                    // leftmost one. For 1234.5 with "0.00", the first placeholder has fromRight 0,
                    // so "123" is written first, then "4".
                    for (qsizetype k = integer.size() - 1; k > fromRight; --k)
                        emitIntegerDigit(k);
                }
                if (fromRight < integer.size())
                    emitIntegerDigit(fromRight);
            } else {
                const qsizetype index = placeholder - s.decimalIndex;
                if (index < fraction.size())
                    out += fraction[index];
            }
            ++placeholder;
        } else if (c == u'.') {
            if (!pointSeen) {
                pointSeen = true;
                // A picture without integer placeholders still shows an integer part it has.
                if (s.decimalIndex == 0) {
                    for (qsizetype k = integer.size() - 1; k >= 0; --k)
                        emitIntegerDigit(k);
                }
                if (!fraction.isEmpty())
                    out += DecimalComma;
            }
        } else if (c != u',') {
            out += c;
        }
    }
    return out;
}

} // namespace

QString formatFloat(const QString &picture, double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    if (picture.isEmpty())
        return formatGeneral(value);
    const QStringList sections = splitSections(picture);
    const bool negative = value < 0;
    Section section = scanSection(sections[0]);
    bool sectionCarriesSign = false;
    // The negative section is used only when it exists and is not empty, and it then replaces the
    // minus sign.
    if (negative && sections.size() > 1 && !sections[1].isEmpty()) {
        section = scanSection(sections[1]);
        sectionCarriesSign = true;
    }
    // The number of decimals comes from the chosen section, so rounding can differ between the
    // positive and negative pictures.
    FixedDigits digits = roundedDigits(std::fabs(value), section.maxDecimals());
    if (digits.isZero()) {
        // A zero section takes over from any section whose value rounded to zero. Without one, a
        // negative section falls back to the first one, and the value is re-rounded as an exact
        // zero at that section's decimals.
        if (sections.size() > 2 && !sections[2].isEmpty()) {
            section = scanSection(sections[2]);
            digits = roundedDigits(0.0, section.maxDecimals());
        } else if (sectionCarriesSign) {
            section = scanSection(sections[0]);
            digits = roundedDigits(0.0, section.maxDecimals());
        }
        // A value that rounds to zero carries no minus sign.
        return render(section, digits, false);
    }
    return render(section, digits, negative && !sectionCarriesSign);
}

QString formatGeneral(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");
    const SignificantDigits sig = significantDigits(std::fabs(value));
    QString integer;
    QString fraction;
    if (sig.exponent >= 0) {
        // Padding covers exponents of 15 and more. For example, 1e20 has 15 digits but needs 21
        // integer digits.
        integer = sig.digits.left(sig.exponent + 1).leftJustified(sig.exponent + 1, u'0');
        fraction = sig.digits.mid(sig.exponent + 1);
    } else {
        integer = QStringLiteral("0");
        // For 0.000001, the exponent is -6, so five zeros precede the digits; the trailing zeros
        // are then stripped, leaving "000001".
        fraction = QString(-sig.exponent - 1, u'0') + sig.digits;
    }
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    QString out = value < 0 ? QStringLiteral("-") : QString();
    out += integer;
    if (!fraction.isEmpty())
        out += DecimalComma + fraction;
    return out;
}

std::optional<double> parseBrazilianNumber(const QString &text)
{
    static const QRegularExpression shape(
        QStringLiteral("^[+-]?([0-9]{1,3}(\\.[0-9]{3})+|[0-9]*)(,[0-9]+)?$"));
    const QString trimmed = text.trimmed();
    // The regular expression's plain alternative also matches "", "-" or "," without any digit.
    // The digit test rejects those.
    if (!shape.match(trimmed).hasMatch() || !std::any_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    QString plain = trimmed;
    plain.remove(ThousandsPoint).replace(DecimalComma, u'.');
    bool ok = false;
    const double value = plain.toDouble(&ok);
    // A text whose value does not fit a finite double gives nothing, like any refused shape.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace balvora
