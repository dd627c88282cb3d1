#include "settings/connectionmask.h"

#include <QList>

namespace balvora::connectionmask {

namespace {

struct Span
{
    qsizetype start = 0;
    qsizetype length = 0;
};

// Where the values of the "Password" parts stand, read as the connection text parser reads them:
// parts split at ";", a value that starts with a quote runs to its closing quote (a doubled quote
// stands for one) and may hold a ";".
QList<Span> passwordValues(const QString &text)
{
    QList<Span> spans;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype equals = text.indexOf(u'=', i);
        const qsizetype semicolon = text.indexOf(u';', i);
        if (equals < 0 || (semicolon >= 0 && semicolon < equals)) {
            if (semicolon < 0)
                break;
            i = semicolon + 1;
            continue;
        }
        const QString name = text.mid(i, equals - i).trimmed();
        qsizetype valueStart = equals + 1;
        while (valueStart < n && text.at(valueStart) == u' ')
            ++valueStart;
        qsizetype end = valueStart;
        if (end < n && (text.at(end) == u'"' || text.at(end) == u'\'')) {
            const QChar quote = text.at(end++);
            while (end < n) {
                if (text.at(end) == quote) {
                    if (end + 1 < n && text.at(end + 1) == quote) {
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                ++end;
            }
        }
        const qsizetype next = text.indexOf(u';', end);
        const qsizetype valueEnd = next < 0 ? n : next;
        if (name.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0)
            spans.append({valueStart, valueEnd - valueStart});
        if (next < 0)
            break;
        i = next + 1;
    }
    return spans;
}

} // namespace

QString masked(const QString &text)
{
    QString out = text;
    const QList<Span> spans = passwordValues(text);
    for (auto it = spans.crbegin(); it != spans.crend(); ++it)
        if (it->length > 0)
            out.replace(it->start, it->length, Mask);
    return out;
}

QString unmasked(const QString &shown, const QString &stored)
{
    const QList<Span> storedSpans = passwordValues(stored);
    const QString storedPassword =
        storedSpans.isEmpty() ? QString() : stored.mid(storedSpans.first().start, storedSpans.first().length);
    QString out = shown;
    const QList<Span> spans = passwordValues(shown);
    for (auto it = spans.crbegin(); it != spans.crend(); ++it)
        if (shown.mid(it->start, it->length).trimmed() == Mask)
            out.replace(it->start, it->length, storedPassword);
    return out;
}

} // namespace balvora::connectionmask
