#include "data/remoterowcopy.h"

#include "data/connection.h"
#include "data/dataerror.h"
#include "data/rowreader.h"
#include "data/screendatastate.h"
#include "data/tablelayout.h"
#include "data/tablewriter.h"
#include "data/tdm1.h"

#include <QLoggingCategory>
#include <QSqlRecord>

#include <algorithm>

Q_LOGGING_CATEGORY(lcRemoteCopy, "balvora.data.remotecopy")

namespace balvora {

RemoteRowCopy::RemoteRowCopy(TDM1 &dm, const CopiedTable &table, Clock clock)
    : m_dm(dm)
    , m_table(table)
    , m_clock(std::move(clock))
{
}

RemoteProbe RemoteRowCopy::probe(ScreenDataState &state)
{
    RemoteProbe p;
    p.wasOnline = state.online();
    p.online = state.remoteSwitch() && state.OnlineRemoto();
    return p;
}

bool RemoteRowCopy::landed(const QVariantHash &row, qint64 localKey)
{
    const TableLayout &layout = m_table.layout;
    const SqlParams params = m_table.lookupValues(RowIdentity::valuesOf(row));
    // The station's rows that may share the identity, in key order: for a counted identity
    // every local row of the lookup (the ERP's k rows are the first k of them); otherwise the
    // row alone.
    QList<RowIdentity::ValueOf> localRows;
    qsizetype at = 0;
    if (m_table.identity.counted) {
        const QString key = layout.identity()->name;
        QList<QSqlRecord> local;
        QSqlQuery q = runStatement(m_dm.UniConnection_Local.database(), m_table.lookup, params);
        while (q.next())
            local.append(q.record());
        std::sort(local.begin(), local.end(),
                  [&](const QSqlRecord &a, const QSqlRecord &b) { return a.value(key).toLongLong() < b.value(key).toLongLong(); });
        at = -1;
        for (const QSqlRecord &r : std::as_const(local)) {
            if (r.value(key).toLongLong() == localKey)
                at = localRows.size();
            localRows.append(RowIdentity::valuesOf(r));
        }
        if (at < 0)
            throw DataError(QStringLiteral("%1: the local row %2 is gone").arg(layout.name).arg(localKey));
    } else {
        localRows.append(RowIdentity::valuesOf(row));
    }
    QList<RowIdentity::ValueOf> remoteRows;
    QSqlQuery q = runStatement(m_dm.UniConnection_Remoto.database(), m_table.lookup, params);
    while (q.next())
        remoteRows.append(RowIdentity::valuesOf(q.record()));
    return m_table.identity.stateOf(layout, localRows, at, remoteRows) == RemoteCopyState::Held;
}

RemoteCopyResult RemoteRowCopy::send(const RemoteProbe &probe, const QString &what, const QVariantHash &row, const Mark &mark,
                                     qint64 localKey)
{
    RemoteCopyResult result;
    result.online = probe.online;
    if (!result.online)
        return result;
    Connection &remote = m_dm.UniConnection_Remoto;
    auto reopen = [&remote] {
        remote.close();
        if (!remote.open())
            throw DataError(remote.lastError());
    };
    QVariantHash copy = row;
    copy.insert(CopiedTable::StatusColumn, m_table.status(1));
    const auto insert = [&] {
        if (m_table.stampsCopyTime && m_clock)
            copy.insert(CopiedTable::MomentColumn, m_clock());
        TableWriter(remote.database(), m_table.layout).insert(copy);
    };
    try {
        // After an outage (the last look found the ERP off line, or the screen opened off line)
        // the remote connection is dead or was never opened: a fresh one.
        const bool fresh = !probe.wasOnline || !remote.isConnected();
        if (fresh)
            reopen();
        try {
            insert();
        } catch (const DataError &e) {
            // A statement that ran out of time may still land: tried again it could be stored
            // twice, so the row stays pending and the resend finds it by its identity.
            if (fresh || e.timedOut())
                throw;
            // A connection that looked open may have been lost without a word (the ERP restarted):
            // once more on a new one, unless the first try landed after all.
            qCWarning(lcRemoteCopy).noquote() << "remote copy of" << what << "into" << m_table.layout.name
                                              << "retried on a new connection:" << e.message();
            reopen();
            if (!landed(row, localKey))
                insert();
        }
        result.stored = true;
        result.marked = mark();
        if (!result.marked)
            qCWarning(lcRemoteCopy).noquote() << "the local row of" << what << "in" << m_table.layout.name
                                              << "copied to the ERP was not found to be marked";
    } catch (const DataError &e) {
        qCWarning(lcRemoteCopy).noquote() << "remote part of" << what << "in" << m_table.layout.name << "failed:" << e.message();
        result.failed = true;
        // A fresh connection for the next row.
        remote.close();
        if (!remote.open())
            qCWarning(lcRemoteCopy).noquote() << remote.lastError();
    }
    return result;
}

} // namespace balvora
