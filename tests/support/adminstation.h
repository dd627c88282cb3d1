#pragma once

// A station folder as plant IT finds one: balvora-admin beside its BalvoraConfig.ini, and the
// station's SQLite local database (station.db) with the station's tables. Each step returns false
// with *error saying why, so the test stops at the step that failed.

#include "data/connection.h"
#include "data/localschema.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace balvora::test {

// The local database every such station is configured with.
inline QString stationDatabaseText()
{
    return QStringLiteral("Provider Name=SQLite;Data Source=station.db");
}

// Copies the maintenance program (the test's BALVORA_ADMIN) into `folder` and writes `ini` as its
// configuration; the program's path comes back in *program.
inline bool prepareAdminStation(const QString &folder, const QString &built, const QString &ini, QString *program,
                                QString *error)
{
    const QString copy = QDir(folder).filePath(QStringLiteral("balvora-admin"));
    if (!QFile::copy(built, copy)) {
        *error = QStringLiteral("cannot copy %1 to %2").arg(built, copy);
        return false;
    }
    QFile file(QDir(folder).filePath(QStringLiteral("BalvoraConfig.ini")));
    if (!file.open(QIODevice::WriteOnly) || file.write(ini.toUtf8()) < 0) {
        *error = QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    if (program)
        *program = copy;
    return true;
}

// Opens `local` on the station's SQLite database in `folder`, with the station's tables.
inline bool openStationDatabase(Connection &local, QString *error)
{
    local.setConnectionText(stationDatabaseText());
    if (!local.open()) {
        *error = local.lastError();
        return false;
    }
    QSqlDatabase db = local.database();
    return LocalSchema::ensure(db, error);
}

} // namespace balvora::test
