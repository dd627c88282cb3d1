#include "data/sqlitebackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <memory>

namespace balvora::sqlitebackup {

namespace {

// Busy timeout of every connection openFile opens (10 s), and also the bound copyToNewFile gives
// backup's retries.
constexpr int OpenBusyTimeoutMs = 10000;

struct Closer
{
    // sqlite3_close_v2 accepts a null pointer, so a Handle holding nothing closes harmlessly.
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using Handle = std::unique_ptr<sqlite3, Closer>;

Handle openFile(const QString &path, int flags, QString *error)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // Wrapped before rc is checked, so a handle SQLite returns with a failed open is still closed
    // when nullptr is returned.
    Handle handle(db);
    if (rc != SQLITE_OK) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc)));
        return nullptr;
    }
    // A lock held by another connection makes SQLite retry for up to 10 s instead of answering
    // BUSY at once.
    sqlite3_busy_timeout(db, OpenBusyTimeoutMs);
    return handle;
}

bool exec(sqlite3 *db, const char *sql, const QString &file, QString *error)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (error)
        *error = QStringLiteral("%1: %2: %3").arg(file, QLatin1String(sql), QString::fromUtf8(message ? message : sqlite3_errmsg(db)));
    sqlite3_free(message);
    return false;
}

// The whole source in one step: one read transaction, so the copy is one moment of the source.
// A writer holding the destination (or, outside WAL, the source) answers BUSY: wait and try again
// within the bound.
bool backup(sqlite3 *from, const QString &fromName, sqlite3 *to, const QString &toName, int busyTimeoutMs, QString *error)
{
    sqlite3_backup *b = sqlite3_backup_init(to, "main", from, "main");
    if (!b) {
        if (error)
            *error = QStringLiteral("%1 → %2: %3").arg(fromName, toName, QString::fromUtf8(sqlite3_errmsg(to)));
        return false;
    }
    int rc = SQLITE_OK;
    int waitedMs = 0;
    constexpr int PauseMs = 50;
    while (true) {
        // A page count of -1 copies every page in one step. BUSY or LOCKED is retried every 50 ms
        // while the waited total is under the bound: 10000 ms allows 200 retries, so 201 steps at
        // most. Time spent inside each step is not counted.
        rc = sqlite3_backup_step(b, -1);
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waitedMs < busyTimeoutMs) {
            QThread::msleep(PauseMs);
            waitedMs += PauseMs;
            continue;
        }
        break;
    }
    // Finished in every case to free the backup object; the last step's rc alone decides success.
    sqlite3_backup_finish(b);
    if (rc == SQLITE_DONE)
        return true;
    if (error)
        *error = QStringLiteral("%1 → %2: %3").arg(fromName, toName,
                                                   rc == SQLITE_BUSY || rc == SQLITE_LOCKED
                                                       ? QStringLiteral("banco ocupado por mais de %1 s").arg(busyTimeoutMs / 1000)
                                                       : QString::fromUtf8(sqlite3_errstr(rc)));
    return false;
}

} // namespace

bool copyToNewFile(const QString &source, const QString &target, QString *error)
{
    if (!QFileInfo(source).isFile()) {
        if (error)
            *error = QStringLiteral("%1: o arquivo não existe").arg(source);
        return false;
    }
    // For target "a.db" the copy is written to "a.db.part". A leftover from an earlier run is
    // removed so the backup starts on an empty file.
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    {
        // The connections close at the end of this block, before the .part file is renamed.
        Handle from = openFile(source, SQLITE_OPEN_READONLY, error);
        if (!from)
            return false;
        Handle to = openFile(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
        if (!to)
            return false;
        // The copy stands alone: one file, no -wal beside it to carry along.
        if (!backup(from.get(), source, to.get(), part, OpenBusyTimeoutMs, error)
            || !exec(to.get(), "PRAGMA journal_mode=DELETE", part, error)) {
            // The destination connection is closed before its file is removed.
            to.reset();
            QFile::remove(part);
            return false;
        }
    }
    // QFile::rename does not overwrite an existing file, so any old target is removed first.
    QFile::remove(target);
    if (!QFile::rename(part, target)) {
        if (error)
            *error = QStringLiteral("%1: não foi possível dar o nome final à cópia %2").arg(target, part);
        QFile::remove(part);
        return false;
    }
    return true;
}

bool replaceContent(const QString &source, const QString &target, int busyTimeoutMs, QString *error)
{
    // A missing source fails here, because it is opened without SQLITE_OPEN_CREATE; the target
    // keeps whatever journal mode it has.
    Handle from = openFile(source, SQLITE_OPEN_READONLY, error);
    if (!from)
        return false;
    Handle to = openFile(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    if (!to)
        return false;
    return backup(from.get(), source, to.get(), target, busyTimeoutMs, error);
}

QStringList quickCheck(const QString &file)
{
    if (!QFileInfo(file).isFile())
        return {QStringLiteral("%1: o arquivo não existe").arg(file)};
    QString error;
    Handle db = openFile(file, SQLITE_OPEN_READONLY, &error);
    if (!db)
        return {error};
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db.get(), "PRAGMA quick_check", -1, &statement, nullptr) != SQLITE_OK)
        return {QStringLiteral("%1: %2").arg(file, QString::fromUtf8(sqlite3_errmsg(db.get())))};
    QStringList lines;
    int rc = SQLITE_ROW;
    // Every row SQLite reports is kept. A step error is added after the rows already read.
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        lines.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
    if (rc != SQLITE_DONE)
        lines.append(QStringLiteral("%1: %2").arg(file, QString::fromUtf8(sqlite3_errmsg(db.get()))));
    sqlite3_finalize(statement);
    // A sound database answers with exactly one row, "ok".
    if (lines == QStringList{QStringLiteral("ok")})
        return {};
    return lines.isEmpty() ? QStringList{QStringLiteral("%1: quick_check sem resposta").arg(file)} : lines;
}

} // namespace balvora::sqlitebackup
