#pragma once

#include <QList>
#include <QString>

namespace balvora {

// One "name=value" part of a connection text as the parser reads it: the value unquoted, and
// where it stands in the text as written (quotes included).
struct ConnectionPart
{
    QString name;
    QString value;
    qsizetype valueStart = 0;
    qsizetype valueLength = 0;
};

// Every part of `text`, read as ConnectionText::parse reads it. A fault (a part without "=", a
// quote never closed) sets `error` to its first description (never quoting the text) and the scan
// goes on after it, so that the settings screen's mask finds a password even in a text that
// cannot be used.
QList<ConnectionPart> connectionParts(const QString &text, QString *error = nullptr);

} // namespace balvora
