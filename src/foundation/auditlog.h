#pragma once

#include "foundation/clock.h"

#include <QString>

namespace balvora {

class Dialogs;

// The monthly audit log in the program's folder: "ORVLog" + month + year + ".log". An entry is a
// time-stamped first line and continuation lines; the file is opened and closed for every line, so
// a second copy of the program can write its refusal while the first one runs.
class AuditLog
{
public:
    AuditLog(QString folder, Dialogs &dialogs, Clock clock = systemClock());

    // Appends one line: time-stamped when firstLine, else with the 18-space continuation prefix.
    // A failure shows the platform's message box naming the file; the line is lost.
    void Grava_Log(const QString &message, bool firstLine);

    // Both lines of an entry: "Erro :: <error>" and "Msg  :: <message>".
    void error(const QString &error, const QString &message);

    QString currentFileName() const;

private:
    QString m_folder;
    Dialogs &m_dialogs;
    Clock m_clock;
};

} // namespace balvora
