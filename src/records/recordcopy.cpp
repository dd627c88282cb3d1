/*
 * Records rows of a station table locally and, when the ERP answered the probe, copies them
 * remotely. confirmTicked checks the ticks, the station identity and a free moment, then
 * recordEach runs record() on each row with a fresh probe. record() takes the remote-copy lock,
 * inserts the row locally as pending, then hands it to copyRemote. copyRemote sends the row
 * through RemoteRowCopy and marks the local row copied by its identity columns. Errors go to the
 * log and reach the operator as the screen's own texts.
 */
#include "records/recordcopy.h"

#include "data/copiedtable.h"
#include "data/dataerror.h"
#include "data/remotecopylock.h"
#include "data/rowreader.h"
#include "data/screendatastate.h"
#include "data/sqlexec.h"
#include "data/tablelayout.h"
#include "data/tablewriter.h"
#include "data/tdm1.h"
#include "foundation/dialogs.h"
#include "records/recordtexts.h"
#include "records/stationidentity.h"

#include <QLoggingCategory>

namespace balvora {

namespace {

Q_LOGGING_CATEGORY(lcRecordCopy, "balvora.records.copy")

const QString &IdMaquina = RecordTable::StationColumn;
const QString &Ultatual = RecordTable::MomentColumn;
const QString &StatusBd = CopiedTable::StatusColumn;

// Runs a counting statement and reads its single value. A result with no row is a DataError rather
// than zero, so an unread table is never taken for an empty one.
qint64 countOf(const QSqlDatabase &db, Stmt id, const SqlParams &params, const QString &table)
{
    QSqlQuery q = runStatement(db, id, params);
    if (!q.next())
        throw DataError(QStringLiteral("%1: %2 gave no count").arg(table, statements::name(id)));
    return RowReader::toInteger(q.value(0), table, QStringLiteral("count"));
}

} // namespace

RecordCopy::RecordCopy(TDM1 &dm, ScreenDataState &state, QString stationFolder, Dialogs &dialogs, const RecordTable &table,
                       RecordMessages messages)
    : m_dm(dm)
    , m_state(state)
    , m_stationFolder(std::move(stationFolder))
    , m_dialogs(dialogs)
    , m_table(table)
    , m_messages(std::move(messages))
{
}

RemoteProbe RecordCopy::probe()
{
    return RemoteRowCopy::probe(m_state);
}

QDateTime RecordCopy::moment(const QString &idMaquina, const QDateTime &now)
{
    // Whole seconds: every engine (SQL Server's datetime rounds milliseconds) keeps and compares
    // such a value unchanged, so the ERP finds the identity as the station wrote it.
    QDateTime at = now;
    // Drops the milliseconds and keeps the date and time spec of `now`: for example, 10:15:42.731
    // becomes 10:15:42.000.
    at.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    const QSqlDatabase local = m_dm.UniConnection_Local.database();
    // Moves on one second at a time while the station already has a row at that moment. With rows
    // at 10:15:42 and 10:15:43, the result is 10:15:44. Each pass runs one count query, and a
    // DataError from countOf leaves the loop and reaches the caller.
    while (countOf(local, m_table.momentTaken, {{IdMaquina, idMaquina}, {Ultatual, at}}, m_table.layout.name) > 0)
        at = at.addSecs(1);
    return at;
}

std::optional<QDateTime> RecordCopy::confirmationMoment(const QString &idMaquina, const QDateTime &now)
{
    // Only DataError is caught here. The operator sees the local error text, and the caller
    // records nothing.
    try {
        return moment(idMaquina, now);
    } catch (const DataError &e) {
        qCWarning(lcRecordCopy).noquote() << "moment of a row of" << m_table.layout.name << "not read:" << e.message();
        m_dialogs.error(m_messages.localError);
        return std::nullopt;
    }
}

RecordBatch RecordCopy::confirmTicked(bool anyTicked, StationConfig &config, const Clock &clock, const TickedRows &rowsFor)
{
    RecordBatch batch;
    // Nothing ticked means a refusal with a warning, before any identity, moment or probe is read.
    if (!anyTicked) {
        m_dialogs.warning(recordtexts::NothingTicked);
        batch.refused = true;
        return batch;
    }
    const std::optional<StationIdentity> station = StationIdentity::readForConfirmation(config, m_dialogs);
    if (!station) {
        batch.refused = true;
        return batch;
    }
    // A moment that could not be read is not marked refused. The batch comes back empty because
    // the error has already been shown.
    const std::optional<QDateTime> at = confirmationMoment(station->idMaquina, clock());
    if (!at)
        return batch;
    // rowsFor builds the rows only after the identity and the moment are fixed, so every row of
    // one confirmation shares the same ID_MAQUINA and ULTATUAL.
    return recordEach(rowsFor(station->idMaquina, *at));
}

int RecordBatch::stored() const
{
    // Counts the rows whose local insert succeeded, whatever became of their remote copy.
    int n = 0;
    for (const RecordCopyResult &r : results)
        n += r.localStored ? 1 : 0;
    return n;
}

RecordBatch RecordCopy::recordEach(const QList<QVariantHash> &rows)
{
    RecordBatch batch;
    batch.rows = rows;
    for (const QVariantHash &row : rows)
        batch.results.append(record(row, probe()));
    // A row that is in neither database was not recorded: no success after its error.
    if (batch.allStored())
        m_dialogs.success(recordtexts::Recorded);
    return batch;
}

RecordCopyResult RecordCopy::record(const QVariantHash &row, const RemoteProbe &probe)
{
    RecordCopyResult result;
    // Taken before the local insert and held to the local mark: a resend beside the station
    // (balvora-admin from a timer) never finds this row pending while the station copies it too.
    // A resend holds it for one batch; kept longer, the row is still stored and left to it.
    std::optional<RemoteCopyLock> copyLock;
    // Offline, no lock is taken, and the row is stored locally as pending only.
    if (probe.online) {
        copyLock.emplace(m_stationFolder);
        if (!copyLock->acquire(RemoteCopyLock::RecordingWaitMs)) {
            qCWarning(lcRecordCopy) << "remote copy of a row of" << m_table.layout.name << "left to the resend:" << copyLock->path()
                                    << "was held for more than" << RemoteCopyLock::RecordingWaitMs << "ms";
            // A lock not acquired within RecordingWaitMs is dropped. The row is still inserted
            // locally, and is then counted as tried and reported as a remote error.
            copyLock.reset();
        }
    }
    QVariantHash local = row;
    // The local copy always starts at status(0); the `row` later handed to copyRemote carries no
    // status column.
    local.insert(StatusBd, CopiedTable::of(m_table.layout).status(0));
    try {
        TableWriter(m_dm.UniConnection_Local.database(), m_table.layout).insert(local);
        result.localStored = true;
    } catch (const DataError &e) {
        qCWarning(lcRecordCopy).noquote() << "local insert into" << m_table.layout.name << "failed:" << e.message();
        m_dialogs.error(m_messages.localError);
        // A failed local insert returns before any remote copy, with localStored false. A lock
        // that was taken is released as copyLock leaves scope.
        return result;
    }
    // Online but without the lock, the row counts as tried but not stored, and it stays pending
    // locally for the resend.
    if (probe.online && !copyLock) {
        result.remoteTried = true;
        m_dialogs.error(m_messages.remoteError);
    } else if (probe.online) {
        // copyLock lives until record() returns, so the lock covers both the remote send and the
        // local mark.
        copyRemote(row, probe, result);
    }
    return result;
}

void RecordCopy::copyRemote(const QVariantHash &row, const RemoteProbe &probe, RecordCopyResult &result)
{
    result.remoteTried = true;
    const CopiedTable &table = CopiedTable::of(m_table.layout);
    // The callback runs the `copied` statement with status(1) and the row's identity columns. It
    // reports success only when at least one local row changed.
    const RemoteCopyResult copy = RemoteRowCopy(m_dm, table).send(probe, QStringLiteral("a row"), row, [&] {
        SqlParams mark{{StatusBd, table.status(1)}};
        for (const QString &column : m_table.identityColumns())
            mark.append({column, row.value(column)});
        return runStatement(m_dm.UniConnection_Local.database(), m_table.copied, mark).numRowsAffected() > 0;
    });
    result.remoteStored = copy.stored;
    result.localMarked = copy.marked;
    // The operator sees the remote error text only when RemoteRowCopy reports failed. The stored
    // and marked flags are passed on as they came.
    if (copy.failed)
        m_dialogs.error(m_messages.remoteError);
}

} // namespace balvora
