#pragma once

#include <QString>
#include <QtGlobal>

namespace balvora {

// Keeps the station's own remote copy of a weighing and a resend run (the settings screen, or
// balvora-admin from a timer while the station runs) from copying the same pending row at once:
// a row is pending between its local insert and its remote mark, and without this both could
// find it missing in the ERP and both insert it.
// An exclusive lock (flock; LockFileEx on Windows) on a file in the station folder, so it holds
// across the two programs and between two holders in one program. The system lets go of it when
// its holder's process ends however it ends, so a killed holder never leaves it taken; the file
// itself stays.
class RemoteCopyLock
{
public:
    // How long a recording waits for a resend's batch to finish before it leaves its remote copy
    // to the resend: the weighing or record is stored and printed either way.
    static constexpr int RecordingWaitMs = 3000;
    // A waiter looks again this often (short next to a remote copy, long next to a system call); a holder that takes the lock again at once after releasing
    // it (a resend going from batch to batch) first gives way this long, so a weighing waiting
    // for it gets its turn instead of waiting for the whole run.
    static constexpr int RetryMs = 20;
    static constexpr int GiveWayMs = RetryMs + 5;

    explicit RemoteCopyLock(const QString &stationFolder);
    ~RemoteCopyLock();
    RemoteCopyLock(const RemoteCopyLock &) = delete;
    RemoteCopyLock &operator=(const RemoteCopyLock &) = delete;

    // Waits up to timeoutMs for the lock; false when another holder kept it that long, or when
    // the file cannot be opened (logged with its path and the system's reason).
    bool acquire(int timeoutMs);
    void release();

    QString path() const { return m_path; }

private:
    QString m_path;
    qintptr m_file = -1;   // the open lock file (a descriptor, or a Windows handle)
    bool m_held = false;
};

} // namespace balvora
