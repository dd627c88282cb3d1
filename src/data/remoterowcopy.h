#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace balvora {

class ScreenDataState;
class TDM1;

// What became of the remote copy of one row a weighing screen has just stored locally.
struct RemoteCopyResult
{
    bool online = false;   // OnlineRemoto found the ERP answering
    bool stored = false;   // the row is in the ERP table
    bool marked = false;   // the local row was marked as copied
    bool failed = false;   // the insert or the mark failed: the operator is told, the row stays pending
};

// The remote part of a weighing screen's recording, for any of the station's tables: probes the
// ERP, copies the row and marks the local row as copied. After an outage the remote connection is
// dead or was never opened, so a fresh one is opened first. A copy that fails on a connection that
// looked open is tried once more on a new one (the ERP server may have restarted under it), unless
// `landed` says the first try got there after all, or the statement ran out of time (a stalled
// server process may still store it: a second try could store it twice; the resend finds it).
// On a failure the remote connection is reopened for the next weighing.
class RemoteRowCopy
{
public:
    using Insert = std::function<void(const QSqlDatabase &remote)>;
    using Landed = std::function<bool(const QSqlDatabase &remote)>;
    using Mark = std::function<bool()>;   // marks the local row; true when it changed

    static RemoteCopyResult send(TDM1 &dm, ScreenDataState &state, const QString &what, const Insert &insert,
                                 const Landed &landed, const Mark &mark);
};

} // namespace balvora
