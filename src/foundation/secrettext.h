#pragma once

#include <QString>
#include <QStringList>

namespace balvora::secrettext {

// The names under which a connection text carries a password ("Password=…", "Pwd=…", in any
// case). The connection text parser, the settings screen's mask, the log filter and the error
// texts all take them from here, so a spelling one of them knows is hidden by all of them.
const QStringList &passwordKeyNames();
bool isPasswordKey(const QString &name);

// What stands in for a password wherever one would be shown.
inline const QString Mask = QStringLiteral("********");

// `text` with the value of every password part replaced by the mask: "Password=x", "PWD = 'x;y'",
// "pwd={x}" (ODBC), wherever they stand in the text. An unquoted value runs to the next ";" or
// line end, so a password with blanks is hidden whole even inside a longer message.
QString redacted(const QString &text);

// Every message of the program's log output (qDebug … qCritical, all categories) goes through
// `redacted` before it is written: a connection text that reaches a log line by any road loses its
// password there. Installed once by each program at start.
void installLogFilter();

} // namespace balvora::secrettext
