/*
 * Builds the bytes a simulated indicator writes for one weight, model 0 to 3, with a chosen set of
 * faults. frame() first settles the line end. It then builds the body from displayDigits and the
 * status words (models 0 and 1), from the raw weight (models 2 and 3), or from a fault's
 * replacement bytes. It distorts that body with Truncated or Overlong and puts any empty line and
 * noise in front. withEvenParity marks the model 1 characters, withMotion gives the status words
 * of a moving weight, and faultFromName maps text names through one static table.
 */
#include "simframes.h"

#include <QHash>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace scalesim {

namespace {

// Keys are lowercase because faultFromName trims and lowercases the name before the lookup;
// faultNames repeats them by hand and has to be kept in step.
const QHash<QString, Fault> &faultTable()
{
    static const QHash<QString, Fault> table{
        {QStringLiteral("partial"), Fault::Partial},     {QStringLiteral("crlf"), Fault::CrLf},
        {QStringLiteral("empty"), Fault::Empty},         {QStringLiteral("noise"), Fault::Noise},
        {QStringLiteral("truncated"), Fault::Truncated}, {QStringLiteral("overlong"), Fault::Overlong},
        {QStringLiteral("binary"), Fault::Binary},       {QStringLiteral("garbage"), Fault::Garbage},
        {QStringLiteral("noterm"), Fault::NoTerm},       {QStringLiteral("silent"), Fault::Silent},
    };
    return table;
}

// Each byte is drawn from 0 to 255 by Qt's global generator, so NUL, CR and LF can all occur.
QByteArray randomBytes(int count)
{
    QByteArray bytes(count, '\0');
    for (char &b : bytes)
        b = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Noise an indicator with mismatched parity is known to leave between frames.
const QByteArray kParityNoise("\x3F\xBB\xC3\xC2\xE2\xA2\x84\xF5\xF0\xBC\xF2\xFE\x1B\x93\xFF\x70\x98\x66\x3B");

} // namespace

std::optional<Fault> faultFromName(const QString &name)
{
    const auto it = faultTable().constFind(name.trimmed().toLower());
    if (it == faultTable().constEnd())
        return std::nullopt;
    return *it;
}

QString faultNames()
{
    return QStringLiteral("partial, crlf, empty, noise, truncated, overlong, binary, garbage, noterm, silent");
}

// Only the second byte changes: "012" becomes "092", since '1' (0x31) with bit 3 set is '9'
// (0x39). Status words shorter than two bytes come back unchanged.
QByteArray withMotion(const QByteArray &status)
{
    QByteArray moving = status;
    if (moving.size() > 1)
        moving[1] = static_cast<char>(moving.at(1) | 0x08);
    return moving;
}

// Bit 7 of the input is dropped, the ones in the low seven bits are counted, and bit 7 is set when
// the count is odd: 'A' (0x41, two ones) stays 0x41, and 'C' (0x43, three ones) becomes 0xC3.
char withEvenParity(char c)
{
    const auto b = static_cast<unsigned char>(c) & 0x7F;
    int ones = 0;
    for (int bit = 0; bit < 7; ++bit)
        ones += (b >> bit) & 1;
    return static_cast<char>(ones % 2 ? (b | 0x80) : b);
}

// Scales by 10^(precisao-1) and rounds: 32.5 at precisao 2 gives 325, "000325"; at precisao 3 it
// gives 3250, "003250". Negative results or results over 999999 return false and leave digits
// untouched.
bool displayDigits(double weight, int precisao, QByteArray *digits)
{
    const double display = std::round(weight * std::pow(10.0, precisao - 1));
    if (display < 0 || display > 999999)
        return false;
    *digits = QByteArray::number(static_cast<qint64>(display)).rightJustified(6, '0');
    return true;
}

QByteArray frame(const FrameShape &shape, double weight, const QSet<Fault> &faults)
{
    if (faults.contains(Fault::Silent))
        return {};
    // NoTerm drops the line end altogether; otherwise model 2 always ends in CR LF, any model with
    // CrLf does too, and the rest end in CR.
    const QByteArray lineEnd = faults.contains(Fault::NoTerm) ? QByteArray()
        : shape.model == 2 || faults.contains(Fault::CrLf) ? QByteArray("\r\n")
                                                          : QByteArray("\r");
    QByteArray body;
    // Binary and Garbage replace the whole frame, so Truncated and Overlong below touch only real
    // frames.
    if (faults.contains(Fault::Binary)) {
        body = randomBytes(15);
        // CR and LF become letters so the only line end is the one appended at the end.
        body.replace('\r', 'R');
        body.replace('\n', 'N');
    } else if (faults.contains(Fault::Garbage)) {
        body = shape.model == 2 ? QByteArray("peso?") : QByteArray("ABCDEFGHIJKLMNOP");
    } else {
        QByteArray digits;
        // A negative weight, or one too large for six digits, shows as all nines.
        if (!displayDigits(weight, shape.precisao, &digits))
            digits = "999999";
        switch (shape.model) {
        case 0:
            body = "\x02" + shape.status + digits + "000000";
            break;
        // The STX is added after the parity pass, so only the status, digit and padding characters
        // carry parity.
        case 1: {
            QByteArray line = shape.zWeightFirst ? digits + "000000" : shape.status + digits + "000";
            for (char &c : line)
                c = withEvenParity(c);
            body = "\x02" + line;
            break;
        }
        case 2:
            // Model 2 sends the raw weight, with neither the six-digit check nor a clamp.
            body = QByteArray::number(weight, 'f', 1);
            break;
        case 3: {
            // The weight with one decimal, last character first, behind "=".
            QByteArray text = QByteArray::number(std::clamp(weight, 0.0, 99999.9), 'f', 1).rightJustified(7, '0');
            std::reverse(text.begin(), text.end());
            body = "=" + text;
            break;
        }
        default:
            break;
        }
        // The last four body bytes go; the line end is added later, so it survives.
        if (faults.contains(Fault::Truncated))
            body.chop(4);
        // Five extra characters go into the middle. For model 1 each is 0xB7, the '7' (0x37, five
        // ones) as withEvenParity marks it.
        if (faults.contains(Fault::Overlong))
            body.insert(body.size() / 2, shape.model == 1 ? QByteArray("\xB7\xB7\xB7\xB7\xB7") : QByteArray("77777"));
    }
    QByteArray out;
    if (faults.contains(Fault::Empty))
        out += "\r\n";
    // Model 1 gets one to eight leading bytes of the parity noise. The other models get four fixed
    // bytes, whose length is given because the third is a NUL that would otherwise end the
    // literal.
    if (faults.contains(Fault::Noise))
        out += shape.model == 1 ? kParityNoise.left(1 + QRandomGenerator::global()->bounded(8))
                               : QByteArray("\x11\x60\x00\x7F", 4);
    // Model 3 frames follow each other without line ends; the others end each line.
    out += body + (shape.model == 3 && !faults.contains(Fault::CrLf) ? QByteArray() : lineEnd);
    return out;
}

} // namespace scalesim
