#include "data/remoterowcopy.h"

#include "data/connection.h"
#include "data/dataerror.h"
#include "data/dbdescription.h"
#include "data/positionalsql.h"
#include "data/postgrescopy.h"
#include "data/rowreader.h"
#include "data/screendatastate.h"
#include "data/sqlitecopyrows.h"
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
        result.lost = !remote.open();
        if (result.lost)
            qCWarning(lcRemoteCopy).noquote() << remote.lastError();
    }
    return result;
}

namespace {

// SQL Server takes at most 2,100 parameters and 1,000 rows of values per statement.
constexpr int SqlServerParameterLimit = 2100;
constexpr int SqlServerValuesRowLimit = 1000;
// SQLite's parameter limit in older builds (newer ones take 32,766).
constexpr int SqliteParameterLimit = 999;

} // namespace

bool RemoteRowCopy::copiesStraightFromSqlite(const QSqlDatabase &local, const QSqlDatabase &remote, const CopiedTable &table)
{
    return engineOf(remote) == Engine::PostgreSQL && table.copyInto && engineOf(local) == Engine::SQLite;
}

void RemoteRowCopy::insertRows(const QSqlDatabase &local, const QSqlDatabase &remote, const CopiedTable &copied,
                               const QSqlRecord &header, const QList<const LocalRow *> &rows, int status,
                               const QDateTime &runTime, const QString &what)
{
    const TableLayout &table = copied.layout;
    const QStringList columns = copied.copyColumns();
    QList<const Column *> defs;
    for (const QString &c : columns)
        defs.append(table.column(c));
    const QVariant sentStatus = copied.status(status);
    // Every row comes from one query: the columns' positions are looked up once, not by name for
    // each value (a name lookup compares every field name).
    QList<int> position;
    for (const Column *c : std::as_const(defs))
        position.append(header.indexOf(c->name));
    const bool stamp = copied.stampsCopyTime;
    const auto fixed = [&](const Column *c) { return (stamp && c->name == CopiedTable::MomentColumn) || c->name == CopiedTable::StatusColumn; };
    const auto value = [&](const LocalRow &r, qsizetype k) {
        const Column *c = defs[k];
        if (stamp && c->name == CopiedTable::MomentColumn)
            return QVariant(runTime);
        if (c->name == CopiedTable::StatusColumn)
            return sentStatus;
        return columnValue(*c, r[position[k]]);
    };
    const Engine engine = engineOf(remote);

    if (engine == Engine::PostgreSQL && copied.copyInto) {
        // COPY, on the same connection and inside the batch's transaction.
        // The local values go as they are: CSV carries numbers and texts alike as text, and the
        // column's own type reads them.
        PostgresCopy copy(remote, table.name, columns);
        if (copiesStraightFromSqlite(local, remote, copied)) {
            const int keyAt = header.indexOf(table.identity()->name);
            QList<qint64> keys;
            keys.reserve(rows.size());
            for (const LocalRow *r : rows)
                keys.append((*r)[keyAt].toLongLong());
            QList<CopiedColumn> fields;
            for (const Column *c : std::as_const(defs))
                fields.append({c->name, fixed(c) ? value(LocalRow(), fields.size()) : QVariant()});
            copySqliteRows(local, table.name, table.identity()->name, fields, keys, copy, what);
            copy.finish(what);
            return;
        }
        QList<QVariant> values(defs.size());
        for (const LocalRow *r : rows) {
            for (qsizetype k = 0; k < defs.size(); ++k)
                values[k] = fixed(defs[k]) ? value(*r, k) : (*r)[position[k]];
            copy.addRow(values);
        }
        copy.finish(what);
        return;
    }

    // Bound parameters (texts keep every character whatever the server's code page), as many
    // rows per statement as the engine's parameter limit allows.
    const int perStatement = engine == Engine::SqlServer
                                 ? std::min((SqlServerParameterLimit - 1) / int(columns.size()), SqlServerValuesRowLimit)
                                 : std::max(1, SqliteParameterLimit / int(columns.size()));
    runInChunks(
        remote, rows.size(), perStatement, what, [&](int n) { return copied.insertSql(n); },
        [&](qsizetype at, int n) {
            QVariantList values;
            values.reserve(n * defs.size());
            for (int i = 0; i < n; ++i) {
                for (qsizetype k = 0; k < defs.size(); ++k)
                    values.append(value(*rows[at + i], k));
            }
            return values;
        });
}

} // namespace balvora
