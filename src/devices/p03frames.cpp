/*
 * Turns lines read from a P03 weighing indicator into fields. Limpa_Frame first drops unwanted
 * bytes, Separa_Frame then cuts out three status bytes and the six-character weight and tare, and
 * Status_A, B and C decode the status bytes' bit strings into flags and texts. P03_Unit_Z reuses
 * the same decoding with its own removal set and a choice of weight position, and Corrige_Paridade
 * cleans text from a port with mismatched parity.
 */
#include "devices/p03frames.h"

#include <array>

namespace balvora {

namespace {

// Bytes the reading never wants to see inside a line: frame start, line ends, padding and, for
// the Z variant, the form feeds and stray characters that indicator sends between frames.
constexpr std::array<unsigned char, 6> kStandardRemoved{0x00, 0x02, 0x0A, 0x0D, 0x11, 0x60};
constexpr std::array<unsigned char, 9> kZRemoved{0x00, 0x02, 0x0A, 0x0C, 0x0D, 0x11, 0x60, 0x78, 0xBB};

// Bytes an indicator with mismatched parity leaves in the stream, removed in this order.
constexpr std::array<unsigned char, 21> kParityNoise{0x3F, 0xBB, 0xC3, 0xC2, 0xB0, 0xE2, 0xA2,
                                                     0x84, 0xF5, 0x82, 0xF0, 0xBC, 0xF2, 0xFE,
                                                     0x1B, 0x93, 0xFF, 0x70, 0x98, 0x66, 0x3B};

// Keeps the bytes in their order and drops every byte equal to a member of the set; for the bytes
// 0x02 '1' 0x0D with the standard set it returns "1".
template<std::size_t N>
QByteArray removeAll(const QByteArray &line, const std::array<unsigned char, N> &set)
{
    QByteArray out;
    out.reserve(line.size());
    for (const char c : line) {
        bool removed = false;
        for (const unsigned char r : set)
            removed = removed || static_cast<unsigned char>(c) == r;
        if (!removed)
            out.append(c);
    }
    return out;
}

QString bitsAt(const QByteArray &line, int position)
{
    // For a line shorter than position the result is empty, and every bitAt on it then reads
    // false.
    if (line.size() < position)
        return {};
    // Top bit 7 gives eight characters, most significant first, so character 1 is bit 7 and
    // character 8 is bit 0.
    return P03_Unit::IntToBin(static_cast<unsigned char>(line.at(position - 1)), 7);
}

// Up to `width` characters from 1-based `position`; fewer or none when the line is short.
QString fieldAt(const QByteArray &line, int position, int width)
{
    // For a 12-byte line, position 10 and width 6 give only the 3 bytes left.
    if (line.size() < position)
        return {};
    return QString::fromLatin1(line.mid(position - 1, width));
}

bool bitAt(const QString &bits, int character)
{
    // Characters are 1-based; past the end of the string the bit reads false.
    return bits.size() >= character && bits.at(character - 1) == u'1';
}

int codeOf(const QString &bits, int first, int count)
{
    QString code;
    // Missing characters are padded with '0' and the digits are read as a decimal number, so "011"
    // becomes 11 and an empty string gives 0.
    for (int i = first; i < first + count; ++i)
        code.append(bits.size() >= i ? bits.at(i - 1) : u'0');
    return code.toInt();
}

P03Fields split(const QByteArray &line, int weightPosition)
{
    P03Fields f;
    f.statusA = bitsAt(line, 1);
    f.statusB = bitsAt(line, 2);
    f.statusC = bitsAt(line, 3);
    // The weight starts at the given position; the tare always starts at position 10.
    f.weight = fieldAt(line, weightPosition, 6);
    f.tare = fieldAt(line, 10, 6);
    return f;
}

} // namespace

namespace P03_Unit {

QString IntToBin(int code, int topBit)
{
    QString bits;
    // For code 5 and topBit 7 the loop gives "00000101".
    for (int n = topBit; n >= 0; --n)
        bits.append((code >> n) & 1 ? u'1' : u'0');
    return bits;
}

QByteArray Limpa_Frame(const QByteArray &line)
{
    return removeAll(line, kStandardRemoved);
}

P03Fields Separa_Frame(const QByteArray &line)
{
    return split(line, 4);
}

P03StatusA Status_A(const QString &bits)
{
    P03StatusA s;
    s.flag = bitAt(bits, 1);
    // Characters 4 and 5 read as a two-digit number, so bits "10" give 10 and increment "2"; any
    // other code leaves increment empty.
    switch (codeOf(bits, 4, 2)) {
    case 1: s.increment = QStringLiteral("1"); break;
    case 10: s.increment = QStringLiteral("2"); break;
    case 11: s.increment = QStringLiteral("5"); break;
    default: break;
    }
    // Characters 6 to 8 work the same way, so "011" gives 11 and factor "0,1".
    switch (codeOf(bits, 6, 3)) {
    case 1: s.factor = QStringLiteral("10"); break;
    case 10: s.factor = QStringLiteral("1"); break;
    case 11: s.factor = QStringLiteral("0,1"); break;
    case 100: s.factor = QStringLiteral("0,01"); break;
    case 101: s.factor = QStringLiteral("0,001"); break;
    case 110: s.factor = QStringLiteral("0,0001"); break;
    default: break;
    }
    return s;
}

P03StatusB Status_B(const QString &bits)
{
    return {bitAt(bits, 1), bitAt(bits, 2), bitAt(bits, 5), bitAt(bits, 6), bitAt(bits, 7), bitAt(bits, 8)};
}

P03StatusC Status_C(const QString &bits)
{
    // Status_C reads characters 6, 5 and 8 in that order, not ascending.
    return {bitAt(bits, 6), bitAt(bits, 5), bitAt(bits, 8)};
}

} // namespace P03_Unit

namespace P03_Unit_Z {

QString IntToBin(int code, int topBit)
{
    return P03_Unit::IntToBin(code, topBit);
}

QByteArray Limpa_Frame(const QByteArray &line)
{
    return removeAll(line, kZRemoved);
}

P03Fields Separa_Frame(const QByteArray &line, bool p03z)
{
    // A P03Z line carries its weight from position 1; otherwise the weight starts at position 4,
    // as in Separa_Frame of P03_Unit.
    return split(line, p03z ? 1 : 4);
}

P03StatusA Status_A(const QString &bits)
{
    return P03_Unit::Status_A(bits);
}

P03StatusB Status_B(const QString &bits)
{
    return P03_Unit::Status_B(bits);
}

P03StatusC Status_C(const QString &bits)
{
    return P03_Unit::Status_C(bits);
}

QByteArray Corrige_Paridade(const QByteArray &text)
{
    QByteArray out = text;
    // Each noise byte is removed in turn, in the order of kParityNoise.
    for (const unsigned char noise : kParityNoise)
        out.replace(QByteArray(1, static_cast<char>(noise)), QByteArray());
    for (char &c : out) {
        const auto b = static_cast<unsigned char>(c);
        // Any byte from 0xB0 to 0xB9 that is still present is mapped to the matching digit, so
        // 0xB5 becomes '5'.
        if (b >= 0xB0 && b <= 0xB9)
            c = static_cast<char>('0' + (b - 0xB0));
    }
    return out;
}

} // namespace P03_Unit_Z

} // namespace balvora
