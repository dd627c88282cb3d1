#pragma once

#include <QLockFile>
#include <QString>

namespace balvora {

// Keeps the station's own remote copy of a weighing and a resend run (the settings screen, or
// balvora-admin from a timer while the station runs) from copying the same pending row at once:
// a row is pending between its local insert and its remote mark, and without this both could
// find it missing in the ERP and both insert it. A lock file in the station folder, so it holds
// across the two programs; a crashed holder's lock is recognised as stale by its process id.
class RemoteCopyLock
{
public:
    explicit RemoteCopyLock(const QString &stationFolder);

    // Waits up to timeoutMs for the lock; false when another holder kept it that long.
    bool acquire(int timeoutMs);
    void release();

    QString path() const { return m_path; }

private:
    QString m_path;
    QLockFile m_file;
};

} // namespace balvora
