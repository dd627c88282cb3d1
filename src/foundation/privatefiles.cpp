/*
 * Keeps the station's secret files closed to other users and to the group's writes. On POSIX this
 * works three ways: it narrows the process umask, creates new files exclusively with Mode, and
 * strips the bits that are too open from existing files. On Windows only creation does anything.
 * The two station helpers apply tighten to the configuration file, to the audit logs, and to an
 * SQLite database with its companion files.
 */
#include "foundation/privatefiles.h"

#include "foundation/stationconfig.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#ifndef _WIN32
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(lcPrivateFiles, "balvora.files")

namespace balvora::privatefiles {

#ifdef _WIN32

void restrictNewFiles() {}
bool ensureCreated(const QString &path, QString *error)
{
    QFile file(path);
    // An existing file is left untouched; otherwise opening it for writing creates it empty.
    if (file.exists() || file.open(QIODevice::WriteOnly))
        return true;
    if (error)
        *error = file.errorString();
    return false;
}
void tighten(const QString &) {}

#else

namespace {
// What a private file must not allow: the group's writes, and anything for others.
constexpr mode_t TooOpen = S_IWGRP | S_IRWXO;
} // namespace

void restrictNewFiles()
{
    // The umask can only be read by setting it, so it is set to 0 and then restored with TooOpen
    // added: 022 becomes 027, and a stricter 077 stays 077.
    const mode_t previous = ::umask(0);
    ::umask(previous | TooOpen);
}

bool ensureCreated(const QString &path, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL reports an existing file as EEXIST instead of truncating it or changing its mode; the
    // umask may narrow Mode further.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Mode);
    if (fd < 0) {
        if (errno == EEXIST)
            return true;
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    ::close(fd);
    return true;
}

void tighten(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st = {};
    // lstat does not follow links, so a symbolic link, a non-regular file or another user's file
    // is skipped.
    if (::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return;
    if ((st.st_mode & TooOpen) == 0)
        return;
    // Only the bits that are too open are cleared: 0664 becomes 0640, and setuid and sticky bits
    // stay.
    const mode_t mode = st.st_mode & 07777 & ~TooOpen;
    if (::chmod(name.constData(), mode) != 0)
        qCWarning(lcPrivateFiles).noquote() << "cannot close" << path << "to other users:" << std::strerror(errno);
    else
        qCInfo(lcPrivateFiles).noquote() << "closed" << path << "to other users:" << QString::number(st.st_mode & 07777, 8)
                                         << "->" << QString::number(mode, 8);
}

#endif

void tightenStationFolder(const QString &folder)
{
    const QDir dir(folder);
    tighten(dir.filePath(StationConfig::fileName()));
    for (const QString &log : dir.entryList({QStringLiteral("ORVLog*.log")}, QDir::Files | QDir::Hidden))
        tighten(dir.filePath(log));
}

void tightenDatabase(const QString &path)
{
    // The empty suffix is the database file itself.
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        tighten(path + QLatin1String(suffix));
}

} // namespace balvora::privatefiles
