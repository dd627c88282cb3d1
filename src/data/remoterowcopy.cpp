#include "data/remoterowcopy.h"

#include "data/connection.h"
#include "data/dataerror.h"
#include "data/screendatastate.h"
#include "data/tdm1.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRemoteCopy, "balvora.data.remotecopy")

namespace balvora {

RemoteCopyResult RemoteRowCopy::send(TDM1 &dm, ScreenDataState &state, const QString &what, const Insert &insert,
                                     const Landed &landed, const Mark &mark)
{
    RemoteCopyResult result;
    const bool wasOnline = state.online();
    result.online = state.OnlineRemoto();
    if (!result.online)
        return result;
    Connection &remote = dm.UniConnection_Remoto;
    auto reopen = [&remote] {
        remote.close();
        if (!remote.open())
            throw DataError(remote.lastError());
    };
    try {
        const bool fresh = !wasOnline || !remote.isConnected();
        if (fresh)
            reopen();
        try {
            insert(remote.database());
        } catch (const DataError &e) {
            if (fresh || e.timedOut())
                throw;
            qCWarning(lcRemoteCopy) << "remote copy of" << what << "retried on a new connection:" << e.message();
            reopen();
            if (!landed(remote.database()))
                insert(remote.database());
        }
        result.stored = true;
        result.marked = mark();
    } catch (const DataError &e) {
        qCWarning(lcRemoteCopy) << "remote part of" << what << "failed:" << e.message();
        result.failed = true;
        remote.close();
        if (!remote.open())
            qCWarning(lcRemoteCopy) << remote.lastError();
    }
    return result;
}

} // namespace balvora
