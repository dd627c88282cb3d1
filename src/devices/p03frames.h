#pragma once

#include <QByteArray>
#include <QString>

// The text layer of the weight indicator's Toledo P03 continuous output. Everything here is a pure
// function over the bytes of one received line: no port, no state, no configuration file. The
// caller hands in what it must know (the P03_Z weight position) as a value.
//
// A received line is kept as bytes: each byte is one character of the 8-bit code page the
// indicator speaks, so a character code is the byte itself.

namespace balvora {

// The five texts Separa_Frame cuts out of a cleaned line.
struct P03Fields
{
    QString statusA;   // bit string of status word A (8 characters "1"/"0", bit 7 first)
    QString statusB;   // bit string of status word B
    QString weight;    // weight digits as received
    QString tare;      // tare digits as received
    QString statusC;   // bit string of status word C
};

struct P03StatusA
{
    bool flag = false;     // bit 7
    QString increment;     // "1", "2", "5"; empty when the code leaves it unset
    QString factor;        // "10", "1", "0,1" ... "0,0001"; empty when unset
};

struct P03StatusB
{
    bool bit7 = false;
    bool bit6 = false;
    bool bit3 = false;
    bool bit2 = false;
    bool bit1 = false;
    bool bit0 = false;
};

struct P03StatusC
{
    bool bit2 = false;
    bool bit3 = false;
    bool bit0 = false;
};

namespace P03_Unit {

// The bits of `code` from `topBit` down to bit 0, each "1" or "0".
QString IntToBin(int code, int topBit);

// The line without STX, NUL, LF, CR, DC1 and "`".
QByteArray Limpa_Frame(const QByteArray &line);

// Status words from positions 1-3, weight digits from position 4, tare digits from position 10
// (positions count from 1). A line shorter than a field gives a shorter or empty text for it.
P03Fields Separa_Frame(const QByteArray &line);

// Decoders of the status bit strings. A bit string shorter than 8 characters reads its missing
// characters as "0".
P03StatusA Status_A(const QString &bits);
P03StatusB Status_B(const QString &bits);
P03StatusC Status_C(const QString &bits);

} // namespace P03_Unit

// The Z variant: the same operations, with a wider set of removed characters and the weight
// digits taken from position 1 when the configuration's P03_Z is true.
namespace P03_Unit_Z {

QString IntToBin(int code, int topBit);

// The line without NUL, STX, LF, FF, CR, DC1, "`", "x" and "»" (byte 0xBB).
QByteArray Limpa_Frame(const QByteArray &line);

// As P03_Unit::Separa_Frame, except that with `p03z` true the weight digits come from
// position 1 instead of 4. The caller reads P03_Z from the configuration for every line.
P03Fields Separa_Frame(const QByteArray &line, bool p03z);

P03StatusA Status_A(const QString &bits);
P03StatusB Status_B(const QString &bits);
P03StatusC Status_C(const QString &bits);

// Repairs what an indicator with a parity setting other than the port's sends: removes the noise
// bytes and turns a digit received with its high bit set (0xB1-0xB9) into the plain digit.
QByteArray Corrige_Paridade(const QByteArray &text);

} // namespace P03_Unit_Z

} // namespace balvora
