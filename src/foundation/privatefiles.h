#pragma once

#include <QString>

namespace balvora::privatefiles {

// The station's files that hold secrets (BalvoraConfig.ini with the database passwords, the
// local database with the operators' fingerprint templates and its -wal/-shm/-journal files, the
// audit logs) are for the station's user and its group only: 0640 or tighter. On Windows the
// folder's access list governs, and these do nothing.

// The mode such a file is created with.
inline constexpr int Mode = 0640;

// Everything the program creates from now on is closed to other users and to the group's writes
// (the umask gains 027; a stricter one is kept). Each program calls it first thing.
void restrictNewFiles();

// Creates `path` empty with Mode when it does not exist, so that whatever writes it next (SQLite,
// a rename over it that keeps its mode) starts from a private file. False, with `error`, when it
// cannot be created.
bool ensureCreated(const QString &path, QString *error = nullptr);

// An existing file of this user that others may read or write, or the group may write, loses
// those rights; a mode someone set stricter stays as it is, and another user's file is left
// alone. Nothing happens to a missing file.
void tighten(const QString &path);

// tighten() for the station's files in `folder`: BalvoraConfig.ini and every audit log.
void tightenStationFolder(const QString &folder);

// tighten() for an SQLite database file and the files SQLite keeps beside it.
void tightenDatabase(const QString &path);

} // namespace balvora::privatefiles
