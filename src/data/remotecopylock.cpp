#include "data/remotecopylock.h"

#include <QDir>

namespace balvora {

RemoteCopyLock::RemoteCopyLock(const QString &stationFolder)
    : m_path(QDir(stationFolder).filePath(QStringLiteral("balvora-remote-copy.lock")))
    , m_file(m_path)
{
    // Never taken for stale by age: a remote copy may wait on a slow ERP for its full time limit.
    // A holder that died is still recognised by its process id.
    m_file.setStaleLockTime(0);
}

bool RemoteCopyLock::acquire(int timeoutMs)
{
    return m_file.tryLock(timeoutMs);
}

void RemoteCopyLock::release()
{
    m_file.unlock();
}

} // namespace balvora
