#pragma once

#include "shell/auditlog.h"
#include "shell/stationconfig.h"
#include "support/scripteddialogs.h"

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

} // namespace balvora::test
