#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace balvora {

// A label text turned into the bytes of a raw spooler document. A backslash starts an escape of
// four characters: "\xHH" (two hexadecimal digits, either case of x) or "\DDD" (three decimal
// digits); the byte is the low 8 bits of the number. Any other character goes out as UTF-8, the
// encoding every label declares. An escape that cannot be read, or that is cut off by the end of
// the text, stops the conversion there: the rest of the text is dropped.
struct RawText
{
    QByteArray bytes;
    qsizetype unreadableAt = -1;   // index of the unreadable escape's backslash, -1 when none

    bool complete() const { return unreadableAt < 0; }
};

RawText rawBytes(QStringView text);

// Sends the text as one raw document to the spooler printer printerName. False, with the reason
// in *error, when the printer could not take the document, or when the text holds an unreadable
// escape: then nothing is sent, as the label cut there would open with "^XA" and never close,
// and the printer would merge it with the next label.
bool Imprime_Raw(const QString &printerName, const QString &text, QString *error);

} // namespace balvora
