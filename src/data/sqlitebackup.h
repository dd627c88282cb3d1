#pragma once

#include <QString>
#include <QStringList>

namespace balvora {

// Copies of an SQLite database file taken with SQLite's online backup API: the copy is the
// database as one read transaction saw it, whole and consistent, while other connections (the
// station recording weighings, a resend marking rows) go on writing. A plain file copy of a
// database in WAL mode can miss what only the -wal file holds yet, or catch a page half written.
namespace sqlitebackup {

// Writes a consistent copy of `source` into the new file `target` (written under a temporary
// name beside it and renamed, so no half copy ever carries the final name). The copy is a single
// file in rollback-journal mode, readable without its source's -wal file. False with *error
// naming both files.
bool copyToNewFile(const QString &source, const QString &target, QString *error);

// Replaces the content of the database `target` (created when missing) with that of `source`,
// through SQLite's locking, so a connection another process holds on `target` sees either the old
// or the new database, never a mixture; waits up to busyTimeoutMs for writers of `target`.
bool replaceContent(const QString &source, const QString &target, int busyTimeoutMs, QString *error);

// PRAGMA quick_check on the file, opened read-only: empty when the database is sound, otherwise
// the problems SQLite lists (or why the file could not be checked).
QStringList quickCheck(const QString &file);

} // namespace sqlitebackup

} // namespace balvora
