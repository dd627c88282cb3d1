#pragma once

#include "data/connectiontext.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace balvora {

// Backups of the station's local SQLite database, taken while the station runs, and their
// restoration. A backup is a whole, consistent copy (SQLite's online backup API) named by the
// station and the moment, checked once written; the oldest beyond the number to keep are removed.
class StationBackup
{
public:
    // What a local database on a server takes instead of these copies.
    static QString notSqliteAdvice(Engine engine);

    // "balvora-<FILIAL>-<ID_MAQUINA>-<yyyyMMdd-HHmmss>.db"
    static QString fileName(const QString &filial, const QString &idMaquina, const QDateTime &at);

    struct Taken
    {
        bool ok = false;
        QString file;             // the copy
        QStringList removed;      // older copies of this station removed to keep the number
        QString error;            // why there is no sound copy
    };

    // Copies `database` into `folder` (created when missing), checks the copy with quick_check
    // (a copy that fails is removed) and keeps the newest `keep` copies of this station.
    static Taken take(const QString &database, const QString &folder, const QString &filial, const QString &idMaquina,
                      int keep, const QDateTime &now);

    struct Restored
    {
        bool ok = false;
        QString kept;             // the copy of the database as it was before, beside it
        QString error;
    };

    // Puts the content of `backup` into `database`: refuses a backup that fails its quick_check
    // or holds no station tables; keeps the current database beside it
    // ("<database>.antes-restauracao-<yyyyMMdd-HHmmss>") before replacing it; checks the result.
    // The caller makes sure the station does not run.
    static Restored restore(const QString &backup, const QString &database, const QDateTime &now);
};

} // namespace balvora
