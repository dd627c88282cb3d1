/*
 * Decodes raw scale bytes into weights for four indicator models. walk is the shared accumulator:
 * it splits bytes at CR or LF, carries the unfinished line in m_line across calls and marks lines
 * longer than MaxLineLength. feedP03 and feedZ clean each completed line with the frame units, cut
 * its fields, read the status words and scale the weight digits. feedZ also keeps the last Z
 * weight digits in m_zDigits until startPress clears them. decodeReversed and decodeLibraryText
 * keep no state and parse one frame or text each.
 */
#include "devices/scaledecoder.h"

#include "devices/p03frames.h"
#include "devices/scalesettings.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcScaleDecoder, "balvora.devices.scale.decoder", QtInfoMsg)

namespace balvora {

namespace {

constexpr int P03LineLength = 15;   // status A, B, C, 6 weight digits, 6 tare digits
constexpr int ZLineLength = 12;
constexpr int ZWindowLength = 16;
constexpr int ReversedFrameLength = 8;

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Reads the status words as a caller of the frame units must, although the reading acts on none;
// returns the motion flag (status word B, bit 3) for the live readout.
bool decodeStatus(const P03Fields &fields)
{
    const P03StatusA a = P03_Unit::Status_A(fields.statusA);
    const P03StatusB b = P03_Unit::Status_B(fields.statusB);
    const P03StatusC c = P03_Unit::Status_C(fields.statusC);
    qCDebug(lcScaleDecoder) << "status A" << fields.statusA << a.increment << a.factor << "B" << b.bit7
                            << "C" << c.bit0;
    return b.bit3;
}

} // namespace

// "   123" passes, while "      ", " 12 3 " and the five-character "12345" fail.
bool isWeightDigits(const QString &field)
{
    if (field.size() != 6)
        return false;
    int i = 0;
    while (i < field.size() && field.at(i) == u' ')
        ++i;
    if (i == field.size())
        return false;
    for (; i < field.size(); ++i) {
        if (field.at(i) < u'0' || field.at(i) > u'9')
            return false;
    }
    return true;
}

template<typename LineEnd>
void ScaleDecoder::walk(const QByteArray &data, LineEnd lineEnd)
{
    for (const char c : data) {
        if (isLineEnd(c)) {
            // An overlong line reaches lineEnd empty, with tooLong true, so no part of it is
            // decoded; the state is reset at every line end.
            lineEnd(m_lineTooLong ? QByteArray() : m_line, m_lineTooLong);
            m_line.clear();
            m_lineTooLong = false;
        } else if (m_line.size() < MaxLineLength) {
            m_line.append(c);
        } else {
            // Bytes beyond the limit are dropped until the next line end.
            m_lineTooLong = true;
        }
    }
}

ScaleDecoder::Cycle ScaleDecoder::feedP03(const QByteArray &data, const QString &factorText)
{
    Cycle cycle;
    walk(data, [&](const QByteArray &raw, bool tooLong) {
        // Even P03 lines are cleaned with the Z set of removed characters.
        const QByteArray line = P03_Unit_Z::Limpa_Frame(raw);
        if (tooLong || line.size() != P03LineLength) {
            // The empty line between CR and LF is normal; anything else is a broken frame.
            if (tooLong || !line.isEmpty()) {
                ++cycle.rejectedLines;
                qCDebug(lcScaleDecoder) << "P03 line is no frame:" << raw.toHex(' ');
            }
            return;
        }
        const P03Fields fields = P03_Unit::Separa_Frame(line);
        const bool moving = decodeStatus(fields);
        // Digits that fail the check are never scaled and count as a rejected line.
        const auto weight = isWeightDigits(fields.weight) ? scaledWeight(fields.weight, factorText)
                                                          : std::nullopt;
        if (weight) {
            cycle.weights.append(*weight);
            // moving follows the last line that gave a weight in this cycle.
            cycle.moving = moving;
        } else
            ++cycle.rejectedLines;
    });
    return cycle;
}

ScaleDecoder::Cycle ScaleDecoder::feedZ(const QByteArray &data, const QString &factorText,
                                        const std::function<bool()> &p03z)
{
    Cycle cycle;
    // Parity is repaired over the whole cycle's data before the window is cut.
    const QByteArray repaired = P03_Unit_Z::Corrige_Paridade(data);
    if (repaired.isEmpty())
        return cycle;
    const int zero = repaired.indexOf('0');
    // The window starts one byte before the first "0", or at 0 when "0" is first or absent: with
    // "0" at index 5 it takes bytes 4 to 19, and the CR ends that line in walk.
    const int start = zero <= 0 ? 0 : zero - 1;
    const QByteArray window = repaired.mid(start, ZWindowLength) + '\r';
    walk(window, [&](const QByteArray &raw, bool tooLong) {
        const QByteArray line = P03_Unit_Z::Limpa_Frame(raw);
        bool fresh = false;
        std::optional<bool> moving;
        if (!tooLong && line.size() == ZLineLength) {
            // An empty function counts as P03_Z false.
            const bool weightFirst = p03z ? p03z() : false;
            const P03Fields fields = P03_Unit_Z::Separa_Frame(line, weightFirst);
            const bool flag = decodeStatus(fields);
            // With the weight first the status positions hold digits: no motion flag to read.
            if (!weightFirst)
                moving = flag;
            // The digits of a line of the right size are kept even when they fail to parse.
            m_zDigits = fields.weight;
            fresh = true;
        }
        // A wrongly sized line with no earlier digits gives nothing.
        if (m_zDigits.isEmpty())
            return;
        const auto weight = isWeightDigits(m_zDigits) ? scaledWeight(m_zDigits, factorText) : std::nullopt;
        if (!fresh)
            return;   // the digits at hand were counted (or reported) with their own line
        if (weight) {
            cycle.weights.append(*weight);
            cycle.moving = moving;
        } else {
            // Z failures are returned as lines, where P03 only counts them, so the reader can warn
            // once per line.
            cycle.failedLines.append(line);
        }
    });
    return cycle;
}

ScaleDecoder::Cycle ScaleDecoder::decodeReversed(const QByteArray &data)
{
    Cycle cycle;
    // Starts at the first "=", or takes the first 8 bytes when there is none.
    const int at = data.indexOf('=');
    const QByteArray frame = P03_Unit_Z::Limpa_Frame(at >= 0 ? data.mid(at, ReversedFrameLength)
                                                             : data.left(ReversedFrameLength));
    // Cleaning must still leave exactly 8 bytes.
    if (frame.size() != ReversedFrameLength)
        return cycle;
    // "=" then seven characters: the weight's digits and its one decimal point, last digit first.
    QByteArray body = frame.mid(1);
    const bool shaped = frame.at(0) == '=' && body.count('.') == 1
        && std::all_of(body.cbegin(), body.cend(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
    // Frame "=5.21000" has body "5.21000", reversed to "00012.5" and handed on as "00012,5".
    std::reverse(body.begin(), body.end());
    double weight = 0;
    if (shaped && parseScaleNumber(QString::fromLatin1(body).replace(u'.', u','), &weight))
        cycle.weights.append(weight);
    else
        cycle.failedLines.append(frame);
    return cycle;
}

ScaleDecoder::Cycle ScaleDecoder::decodeLibraryText(const QByteArray &text)
{
    Cycle cycle;
    double weight = 0;
    // Any byte outside printable ASCII fails the whole text.
    const bool printable = std::all_of(text.cbegin(), text.cend(), [](char c) { return c >= 0x20 && c < 0x7F; });
    if (printable && parseScaleNumber(QString::fromLatin1(text).replace(u'.', u','), &weight))
        cycle.weights.append(weight);
    else
        cycle.failedLines.append(text);
    return cycle;
}

} // namespace balvora
