#pragma once

#include "foundation/auditlog.h"
#include "foundation/stationconfig.h"
#include "support/scripteddialogs.h"

#include <QFile>
#include <QTemporaryDir>

namespace balvora::test {

// A station folder of the test's own: its configuration file, its audit log and an operator who
// answers the dialogs as scripted.
struct TestStation
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    AuditLog log{dir.path(), dialogs};
    StationConfig config{dir.path(), dialogs, log};

    QString path() const { return dir.filePath(StationConfig::fileName()); }
};

// A station whose folder is a regular file: nothing can ever be created in it, even by root (for
// whom a read-only folder is no obstacle), so its configuration file cannot be completed.
struct UnwritableStation
{
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("not-a-folder"));
    ScriptedDialogs dialogs;
    AuditLog log{folder, dialogs};
    StationConfig config{folder, dialogs, log};

    UnwritableStation()
    {
        QFile blocker(folder);
        blocker.open(QIODevice::WriteOnly);
    }
};

} // namespace balvora::test
