/*
 * Implements the lock with one exclusive lock per platform: LockFileEx on the file's first byte on
 * Windows, flock elsewhere. The first acquire opens the lock file, and the file stays open until
 * destruction, so release only unlocks and a later acquire reuses the same handle. acquire polls
 * the non-blocking lock until its deadline and sleeps between tries, while release does nothing
 * unless this object holds the lock.
 */
#include "data/remotecopylock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QThread>

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(lcCopyLock, "balvora.copylock", QtInfoMsg)

namespace balvora {

namespace {

enum class Attempt { Taken, Busy, Failed };

#ifdef _WIN32
qintptr openLockFile(const QString &path)
{
    // Not inheritable (no security attributes): a child would keep the lock alive.
    const HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    // INVALID_HANDLE_VALUE becomes -1, so both platforms share the rule that m_file below 0 means
    // the file is not open.
    return h == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<qintptr>(h);
}

Attempt tryLock(qintptr file)
{
    OVERLAPPED at{};
    // Every holder locks the same single byte at offset 0, which is what makes them exclude each
    // other. LOCKFILE_FAIL_IMMEDIATELY turns the call into a try and leaves the waiting to
    // acquire.
    if (LockFileEx(reinterpret_cast<HANDLE>(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        return Attempt::Taken;
    return GetLastError() == ERROR_LOCK_VIOLATION ? Attempt::Busy : Attempt::Failed;
}

void unlock(qintptr file)
{
    OVERLAPPED at{};
    UnlockFileEx(reinterpret_cast<HANDLE>(file), 0, 1, 0, &at);
}

void closeLockFile(qintptr file)
{
    CloseHandle(reinterpret_cast<HANDLE>(file));
}

QString lastSystemError()
{
    return QStringLiteral("system error %1").arg(GetLastError());
}
#else
qintptr openLockFile(const QString &path)
{
    // Not inherited by the programs the station starts: a child would keep the lock alive.
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

Attempt tryLock(qintptr file)
{
    if (::flock(int(file), LOCK_EX | LOCK_NB) == 0)
        return Attempt::Taken;
    // An interrupted call counts as busy, so acquire tries again instead of giving up.
    return errno == EWOULDBLOCK || errno == EINTR ? Attempt::Busy : Attempt::Failed;
}

void unlock(qintptr file)
{
    ::flock(int(file), LOCK_UN);
}

void closeLockFile(qintptr file)
{
    ::close(int(file));
}

QString lastSystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}
#endif

} // namespace

RemoteCopyLock::RemoteCopyLock(const QString &stationFolder)
    : m_path(QDir(stationFolder).filePath(QStringLiteral("balvora-remote-copy.lock")))
{
}

RemoteCopyLock::~RemoteCopyLock()
{
    // Closing the file also drops a lock that is still held, so an object destroyed without
    // release frees the lock.
    if (m_file >= 0)
        closeLockFile(m_file);
}

bool RemoteCopyLock::acquire(int timeoutMs)
{
    if (m_held)
        return true;
    if (m_file < 0) {
        m_file = openLockFile(m_path);
        if (m_file < 0) {
            qCWarning(lcCopyLock).noquote() << "cannot open" << m_path << ":" << lastSystemError();
            return false;
        }
    }
    // A negative timeout is treated as zero: one try, then false if the lock is busy.
    const QDeadlineTimer deadline(std::max(0, timeoutMs));
    for (;;) {
        switch (tryLock(m_file)) {
        case Attempt::Taken:
            m_held = true;
            return true;
        case Attempt::Failed:
            qCWarning(lcCopyLock).noquote() << "cannot lock" << m_path << ":" << lastSystemError();
            return false;
        case Attempt::Busy:
            break;
        }
        // The check comes after the first attempt, so even a zero timeout tries once.
        if (deadline.hasExpired())
            return false;
        // Sleeps RetryMs, or less when the deadline is nearer, but never under 1 ms; with 7 ms
        // left the sleep is 7 ms.
        QThread::msleep(std::min<qint64>(RetryMs, std::max<qint64>(1, deadline.remainingTime())));
    }
}

void RemoteCopyLock::release()
{
    if (!m_held)
        return;
    unlock(m_file);
    m_held = false;
}

} // namespace balvora
