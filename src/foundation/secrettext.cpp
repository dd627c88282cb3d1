#include "foundation/secrettext.h"

#include <QRegularExpression>

namespace balvora::secrettext {

const QStringList &passwordKeyNames()
{
    static const QStringList names = {QStringLiteral("Password"), QStringLiteral("Pwd")};
    return names;
}

bool isPasswordKey(const QString &name)
{
    const QString n = name.trimmed();
    for (const QString &key : passwordKeyNames())
        if (n.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString redacted(const QString &text)
{
    static const QRegularExpression part = [] {
        QStringList names;
        for (const QString &key : passwordKeyNames())
            names.append(QRegularExpression::escape(key));
        // The name stands at the start, after a separator or a quote; the value is quoted (a
        // doubled quote inside stands for one, an unclosed one runs to the end), braced as ODBC
        // writes it, or plain up to ";" or the line's end.
        return QRegularExpression(QStringLiteral("(?<!\\w)(?:%1)\\s*=\\s*(\"(?:[^\"]|\"\")*\"?|'(?:[^']|'')*'?|\\{(?:[^}]|\\}\\})*\\}?|[^;\\r\\n]*)")
                                      .arg(names.join(u'|')),
                                  QRegularExpression::CaseInsensitiveOption);
    }();
    if (!text.contains(u'='))
        return text;
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = part.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype start = m.capturedStart(1);
        const qsizetype length = m.capturedLength(1);
        out += QStringView(text).mid(last, start - last);
        // An empty value hides nothing: left as it is, so "Password=" still says there is none.
        out += QStringView(text).mid(start, length).trimmed().isEmpty() ? QStringView(text).mid(start, length) : QStringView(Mask);
        last = start + length;
    }
    out += QStringView(text).mid(last);
    return out;
}

namespace {
QtMessageHandler previousHandler = nullptr;

void filteredHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (previousHandler)
        previousHandler(type, context, redacted(message));
}
} // namespace

void installLogFilter()
{
    if (previousHandler)
        return;
    // Qt hands back its default handler (standard error, the journal) when none was installed.
    previousHandler = qInstallMessageHandler(filteredHandler);
}

} // namespace balvora::secrettext
