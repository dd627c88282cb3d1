/*
 * Scrambles and unscrambles the settings password, and holds two small text and folder helpers.
 * Encripta XORs each byte with the high byte of a running 16-bit key, then packs the result into
 * the printable characters of Alphabet; Decripta undoes both steps in reverse order. Each key step
 * is fed the scrambled byte, not the plain one, so both directions derive the same key sequence.
 * The QString forms only convert between the platform's code page and these byte forms.
 */
#include "foundation/textutils.h"

#include <QDir>
#include <QDirIterator>

namespace balvora {

namespace {

constexpr quint32 Multiplier = 52845;
constexpr quint32 Addend = 22719;

const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A character outside Alphabet reads as 0, the same as 'A', so Decripta never fails; a corrupted
// text only unscrambles to different bytes.
int alphabetIndex(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return 0;
}

// Both directions pass the scrambled byte here; if Encripta passed the plain byte instead,
// Decripta's key sequence would drift after the first byte.
quint16 nextKey(quint8 scrambled, quint16 key)
{
    return static_cast<quint16>(((scrambled + key) * Multiplier + Addend) & 0xFFFF);
}

} // namespace

QString Remove_Caractere(QChar c, const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (QChar ch : text)
        if (ch != c)
            result.append(ch);
    return result;
}

bool Sem_Scripts(const QString &folder)
{
    // Without QDirIterator::Subdirectories only the folder itself is searched; hidden and system
    // files count too.
    QDirIterator it(folder, {QStringLiteral("*.sql")}, QDir::Files | QDir::Hidden | QDir::System);
    return !it.hasNext();
}

QByteArray Encripta(const QByteArray &text, quint16 key)
{
    QByteArray cipher(text.size(), Qt::Uninitialized);
    quint16 k = key;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto c = static_cast<quint8>(static_cast<quint8>(text[i]) ^ (k >> 8));
        cipher[i] = static_cast<char>(c);
        k = nextKey(c, k);
    }
    QByteArray out;
    // Three bytes become four characters and a partial group of n bytes becomes n+1, with no
    // padding: 4 bytes give 4 + 2 = 6 characters, which is what (4*4+2)/3 reserves.
    out.reserve((cipher.size() * 4 + 2) / 3);
    for (qsizetype i = 0; i < cipher.size(); i += 3) {
        const qsizetype n = qMin<qsizetype>(3, cipher.size() - i);
        quint32 v = 0;
        for (qsizetype j = 0; j < n; ++j)
            v |= quint32(static_cast<quint8>(cipher[i + j])) << (8 * j);
        for (qsizetype j = 0; j <= n; ++j)
            out.append(Alphabet[(v >> (6 * j)) & 63]);
    }
    return out;
}

QByteArray Decripta(const QByteArray &text, quint16 key)
{
    QByteArray cipher;
    cipher.reserve(text.size() * 3 / 4);
    for (qsizetype i = 0; i < text.size(); i += 4) {
        const qsizetype n = qMin<qsizetype>(4, text.size() - i);
        quint32 v = 0;
        for (qsizetype j = 0; j < n; ++j)
            v |= quint32(alphabetIndex(text[i + j])) << (6 * j);
        // A group of n characters yields n-1 bytes, which inverts Encripta's n+1: 6 characters
        // give 3 + 1 = 4 bytes.
        for (qsizetype j = 0; j < n - 1; ++j)
            cipher.append(static_cast<char>((v >> (8 * j)) & 255));
    }
    QByteArray plain(cipher.size(), Qt::Uninitialized);
    quint16 k = key;
    for (qsizetype i = 0; i < cipher.size(); ++i) {
        const auto c = static_cast<quint8>(cipher[i]);
        plain[i] = static_cast<char>(c ^ (k >> 8));
        k = nextKey(c, k);
    }
    return plain;
}

QString Encripta(const QString &text, quint16 key)
{
    // The scrambled bytes are all characters of Alphabet, so Latin-1 carries them unchanged.
    return QString::fromLatin1(Encripta(text.toLocal8Bit(), key));
}

QString Decripta(const QString &text, quint16 key)
{
    return QString::fromLocal8Bit(Decripta(text.toLatin1(), key));
}

} // namespace balvora
