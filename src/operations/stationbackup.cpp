/*
 * Takes and restores whole copies of the station's SQLite database through the sqlitebackup
 * helpers. take names the copy after the branch, the machine and the moment, copies the database
 * into the folder, runs quick_check on the copy, and then prunes this station's older copies
 * beyond keep. restore refuses a backup that fails quick_check or lacks pesagem_orv, saves the
 * live file beside itself, replaces its content, and checks the result. A failed step returns at
 * once with error filled and ok still false.
 */
#include "operations/stationbackup.h"

#include "data/sqlitebackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace balvora {

namespace {

// Busy timeout handed to sqlitebackup::replaceContent during restore, in milliseconds (30 s).
constexpr int RestoreBusyTimeoutMs = 30000;

QString stamp(const QDateTime &at)
{
    // Fixed-width digits, most significant first, so string order is time order; two backups in
    // the same second of one station get the same name.
    return at.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

// Whether the file holds the station's weighing table: a backup of another database (the ERP
// stand-in, a laboratory file) is not restored over the station's.
bool holdsStationTables(const QString &file, QString *error)
{
    // A dedicated connection name keeps this check apart from the station's connections; it is
    // removed again before returning.
    const QString name = QStringLiteral("station-backup-check");
    bool found = false;
    {
        // db lives in an inner scope so that no QSqlDatabase handle is left when removeDatabase
        // runs, which Qt requires to drop the connection cleanly.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // Read-only, so the check can neither create a missing file nor change the backup; a path
        // that does not open leaves found false.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            // Matches the name case-insensitively, as SQLite does for table names; a failed exec
            // or a file that is not a database also gives false.
            found = q.exec(QStringLiteral("select count(*) from sqlite_master where type = 'table' and lower(name) = 'pesagem_orv'"))
                    && q.next() && q.value(0).toInt() == 1;
        }
        // One message covers both a file that does not open and one without the table; error is
        // written unconditionally, so it must not be null.
        if (!found)
            *error = QStringLiteral("%1 não é um banco da estação (sem a tabela pesagem_orv)").arg(file);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return found;
}

} // namespace

// Any engine other than PostgreSQL gets the SQL Server advice.
QString StationBackup::notSqliteAdvice(Engine engine)
{
    return engine == Engine::PostgreSQL
               ? QStringLiteral("o banco local é PostgreSQL: a cópia é feita com pg_dump (e restaurada com pg_restore) no servidor do banco")
               : QStringLiteral("o banco local é SQL Server: a cópia é feita com BACKUP DATABASE (e restaurada com RESTORE DATABASE) no próprio servidor");
}

QString StationBackup::fileName(const QString &filial, const QString &idMaquina, const QDateTime &at)
{
    // With filial "01" and machine "B2" this gives "balvora-01-B2-<stamp>.db", which the pruning
    // pattern in take matches.
    return QStringLiteral("balvora-%1-%2-%3.db").arg(filial, idMaquina, stamp(at));
}

StationBackup::Taken StationBackup::take(const QString &database, const QString &folder, const QString &filial,
                                         const QString &idMaquina, int keep, const QDateTime &now)
{
    Taken t;
    if (!QDir().mkpath(folder)) {
        t.error = QStringLiteral("%1: a pasta não pôde ser criada").arg(folder);
        return t;
    }
    // file is set before copying, so the caller sees the intended path even when the copy fails.
    t.file = QDir(folder).filePath(fileName(filial, idMaquina, now));
    if (!sqlitebackup::copyToNewFile(database, t.file, &t.error))
        return t;
    const QStringList problems = sqlitebackup::quickCheck(t.file);
    if (!problems.isEmpty()) {
        t.error = QStringLiteral("a cópia %1 falhou na verificação de integridade: %2").arg(t.file, problems.join(QStringLiteral("; ")));
        // The unsound copy is deleted so it is neither counted among the kept copies nor offered
        // for restore.
        QFile::remove(t.file);
        return t;
    }
    // ok is set before pruning: a copy that cannot be removed is left out of removed but does not
    // fail the backup.
    t.ok = true;
    // Names carry the moment in a sortable form: newest first by name.
    QDir dir(folder);
    // Only this station's copies, newest first; the copy just written is among them and counts
    // toward keep.
    QStringList copies = dir.entryList({QStringLiteral("balvora-%1-%2-*.db").arg(filial, idMaquina)}, QDir::Files, QDir::Name | QDir::Reversed);
    // With keep 3 and five copies, indices 3 and 4 are removed: the two oldest.
    for (qsizetype i = keep; i < copies.size(); ++i) {
        if (dir.remove(copies.at(i)))
            t.removed.append(dir.filePath(copies.at(i)));
    }
    return t;
}

StationBackup::Restored StationBackup::restore(const QString &backup, const QString &database, const QDateTime &now)
{
    Restored r;
    // Both checks on the backup run before the live database is touched.
    const QStringList problems = sqlitebackup::quickCheck(backup);
    if (!problems.isEmpty()) {
        r.error = QStringLiteral("a cópia %1 não passa na verificação de integridade: %2").arg(backup, problems.join(QStringLiteral("; ")));
        return r;
    }
    if (!holdsStationTables(backup, &r.error))
        return r;
    // When the database file does not exist yet, nothing is kept and kept stays empty.
    if (QFileInfo(database).isFile()) {
        r.kept = database + QStringLiteral(".antes-restauracao-") + stamp(now);
        if (!sqlitebackup::copyToNewFile(database, r.kept, &r.error)) {
            // kept is cleared so the caller is not pointed at a copy that was not made; the
            // helper's text is kept inside the new message.
            r.kept.clear();
            r.error = QStringLiteral("o banco atual não pôde ser guardado, nada foi restaurado: %1").arg(r.error);
            return r;
        }
    }
    // On failure here, kept still names the saved previous database.
    if (!sqlitebackup::replaceContent(backup, database, RestoreBusyTimeoutMs, &r.error))
        return r;
    // Checks the replaced database itself; on failure kept still names the saved previous
    // database.
    const QStringList after = sqlitebackup::quickCheck(database);
    if (!after.isEmpty()) {
        r.error = QStringLiteral("o banco restaurado %1 falhou na verificação de integridade: %2").arg(database, after.join(QStringLiteral("; ")));
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace balvora
