/*
 * Turns a label text with backslash escapes into raw bytes and sends them to the spooler as one
 * job. rawBytes copies each plain run as UTF-8 and replaces each four-character escape with one
 * byte. Imprime_Raw converts the whole text first and sends nothing when the conversion stopped
 * early.
 */
#include "devices/rawprint.h"

#include "devices/spoolerprinteroutput.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRawPrint, "balvora.printer.raw")

namespace balvora {

namespace {

// Every escape is four characters, backslash included.
constexpr qsizetype EscapeLength = 4;

int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (base == 16 && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (base == 16 && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// escape: the backslash and what follows it, at most EscapeLength characters.
bool readEscape(QStringView escape, int *value)
{
    // An escape cut off by the end of the text is unreadable.
    if (escape.size() < EscapeLength)
        return false;
    const bool hex = escape[1] == u'x' || escape[1] == u'X';
    const int base = hex ? 16 : 10;
    int number = 0;
    // "\x4A" reads "4A" in base 16, giving 74; "\065" reads "065" in base 10, giving 65.
    for (QChar c : hex ? escape.mid(2, 2) : escape.mid(1, 3)) {
        const int digit = digitValue(c, base);
        if (digit < 0)
            return false;
        number = number * base + digit;
    }
    *value = number;
    return true;
}

} // namespace

RawText rawBytes(QStringView text)
{
    RawText result;
    result.bytes.reserve(text.size());
    qsizetype runStart = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != u'\\') {
            ++i;
            continue;
        }
        // Flushes the plain run that precedes the backslash.
        result.bytes += text.mid(runStart, i - runStart).toUtf8();
        int value = 0;
        if (!readEscape(text.mid(i, EscapeLength), &value)) {
            result.unreadableAt = i;
            return result;
        }
        // Only the low 8 bits are kept: "\300" gives 300 & 0xff = 44.
        result.bytes += char(value & 0xff);
        i += EscapeLength;
        runStart = i;
    }
    // Adds the plain text after the last escape, or the whole text when it has none.
    result.bytes += text.mid(runStart).toUtf8();
    return result;
}

bool Imprime_Raw(const QString &printerName, const QString &text, QString *error)
{
    const RawText raw = rawBytes(text);
    if (!raw.complete()) {
        const QString message =
            QStringLiteral("sequência de escape ilegível (\"%1\") na posição %2 do texto: nada foi enviado à "
                           "impressora \"%3\"")
                .arg(text.mid(raw.unreadableAt, EscapeLength))
                .arg(raw.unreadableAt)
                .arg(printerName);
        qCWarning(lcRawPrint).noquote() << message;
        if (error)
            *error = message;
        return false;
    }
    // Reached only with a complete conversion, so a cut label never reaches the spooler.
    SpoolerPrinterOutput printer(printerName);
    if (!printer.send(raw.bytes)) {
        if (error)
            *error = printer.lastError();
        return false;
    }
    return true;
}

} // namespace balvora
