#include "data/remotecopylock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcCopyLock, "balvora.copylock", QtInfoMsg)

namespace balvora {

namespace {

// How often a waiting holder tries again: short next to a remote copy, long next to a system call.
constexpr int RetryMs = 20;

} // namespace

RemoteCopyLock::RemoteCopyLock(const QString &stationFolder)
    : m_path(QDir(stationFolder).filePath(QStringLiteral("balvora-remote-copy.lock")))
{
}

RemoteCopyLock::~RemoteCopyLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RemoteCopyLock::acquire(int timeoutMs)
{
    if (m_held)
        return true;
    if (m_fd < 0) {
        // Not inherited by the programs the station starts: a child would keep the lock alive.
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd < 0) {
            qCWarning(lcCopyLock).noquote() << "cannot open" << m_path << ":" << std::strerror(errno);
            return false;
        }
    }
    const QDeadlineTimer deadline(std::max(0, timeoutMs));
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_held = true;
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            qCWarning(lcCopyLock).noquote() << "cannot lock" << m_path << ":" << std::strerror(errno);
            return false;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(std::min<qint64>(RetryMs, std::max<qint64>(1, deadline.remainingTime())));
    }
}

void RemoteCopyLock::release()
{
    if (!m_held)
        return;
    ::flock(m_fd, LOCK_UN);
    m_held = false;
}

} // namespace balvora
