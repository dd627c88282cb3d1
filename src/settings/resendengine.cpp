#include "settings/resendengine.h"

#include "data/copiedtable.h"
#include "data/dataerror.h"
#include "data/dbdescription.h"
#include "data/erpqueries.h"
#include "data/positionalsql.h"
#include "data/remotecopylock.h"
#include "data/remoterowcopy.h"
#include "data/rowidentity.h"
#include "data/sqlexec.h"
#include "data/sqltransaction.h"
#include "data/tablelayout.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QLoggingCategory>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <algorithm>

Q_LOGGING_CATEGORY(lcResend, "balvora.resend", QtInfoMsg)

namespace balvora {

namespace {

const QString &StatusColumn = CopiedTable::StatusColumn;
const QString &RunTimeColumn = CopiedTable::MomentColumn;

QString trimmed(const QVariant &v)
{
    return v.toString().trimmed();
}

} // namespace

namespace {

// A mark is the one local write of a resend, and losing it costs nothing: a row whose mark did not
// reach the disk (the power cut right after it) is found in the ERP by the next run and only
// marked. So its commit does not wait for the disk (SQLite's synchronous=NORMAL in WAL mode still
// never corrupts the file, and a killed process loses nothing); the weighings the station
// records keep their full flush.
class LocalSyncRelaxed
{
public:
    explicit LocalSyncRelaxed(const QSqlDatabase &db)
        : m_db(db)
        , m_active(engineOf(db) == Engine::SQLite)
    {
        if (m_active)
            QSqlQuery(m_db).exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    }
    ~LocalSyncRelaxed()
    {
        if (m_active)
            QSqlQuery(m_db).exec(QStringLiteral("PRAGMA synchronous=FULL"));
    }

private:
    QSqlDatabase m_db;
    bool m_active;
};

} // namespace

// The time a batch holds the copy lock, that a weighing may wait for, and the sizes it starts at
// and never goes below.
constexpr qint64 BatchTargetMs = 400;
constexpr qsizetype FirstAdaptiveBatchRows = 1000;
constexpr qsizetype SmallestBatchRows = 100;

struct ResendEngine::Batch
{
    QList<qint64> keys;
};

// What a run of one table needs to know about it: the table as it is copied (its identity, what
// a copy writes), and the list of its pending rows.
struct ResendEngine::TablePlan
{
    const CopiedTable &copied;
    Stmt list;
    QStringList filter;         // the station's values the list binds (names of listParams)
    QList<PendingColumn> listed;
    int description;            // the listed column that takes the spare width
};

const ResendEngine::TablePlan &ResendEngine::plan(ResendTable table)
{
    const QString etiqueta = QStringLiteral("ETIQUETA_ORV");
    const QString statusBd = CopiedTable::StatusColumn;
    const QStringList weighingFilter{QStringLiteral("CCUSTO1"), QStringLiteral("CCUSTO2"), QStringLiteral("CCUSTO3"),
                                     QStringLiteral("FILIAL"), QStringLiteral("ID_MAQUINA")};
    const QList<PendingColumn> weighingList{{QStringLiteral("PRODUTO"), QStringLiteral("PRODUTO")},
                                            {QStringLiteral("DESCPROD"), QStringLiteral("DESCRICAO")},
                                            {QStringLiteral("CCUSTO"), QStringLiteral("CCUSTO")},
                                            {etiqueta, etiqueta},
                                            {statusBd, statusBd}};
    const auto same = [](const QString &c) { return PendingColumn{c, c}; };
    const QStringList stationAndBranch{QStringLiteral("FILIAL"), QStringLiteral("ID_MAQUINA")};

    static const TablePlan producao{CopiedTable::pesagem(), Stmt::PesagemPendingOfStation, weighingFilter, weighingList, 1};
    static const TablePlan perdas{CopiedTable::perdas(), Stmt::PerdasPendingOfStation, weighingFilter, weighingList, 1};
    // A transfer's and a stop's FILIAL is the station's branch; a service request's CCUSTO and
    // FILIAL are its asset's, and a transfer's or a stop's CCUSTO the destination's or the
    // reason's, so no cost centre of the station filters them.
    static const TablePlan transferencias{
        CopiedTable::transferencia(), Stmt::TransferenciaPendingOfStation, stationAndBranch,
        {same(QStringLiteral("ETIQUETA")), same(QStringLiteral("DTATRANSF")), same(QStringLiteral("HORATRANSF")),
         same(QStringLiteral("CCUSTO")), same(QStringLiteral("DESC_ARMAZEM")), same(QStringLiteral("OPERADOR")), same(statusBd)},
        4};
    static const TablePlan horas{
        CopiedTable::horasImprodutivas(), Stmt::HorasImprodPendingOfStation, stationAndBranch,
        {same(QStringLiteral("DATAINI")), same(QStringLiteral("HORAINI")), same(QStringLiteral("DATAFIM")),
         same(QStringLiteral("HORAFIM")), same(QStringLiteral("COD_RECURSO")), same(QStringLiteral("DESC_RECURSO")),
         same(QStringLiteral("DESC_MOTIVO")), same(statusBd)},
        6};
    static const TablePlan solicitacoes{
        CopiedTable::solicitacaoServico(), Stmt::SolicitacaoPendingOfStation, {QStringLiteral("ID_MAQUINA")},
        {same(QStringLiteral("DATA_SOLICITACAO")), same(QStringLiteral("HORA_SOLICITACAO")), same(QStringLiteral("CODBEM")),
         same(QStringLiteral("NOME_BEM")), same(QStringLiteral("CODTAREFA")), same(QStringLiteral("DESCRICAO_TAREFA")),
         same(QStringLiteral("TIPO_MANUTENCAO")), same(statusBd)},
        5};
    switch (table) {
    case ResendTable::Producao: return producao;
    case ResendTable::Perdas: return perdas;
    case ResendTable::Transferencias: return transferencias;
    case ResendTable::HorasImprodutivas: return horas;
    case ResendTable::Solicitacoes: return solicitacoes;
    }
    Q_UNREACHABLE();
}

ResendFilter ResendFilter::ofStation(const std::function<QString(const QString &, const QString &)> &read)
{
    const QString section = QStringLiteral("MAQUINA");
    ResendFilter filter;
    filter.filial = read(section, QStringLiteral("FILIAL"));
    filter.idMaquina = read(section, QStringLiteral("ID_MAQUINA"));
    filter.centro1 = read(section, QStringLiteral("CENTRO_CUSTO1"));
    filter.centro2 = read(section, QStringLiteral("CENTRO_CUSTO2"));
    filter.centro3 = read(section, QStringLiteral("CENTRO_CUSTO3"));
    return filter;
}

QList<ResendTable> ResendEngine::allTables()
{
    return {ResendTable::Producao, ResendTable::Perdas, ResendTable::Transferencias, ResendTable::HorasImprodutivas,
            ResendTable::Solicitacoes};
}

ResendEngine::ResendEngine(QSqlDatabase local, QSqlDatabase remote, ResendTable table)
    : m_local(std::move(local))
    , m_remote(std::move(remote))
    , m_table(table)
{
}

void ResendEngine::setLock(RemoteCopyLock *lock, int timeoutMs)
{
    m_lock = lock;
    m_lockTimeoutMs = timeoutMs;
}

const TableLayout &ResendEngine::layout(ResendTable table)
{
    return plan(table).copied.layout;
}

QStringList ResendEngine::copyColumns(ResendTable table)
{
    return plan(table).copied.copyColumns();
}

QList<PendingColumn> ResendEngine::listColumns(ResendTable table)
{
    return plan(table).listed;
}

int ResendEngine::descriptionColumn(ResendTable table)
{
    return plan(table).description;
}

bool ResendEngine::stampsRunTime(ResendTable table)
{
    return plan(table).copied.stampsCopyTime;
}

SqlParams ResendEngine::listParams(const ResendFilter &filter) const
{
    const SqlParams all{{QStringLiteral("CCUSTO1"), erp::centreParameter(filter.centro1)},
                        {QStringLiteral("CCUSTO2"), erp::centreParameter(filter.centro2)},
                        {QStringLiteral("CCUSTO3"), erp::centreParameter(filter.centro3)},
                        {QStringLiteral("FILIAL"), filter.filial},
                        {QStringLiteral("ID_MAQUINA"), filter.idMaquina}};
    SqlParams bound;
    for (const auto &p : all) {
        if (plan(m_table).filter.contains(p.first))
            bound.append(p);
    }
    return bound;
}

QSqlQuery ResendEngine::pendingColumn(const ResendFilter &filter, const QString &column) const
{
    // The list's own statement with one column selected: the rows it lists are the pending ones,
    // by the one definition of which rows those are.
    const Stmt listStatement = plan(m_table).list;
    QString sql = statements::text(listStatement, engineOf(m_local));
    sql.replace(QRegularExpression(QStringLiteral("^select \\*"), QRegularExpression::CaseInsensitiveOption),
                QStringLiteral("select ") + column);
    return runSql(m_local, sql, statements::name(listStatement), listParams(filter));
}

QList<qint64> ResendEngine::pendingKeys(const ResendFilter &filter) const
{
    // Only the key: a run reads each whole row once, in its batch.
    QSqlQuery q = pendingColumn(filter, layout(m_table).identity()->name);
    QList<qint64> keys;
    while (q.next())
        keys.append(q.value(0).toLongLong());
    return keys;
}

PendingSummary ResendEngine::pending(const ResendFilter &filter) const
{
    // A pending row's ULTATUAL is still the moment it was recorded: only the resend, which ends
    // its pending state, writes another.
    QSqlQuery q = pendingColumn(filter, RunTimeColumn);
    PendingSummary summary;
    while (q.next()) {
        ++summary.rows;
        const QDateTime at = dateTimeOf(q.value(0));
        if (at.isValid() && (!summary.oldest.isValid() || at < summary.oldest))
            summary.oldest = at;
    }
    return summary;
}

QList<PendingRow> ResendEngine::list(const ResendFilter &filter) const
{
    QSqlQuery q = runStatement(m_local, plan(m_table).list, listParams(filter));
    const QString keyColumn = layout(m_table).identity()->name;
    const QList<PendingColumn> columns = listColumns(m_table);
    QList<PendingRow> rows;
    int key = -1;
    QList<int> at;
    while (q.next()) {
        if (key < 0) {
            const QSqlRecord r = q.record();
            key = r.indexOf(keyColumn);
            for (const PendingColumn &c : columns)
                at.append(r.indexOf(c.column));
        }
        PendingRow row;
        row.key = q.value(key).toLongLong();
        for (int i : std::as_const(at))
            row.cells.append(i < 0 ? QString() : q.value(i).toString());
        rows.append(row);
    }
    return rows;
}

int ResendEngine::batchRows() const
{
    if (m_batchRows > 0)
        return m_batchRows;
    return engineOf(m_remote) == Engine::PostgreSQL ? 5000 : 500;
}

bool ResendEngine::copiesStraightFromSqlite() const
{
    return RemoteRowCopy::copiesStraightFromSqlite(m_local, m_remote, plan(m_table).copied);
}

ResendReport ResendEngine::run(const ResendFilter &filter, const QDateTime &runTime, const Progress &progress, bool dryRun)
{
    QList<qint64> keys;
    try {
        keys = pendingKeys(filter);
    } catch (const DataError &e) {
        ResendReport report;
        report.firstError = e.message();
        return report;
    }
    return send(keys, runTime, progress, dryRun);
}

ResendReport ResendEngine::send(const QList<qint64> &keys, const QDateTime &runTime, const Progress &progress, bool dryRun)
{
    ResendReport report;
    report.listed = keys.size();
    // Beside a station the lock is held for a whole batch, and a weighing waits for it: unless a
    // size was set, a batch is sized from the last one's time so that it holds the lock about
    // BatchTargetMs, small while the ERP is busy (tens of stations resending after an outage),
    // up to the engine's largest when it answers fast.
    const bool adaptive = m_batchRows <= 0;
    qsizetype step = adaptive ? std::min<qsizetype>(FirstAdaptiveBatchRows, batchRows()) : batchRows();
    QElapsedTimer held;
    qsizetype done = 0;
    if (progress)
        progress(0, report.listed);
    // In the order the weighings were recorded, so each batch is a short range of keys.
    QList<qint64> ordered = keys;
    std::sort(ordered.begin(), ordered.end());
    while (done < ordered.size()) {
        Batch batch{ordered.mid(done, step)};
        if (m_lock && !m_lock->acquire(m_lockTimeoutMs)) {
            report.stopped = true;
            if (report.firstError.isEmpty())
                report.firstError = QStringLiteral("the station kept %1 for more than %2 s while copying a weighing")
                                        .arg(m_lock->path())
                                        .arg(m_lockTimeoutMs / 1000);
            break;
        }
        held.start();
        // A batch counts only when it completed: one that failed after its remote commit left its
        // rows pending, for the next run to find in the ERP and mark.
        ResendReport batchReport;
        try {
            sendBatch(batch, runTime, dryRun, batchReport);
        } catch (const DataError &e) {
            // The batch's transactions were rolled back on the way out.
            report.stopped = true;
            if (report.firstError.isEmpty())
                report.firstError = e.message();
            if (m_lock)
                m_lock->release();
            break;
        }
        if (adaptive) {
            const qint64 ms = std::max<qint64>(1, held.elapsed());
            step = std::clamp<qsizetype>(std::min(2 * step, step * BatchTargetMs / ms), SmallestBatchRows, batchRows());
        }
        if (m_lock) {
            m_lock->release();
            if (done + batch.keys.size() < ordered.size())
                QThread::msleep(RemoteCopyLock::GiveWayMs);
        }
        report.sent += batchReport.sent;
        report.onlyMarked += batchReport.onlyMarked;
        report.left += batchReport.left;
        report.problems += batchReport.problems;
        if (report.firstError.isEmpty())
            report.firstError = batchReport.firstError;
        done += batch.keys.size();
        if (progress)
            progress(done, report.listed);
    }
    // Everything not handled by a completed batch is still pending, as are rows a batch left.
    report.left += report.listed - done;
    if (report.stopped)
        qCWarning(lcResend).noquote() << layout(m_table).name << "resend stopped:" << report.firstError;
    else if (!report.problems.isEmpty())
        qCWarning(lcResend).noquote() << layout(m_table).name << "resend left" << report.problems.size() << "rows pending, the first:"
                                      << report.firstError;
    return report;
}

// A pending row the ERP does not hold, to be inserted.
struct ResendEngine::Candidate
{
    const LocalRow *row = nullptr;
    qint64 key = 0;
    QString identity;            // its identity's text
    QStringList identityValues;  // the same, value by value, for the report
};

namespace {

// The database's own words in a failure's account ("<database>: <what> failed: <words>"): the
// first line, which names the fault (the rest says where: a trigger, a line of a copy), without
// PostgreSQL's severity.
QString databaseReason(const DataError &e)
{
    const QString message = e.message();
    const QString failed = QStringLiteral(" failed: ");
    const qsizetype at = message.indexOf(failed);
    QString reason = (at < 0 ? message : message.mid(at + failed.size())).trimmed().section(u'\n', 0, 0);
    if (reason.startsWith(QLatin1String("ERROR:")))
        reason.remove(0, 6);
    return reason.trimmed();
}

// More refused rows than this in one run is no longer a bad row but an ERP that refuses them all
// (a table changed under the station): the run stops rather than trying every row alone.
constexpr int RefusedRowsPerRunLimit = 50;

} // namespace

bool ResendEngine::remoteAnswers() const
{
    try {
        runSql(m_remote, QStringLiteral("select 1"), QStringLiteral("checking that the ERP still answers"));
        return true;
    } catch (const DataError &) {
        return false;
    }
}

void ResendEngine::insertOrFindRefused(const QList<Candidate> &rows, const QSqlRecord &header, const QDateTime &runTime,
                                       QHash<QString, qint64> &blocked, QList<qint64> &inserted, ResendReport &report)
{
    const QString &tableName = plan(m_table).copied.layout.name;
    QList<const LocalRow *> go;
    QList<const Candidate *> going;
    for (const Candidate &c : rows) {
        if (const auto b = blocked.constFind(c.identity); b != blocked.constEnd() && *b < c.key) {
            // An earlier row of its label and component is still pending: copied now, it would be
            // counted as that one.
            ++report.left;
            report.problems.append({ResendProblem::Kind::HeldBack, c.key, c.identityValues, {}, *b});
            continue;
        }
        go.append(c.row);
        going.append(&c);
    }
    if (go.isEmpty())
        return;
    const QString what = QStringLiteral("copying rows of %1 to the ERP").arg(tableName);
    try {
        SqlTransaction copy(m_remote, what);
        RemoteRowCopy::insertRows(m_local, m_remote, plan(m_table).copied, header, go, 3, runTime, what);
        copy.commit();
    } catch (const DataError &e) {
        // Rolled back on the way here. An ERP that stopped answering ends the run; one that
        // answers refused something in these rows: they go again by halves down to that row.
        if (e.timedOut() || !remoteAnswers())
            throw;
        if (going.size() > 1) {
            QList<Candidate> first, second;
            for (qsizetype i = 0; i < going.size(); ++i)
                (i < going.size() / 2 ? first : second).append(*going[i]);
            insertOrFindRefused(first, header, runTime, blocked, inserted, report);
            insertOrFindRefused(second, header, runTime, blocked, inserted, report);
            return;
        }
        const Candidate &refused = *going.first();
        qCWarning(lcResend).noquote() << tableName << "local row" << refused.key << "(" << refused.identityValues.join(QStringLiteral(" / "))
                                      << ") refused by the ERP, left pending:" << e.message();
        ++report.left;
        report.problems.append({ResendProblem::Kind::Refused, refused.key, refused.identityValues, databaseReason(e), 0});
        if (report.firstError.isEmpty())
            report.firstError = e.message();
        if (plan(m_table).copied.identity.counted && blocked.value(refused.identity, refused.key) >= refused.key)
            blocked.insert(refused.identity, refused.key);
        const auto refusedRows = std::count_if(report.problems.cbegin(), report.problems.cend(),
                                               [](const ResendProblem &p) { return p.kind == ResendProblem::Kind::Refused; });
        if (refusedRows >= RefusedRowsPerRunLimit)
            throw DataError(QStringLiteral("%1: the ERP refused %2 rows of %3; the run stops (the last: %4)")
                                .arg(describeDatabase(m_remote))
                                .arg(refusedRows)
                                .arg(tableName, e.message()));
        return;
    }
    for (const Candidate *c : std::as_const(going))
        inserted.append(c->key);
    report.sent += going.size();
}

void ResendEngine::sendBatch(Batch &batch, const QDateTime &runTime, bool dryRun, ResendReport &report)
{
    const CopiedTable &table = plan(m_table).copied;
    const TableLayout &layout = table.layout;
    const QString &tableName = layout.name;
    const QString keyColumn = layout.identity()->name;
    const RowIdentity &identity = table.identity;
    const RowIdentity::Resolved resolved = identity.resolve(layout);
    const auto idOf = [&resolved](const RowIdentity::ValueOf &row) { return RowIdentity::joined(resolved.columns, row); };
    const auto sameOf = [&resolved](const RowIdentity::ValueOf &row) { return RowIdentity::joined(resolved.sameRecord, row); };

    // 1. The rows as they stand now, only those still pending.
    // By the range of the batch's keys (the keys run in order; rows of the range outside the batch
    // are left for their own batch), which costs less than binding thousands of keys.
    const auto [lowest, highest] = std::minmax_element(batch.keys.cbegin(), batch.keys.cend());
    const QSet<qint64> inBatch(batch.keys.cbegin(), batch.keys.cend());
    QStringList told{keyColumn, StatusColumn};   // what tells a row apart
    for (const QString &c : identity.columns + table.lookupBy + identity.sameRecord) {
        if (!told.contains(c))
            told.append(c);
    }
    // When the copy reads the rows from SQLite itself, only what tells a row apart is read here.
    const QStringList selected = copiesStraightFromSqlite() ? told : QStringList{QStringLiteral("*")};
    QSqlQuery read = positionalQuery(m_local);
    execPositional(m_local, read, table.rowsInKeyRangeSql(selected), false,
                   QStringLiteral("reading the pending rows of %1").arg(tableName), {*lowest, *highest});
    // The station's rows of each identity, in key order: for a counted identity every local row
    // of it, pending or not (the ERP's k rows are the first k of them); otherwise the batch's.
    struct Member
    {
        qint64 key;
        QString sameRecord;
        bool pending;
    };
    QHash<QString, QList<Member>> localGroups;
    // Values by position: the header is read once, not a record per row.
    QSqlRecord header;
    QHash<QString, int> position;
    int keyAt = -1, statusAt = -1;
    QHash<qint64, LocalRow> byKey;
    QSet<qint64> pendingInRange;   // for the mark by range: what it must leave alone
    while (read.next()) {
        if (header.isEmpty()) {
            header = read.record();
            for (const QString &c : std::as_const(told))
                position.insert(c, header.indexOf(c));
            keyAt = position.value(keyColumn);
            statusAt = position.value(StatusColumn);
        }
        const bool isPending = trimmed(read.value(statusAt)) == QLatin1String("0");
        if (isPending)
            pendingInRange.insert(read.value(keyAt).toLongLong());
        if (identity.counted) {
            const auto row = [&read, &position](const QString &c) { return read.value(position.value(c)); };
            localGroups[idOf(row)].append({read.value(keyAt).toLongLong(), sameOf(row), isPending});
        }
        if (!isPending || !inBatch.contains(read.value(keyAt).toLongLong()))
            continue;
        LocalRow row(header.count());
        for (int i = 0; i < header.count(); ++i)
            row[i] = read.value(i);
        byKey.insert(row[keyAt].toLongLong(), std::move(row));
    }
    read.finish();
    QList<const LocalRow *> pending;
    for (qint64 k : std::as_const(batch.keys)) {
        if (auto it = byKey.constFind(k); it != byKey.constEnd())
            pending.append(&*it);
    }
    if (pending.isEmpty())
        return;
    const auto valuesOf = [&position](const LocalRow &r) -> RowIdentity::ValueOf {
        return [&r, &position](const QString &c) { return r[position.value(c)]; };
    };
    const auto identityValues = [&resolved](const RowIdentity::ValueOf &row) {
        QStringList values;
        for (const Column *c : resolved.columns)
            values.append(RowIdentity::valueText(*c, row(c->name)));
        return values;
    };

    if (identity.counted) {
        // The rows of the batch's labels outside its range of keys (a label's rows are stored
        // together, so these are few), beside those the range held.
        Q_ASSERT(table.lookupBy.size() == 1);   // the label: every row of an identity shares it
        const QString &by = table.lookupBy.first();
        QStringList labels;
        QSet<QString> seenLabel;
        for (const LocalRow *r : std::as_const(pending)) {
            const QString label = trimmed((*r)[position.value(by)]);
            if (!seenLabel.contains(label)) {
                seenLabel.insert(label);
                labels.append(label);
            }
        }
        QStringList columns{keyColumn, StatusColumn};
        for (const QString &c : identity.columns + identity.sameRecord) {
            if (!columns.contains(c))
                columns.append(c);
        }
        constexpr int LabelsPerStatement = 500;
        for (qsizetype at = 0; at < labels.size(); at += LabelsPerStatement) {
            const QStringList some = labels.mid(at, LabelsPerStatement);
            QSqlQuery q = positionalQuery(m_local);
            execPositional(m_local, q, table.rowsOfLookupOutsideKeyRangeSql(columns, int(some.size())), false, QStringLiteral("reading the rows of the pending labels of %1").arg(tableName),
                           QVariantList(some.cbegin(), some.cend()) + QVariantList{*lowest, *highest});
            while (q.next()) {
                const auto row = [&q, &columns](const QString &c) { return q.value(int(columns.indexOf(c))); };
                localGroups[idOf(row)].append({q.value(0).toLongLong(), sameOf(row), trimmed(q.value(1)) == QLatin1String("0")});
            }
        }
        for (QList<Member> &members : localGroups)
            std::sort(members.begin(), members.end(), [](const Member &a, const Member &b) { return a.key < b.key; });
    } else {
        for (const LocalRow *r : std::as_const(pending))
            localGroups[idOf(valuesOf(*r))].append({(*r)[keyAt].toLongLong(), sameOf(valuesOf(*r)), true});
    }

    // 2. Which of them the ERP holds already, with the values that tell the same record. Asked by
    // the identity's narrowing columns, each an "in" list of the batch's distinct values; the
    // answer is matched on the whole identity here.
    QList<int> listed;
    QVariantList lookupValues;
    for (const QString &by : table.lookupBy) {
        const Column &def = *layout.column(by);
        QSet<QString> seenValue;
        QVariantList values;
        for (const LocalRow *r : std::as_const(pending)) {
            const QVariant v = (*r)[position.value(by)];
            const QString text = RowIdentity::valueText(def, v);
            if (!seenValue.contains(text)) {
                seenValue.insert(text);
                values.append(def.kind == ColumnKind::DateTime ? columnValue(def, v) : QVariant(trimmed(v)));
            }
        }
        listed.append(int(values.size()));
        lookupValues += values;
    }
    QHash<QString, QStringList> remoteGroups;   // identity -> the same-record values of each ERP row of it
    QSqlQuery lookup = positionalQuery(m_remote);
    QStringList returned = identity.columns;
    for (const QString &c : identity.sameRecord) {
        if (!returned.contains(c))
            returned.append(c);
    }
    const QString lookupWhat = QStringLiteral("looking up the identities of %1 in the ERP").arg(tableName);
    if (engineOf(m_remote) == Engine::PostgreSQL && table.lookupBy.size() == 1
        && layout.column(table.lookupBy.first())->kind != ColumnKind::DateTime) {
        QStringList texts;
        texts.reserve(lookupValues.size());
        for (const QVariant &v : std::as_const(lookupValues))
            texts.append(v.toString());
        execPositional(m_remote, lookup, table.lookupAnySql(returned), false, lookupWhat, {CopiedTable::textArray(texts)});
    } else {
        execPositional(m_remote, lookup, table.lookupInSql(returned, listed), false, lookupWhat, lookupValues);
    }
    while (lookup.next()) {
        const auto answer = [&lookup, &returned](const QString &c) { return lookup.value(int(returned.indexOf(c))); };
        remoteGroups[idOf(answer)].append(sameOf(answer));
    }
    lookup.finish();

    // What the ERP holds of each pending row. A row of a counted identity is copied only behind
    // the earlier rows of its identity: one still pending outside this copy holds it back.
    QList<Candidate> candidates;
    QList<qint64> toMark;
    QHash<QString, qint64> blocked;   // identity -> the pending row that holds its later rows back (the first)
    QHash<QString, QList<RemoteCopyState>> states;
    for (const LocalRow *r : std::as_const(pending)) {
        const RowIdentity::ValueOf row = valuesOf(*r);
        const QString id = idOf(row);
        const qint64 key = (*r)[keyAt].toLongLong();
        const QList<Member> &members = localGroups[id];
        auto state = states.constFind(id);
        if (state == states.constEnd()) {
            QStringList sames;
            for (const Member &m : members)
                sames.append(m.sameRecord);
            state = states.insert(id, identity.match(sames, remoteGroups.value(id)));
            if (identity.counted) {
                for (qsizetype i = 0; i < members.size(); ++i) {
                    if (members[i].pending && !inBatch.contains(members[i].key) && (*state)[i] != RemoteCopyState::Held) {
                        blocked.insert(id, members[i].key);
                        break;
                    }
                }
            }
        }
        qsizetype at = 0;
        while (at < members.size() && members[at].key != key)
            ++at;
        switch ((*state)[at]) {
        case RemoteCopyState::Held:
            ++report.onlyMarked;
            toMark.append(key);
            break;
        case RemoteCopyState::Missing:
            candidates.append({r, key, id, identityValues(row)});
            break;
        case RemoteCopyState::OtherRecord:
            // Another record holds this identity in the ERP (or twice in this station's table):
            // marking it would lose this one.
            ++report.left;
            report.problems.append({ResendProblem::Kind::OtherRecord, key, identityValues(row), {}, 0});
            if (report.firstError.isEmpty()) {
                QStringList named;
                for (const QString &c : identity.columns)
                    named.append(QStringLiteral("%1 %2").arg(c, RowIdentity::valueText(*layout.column(c), row(c))));
                report.firstError = QStringLiteral("%1: the ERP already holds another record with %2; the local row %3 stays pending")
                                        .arg(tableName, named.join(QStringLiteral(", ")))
                                        .arg(key);
            }
            if (identity.counted && !blocked.contains(id))
                blocked.insert(id, key);
            break;
        }
    }
    if (dryRun) {
        for (const Candidate &c : std::as_const(candidates)) {
            if (blocked.contains(c.identity) && blocked.value(c.identity) < c.key)
                ++report.left;
            else
                ++report.sent;
        }
        return;
    }

    // 3. The missing rows, committed in the ERP before anything is marked.
    QList<qint64> inserted;
    insertOrFindRefused(candidates, header, runTime, blocked, inserted, report);
    toMark += inserted;

    // 4. The local marks, all of the batch or none.
    if (toMark.isEmpty())
        return;
    const QString markWhat = QStringLiteral("marking resent rows of %1").arg(tableName);
    const LocalSyncRelaxed relaxed(m_local);
    SqlTransaction marks(m_local, markWhat);
    // Keys in chunks within every engine's parameter limit.
    constexpr int KeysPerStatement = 500;
    const QVariant sent = table.status(3);
    // Usually the batch marks every pending row of its range of keys but a few (rows of another
    // filter, rows left pending): one statement over the range, those few excluded. The station
    // adds no row inside the range (keys grow) and changes none while the lock is held, so it
    // must mark exactly the rows meant; any other count undoes the marks and stops the run, the
    // copies committed already being found in the ERP by the next run.
    const QSet<qint64> marked(toMark.cbegin(), toMark.cend());
    QVariantList excluded;
    for (qint64 k : std::as_const(pendingInRange)) {
        if (!marked.contains(k))
            excluded.append(k);
    }
    if (excluded.size() <= KeysPerStatement) {
        QVariantList values{sent};
        if (table.stampsCopyTime)
            values.append(runTime);
        values += QVariantList{*lowest, *highest, table.status(0)};
        values += excluded;
        QSqlQuery mark = positionalQuery(m_local);
        execPositional(m_local, mark, table.markResentInKeyRangeSql(int(excluded.size())), false, markWhat, values);
        if (mark.numRowsAffected() != toMark.size())
            throw DataError(QStringLiteral("%1: %2 marked %3 rows where %4 were sent")
                                .arg(describeDatabase(m_local), markWhat)
                                .arg(mark.numRowsAffected())
                                .arg(toMark.size()));
        marks.commit();
        return;
    }
    runInChunks(
        m_local, toMark.size(), KeysPerStatement, markWhat, [&](int n) { return table.markResentSql(n); },
        [&](qsizetype at, int n) {
            QVariantList values{sent};
            if (table.stampsCopyTime)
                values.append(runTime);
            for (int i = 0; i < n; ++i)
                values.append(toMark[at + i]);
            return values;
        });
    marks.commit();
}

} // namespace balvora
