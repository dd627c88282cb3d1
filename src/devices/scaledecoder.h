#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace balvora {

// Turns what the scale port delivered in one read cycle into weights, one function per reading
// path. It owns the line accumulator of one screen: received characters wait in it until a line
// end arrives, across read cycles and across presses of "Pesar", so a line cut by the end of one
// press is completed by the next. No port and no timing here, so every path can be fed bytes
// directly.
class ScaleDecoder
{
public:
    struct Cycle
    {
        QList<double> weights;          // one per decoded line, in order; the last one counts
        QList<QByteArray> failedLines;  // lines whose weight could not be parsed (Z, reversed, library)
        int rejectedLines = 0;          // non-empty P03 lines that are not a frame, ignored
        // The motion flag of the last line that gave a weight (status word B, bit 3: the indicator
        // reports its weight as still moving); empty when the line carries no status words (the
        // Z line with its weight first, the reversed and library paths). The reading never acts
        // on it; the live readout shows it.
        std::optional<bool> moving;
    };

    // A line longer than this is no frame of any model; it is not kept whole, only marked.
    static constexpr int MaxLineLength = 64;

    // Model 0: every CR or LF ends a line; a line is a reading only when, cleaned, it has the
    // 15 characters of the P03 layout with 6 weight digits.
    Cycle feedP03(const QByteArray &data, const QString &factorText);

    // Model 1: repairs the parity, keeps the 16-character window around the first "0" and
    // decodes the lines that are 12 characters long once cleaned. `p03z` is asked at every split.
    Cycle feedZ(const QByteArray &data, const QString &factorText, const std::function<bool()> &p03z);

    // Model 3: the first 8-character frame starting with "=", its digits in reverse order.
    static Cycle decodeReversed(const QByteArray &data);

    // Model 2: the text of the indicator library, a number with a decimal point.
    static Cycle decodeLibraryText(const QByteArray &text);

    // A press of "Pesar" begins: Z weight digits of an earlier press no longer count.
    void startPress() { m_zDigits.clear(); }

    // What waits in the accumulator for its line end.
    QByteArray pending() const { return m_line; }

private:
    template<typename LineEnd>
    void walk(const QByteArray &data, LineEnd lineEnd);

    QByteArray m_line;
    bool m_lineTooLong = false;
    QString m_zDigits;
};

// The weight digits field holds a number the indicator sent: digits, possibly after blanks.
bool isWeightDigits(const QString &field);

} // namespace balvora
