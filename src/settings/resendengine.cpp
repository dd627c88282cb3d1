#include "settings/resendengine.h"

#include "data/dataerror.h"
#include "data/dbdescription.h"
#include "data/erpqueries.h"
#include "data/postgrescopy.h"
#include "data/remotecopylock.h"
#include "data/sqlitecopyrows.h"
#include "data/sqlexec.h"
#include "data/tablelayout.h"
#include "records/recordtable.h"

#include <QHash>
#include <QRegularExpression>
#include <QLoggingCategory>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

Q_LOGGING_CATEGORY(lcResend, "balvora.resend", QtInfoMsg)

namespace balvora {

namespace {

const QString StatusColumn = QStringLiteral("STATUS_BD");
const QString RunTimeColumn = QStringLiteral("ULTATUAL");

// SQL Server takes at most 2,100 parameters and 1,000 rows of values per statement.
constexpr int SqlServerParameterLimit = 2100;
constexpr int SqlServerValuesRowLimit = 1000;
// SQLite's parameter limit in older builds (newer ones take 32,766).
constexpr int SqliteParameterLimit = 999;

QString placeholders(int count)
{
    QString s;
    s.reserve(count * 2 + 2);
    s += u'(';
    for (int i = 0; i < count; ++i) {
        if (i)
            s += u',';
        s += u'?';
    }
    s += u')';
    return s;
}

QSqlQuery newQuery(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    // Forward-only PostgreSQL results arrive row by row after exec(), outside the statement bound.
    q.setForwardOnly(engineOf(db) != Engine::PostgreSQL);
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    return q;
}

// One generated statement per chunk of `count` items, `perChunk` at a time, within the engines'
// parameter limits; the statement of a whole chunk is prepared once. `sqlFor(n)` gives the text
// for n items, `valuesFor(at, n)` their values.
template<typename SqlFor, typename ValuesFor>
void runInChunks(const QSqlDatabase &db, qsizetype count, int perChunk, const QString &what, const SqlFor &sqlFor,
                 const ValuesFor &valuesFor)
{
    QSqlQuery whole = newQuery(db);
    bool wholePrepared = false;
    for (qsizetype at = 0; at < count; at += perChunk) {
        const int n = int(std::min<qsizetype>(perChunk, count - at));
        if (n == perChunk) {
            execPositional(db, whole, wholePrepared ? QString() : sqlFor(n), wholePrepared, what, valuesFor(at, n));
            wholePrepared = true;
        } else {
            QSqlQuery rest = newQuery(db);
            execPositional(db, rest, sqlFor(n), false, what, valuesFor(at, n));
        }
    }
}

// The value as the remote column takes it: the local value of the same kind, a NULL kept NULL.
QVariant copied(const Column &c, const QVariant &v)
{
    if (v.isNull()) {
        switch (c.kind) {
        case ColumnKind::Integer:
        case ColumnKind::Flag:
            return QVariant(QMetaType::fromType<qlonglong>());
        case ColumnKind::Float:
            return QVariant(QMetaType::fromType<double>());
        case ColumnKind::DateTime:
            return QVariant(QMetaType::fromType<QDateTime>());
        default:
            return QVariant(QMetaType::fromType<QString>());
        }
    }
    switch (c.kind) {
    case ColumnKind::Integer:
    case ColumnKind::Flag:
        return v.toLongLong();
    case ColumnKind::Float:
        return v.toDouble();
    case ColumnKind::DateTime:
        return v.toDateTime();
    default:
        return v.toString();
    }
}

QString trimmed(const QVariant &v)
{
    return v.toString().trimmed();
}

// A date-time as it comes back from any engine (a QDateTime, or SQLite's ISO text).
QDateTime dateTimeOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    QString text = v.toString().trimmed();
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(text.replace(u' ', u'T'), Qt::ISODateWithMs);
    return at;
}

// One value of an identity as both databases are compared by it: texts without the blanks an ERP
// text column pads them with, date-times to the millisecond.
QString identityText(const Column &c, const QVariant &v)
{
    if (c.kind == ColumnKind::DateTime)
        return dateTimeOf(v).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return trimmed(v);
}

} // namespace

struct ResendEngine::Batch
{
    QList<qint64> keys;
};

// What a run of one table needs to know about it.
struct ResendEngine::TablePlan
{
    const TableLayout &layout;
    Stmt list;
    QStringList filter;         // the station's values the list binds (names of listParams)
    QStringList identity;       // the columns that name a row's remote copy
    QStringList lookupBy;       // the identity's columns the ERP is asked by, each as an "in" list
    QStringList sameRecord;     // compared too: the identity with other values is another record
    bool stampsRunTime;         // ULTATUAL gets the run's time in both databases
    bool copyInto;              // PostgreSQL may take the rows by COPY
    QStringList notCopied;
    QList<PendingColumn> listed;
    int description;            // the listed column that takes the spare width
};

const ResendEngine::TablePlan &ResendEngine::plan(ResendTable table)
{
    const QString etiqueta = QStringLiteral("ETIQUETA_ORV");
    const QString statusBd = QStringLiteral("STATUS_BD");
    const QStringList weighingFilter{QStringLiteral("CCUSTO1"), QStringLiteral("CCUSTO2"), QStringLiteral("CCUSTO3"),
                                     QStringLiteral("FILIAL"), QStringLiteral("ID_MAQUINA")};
    const QStringList sameWeighing{QStringLiteral("DTAPONT"), QStringLiteral("HORAINI")};
    const QList<PendingColumn> weighingList{{QStringLiteral("PRODUTO"), QStringLiteral("PRODUTO")},
                                            {QStringLiteral("DESCPROD"), QStringLiteral("DESCRICAO")},
                                            {QStringLiteral("CCUSTO"), QStringLiteral("CCUSTO")},
                                            {etiqueta, etiqueta},
                                            {statusBd, statusBd}};
    const auto same = [](const QString &c) { return PendingColumn{c, c}; };
    // A record's moment is its identity, written as the recording bound it: COPY would write it
    // in another form than the lookup binds it (Qt's driver sends a date-time as UTC), so records
    // go by bound inserts, as the recording's own copy does. They are few; speed is the
    // weighings' concern.
    const auto record = [&](const RecordTable &r, Stmt list, QStringList filter, QList<PendingColumn> columns,
                            int description) {
        return TablePlan{r.layout, list, std::move(filter), r.identityColumns(),
                    {RecordTable::StationColumn, RecordTable::MomentColumn}, {}, false, false, {}, std::move(columns),
                    description};
    };
    const QStringList stationAndBranch{QStringLiteral("FILIAL"), QStringLiteral("ID_MAQUINA")};

    static const TablePlan producao{tables::pesagemOrv(), Stmt::PesagemPendingOfStation, weighingFilter, {etiqueta}, {etiqueta},
                               sameWeighing, true, true, {}, weighingList, 1};
    // The loss rows' ERP record numbers of the motive and the component stay local.
    static const TablePlan perdas{tables::pesagemPerdasOrv(), Stmt::PerdasPendingOfStation, weighingFilter,
                             {etiqueta, QStringLiteral("COD_COMPONENTE")}, {etiqueta}, sameWeighing, true, true,
                             {QStringLiteral("R_E_C_N_O_SX5010"), QStringLiteral("R_E_C_N_O_SD4010")}, weighingList, 1};
    // A transfer's and a stop's FILIAL is the station's branch; a service request's CCUSTO and
    // FILIAL are its asset's, and a transfer's or a stop's CCUSTO the destination's or the
    // reason's, so no cost centre of the station filters them.
    static const TablePlan transferencias = record(
        RecordTable::transferencia(), Stmt::TransferenciaPendingOfStation, stationAndBranch,
        {same(QStringLiteral("ETIQUETA")), same(QStringLiteral("DTATRANSF")), same(QStringLiteral("HORATRANSF")),
         same(QStringLiteral("CCUSTO")), same(QStringLiteral("DESC_ARMAZEM")), same(QStringLiteral("OPERADOR")), same(statusBd)},
        4);
    static const TablePlan horas = record(
        RecordTable::horasImprodutivas(), Stmt::HorasImprodPendingOfStation, stationAndBranch,
        {same(QStringLiteral("DATAINI")), same(QStringLiteral("HORAINI")), same(QStringLiteral("DATAFIM")),
         same(QStringLiteral("HORAFIM")), same(QStringLiteral("COD_RECURSO")), same(QStringLiteral("DESC_RECURSO")),
         same(QStringLiteral("DESC_MOTIVO")), same(statusBd)},
        6);
    static const TablePlan solicitacoes = record(
        RecordTable::solicitacaoServico(), Stmt::SolicitacaoPendingOfStation, {QStringLiteral("ID_MAQUINA")},
        {same(QStringLiteral("DATA_SOLICITACAO")), same(QStringLiteral("HORA_SOLICITACAO")), same(QStringLiteral("CODBEM")),
         same(QStringLiteral("NOME_BEM")), same(QStringLiteral("CODTAREFA")), same(QStringLiteral("DESCRICAO_TAREFA")),
         same(QStringLiteral("TIPO_MANUTENCAO")), same(statusBd)},
        5);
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
    return plan(table).layout;
}

QStringList ResendEngine::copyColumns(ResendTable table)
{
    // Every column the station writes, in table order, which is the copy lists' order; the local
    // key is the remote table's own.
    QStringList columns = layout(table).writableColumns();
    for (const QString &local : plan(table).notCopied)
        columns.removeIf([&local](const QString &c) { return c.compare(local, Qt::CaseInsensitive) == 0; });
    return columns;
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
    return plan(table).stampsRunTime;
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
    return engineOf(m_remote) == Engine::PostgreSQL && plan(m_table).copyInto && engineOf(m_local) == Engine::SQLite;
}

void ResendEngine::insertRemote(const QList<const LocalRow *> &rows, const QSqlRecord &header, const QDateTime &runTime,
                                const QString &what)
{
    const TableLayout &table = layout(m_table);
    const QStringList columns = copyColumns(m_table);
    QList<const Column *> defs;
    for (const QString &c : columns)
        defs.append(table.column(c));
    const QVariant sentStatus = table.column(StatusColumn)->kind == ColumnKind::Integer ? QVariant(3) : QVariant(QStringLiteral("3"));
    // Every row comes from one query: the columns' positions are looked up once, not by name for
    // each value (a name lookup compares every field name).
    QList<int> position;
    for (const Column *c : std::as_const(defs))
        position.append(header.indexOf(c->name));
    const bool stamp = stampsRunTime(m_table);
    const auto value = [&](const LocalRow &r, qsizetype k) {
        const Column *c = defs[k];
        if (stamp && c->name == RunTimeColumn)
            return QVariant(runTime);
        if (c->name == StatusColumn)
            return sentStatus;
        return copied(*c, r[position[k]]);
    };
    const Engine engine = engineOf(m_remote);

    if (engine == Engine::PostgreSQL && plan(m_table).copyInto) {
        // COPY, on the same connection and inside the batch's transaction.
        // The local values go as they are: CSV carries numbers and texts alike as text, and the
        // column's own type reads them.
        PostgresCopy copy(m_remote, table.name, columns);
        if (copiesStraightFromSqlite()) {
            const int keyAt = header.indexOf(table.identity()->name);
            QList<qint64> keys;
            keys.reserve(rows.size());
            for (const LocalRow *r : rows)
                keys.append((*r)[keyAt].toLongLong());
            QList<CopiedColumn> fields;
            for (const Column *c : std::as_const(defs)) {
                const bool fixed = (stamp && c->name == RunTimeColumn) || c->name == StatusColumn;
                fields.append({c->name, fixed ? value(LocalRow(), fields.size()) : QVariant()});
            }
            copySqliteRows(m_local, table.name, table.identity()->name, fields, keys, copy, what);
            copy.finish(what);
            return;
        }
        QList<QVariant> values(defs.size());
        for (const LocalRow *r : rows) {
            for (qsizetype k = 0; k < defs.size(); ++k) {
                const QString &name = defs[k]->name;
                values[k] = (stamp && name == RunTimeColumn) || name == StatusColumn ? value(*r, k) : (*r)[position[k]];
            }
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
    const QString head = QStringLiteral("insert into %1 (%2) values ").arg(table.name, columns.join(u','));
    const QString rowMarks = placeholders(int(columns.size()));
    runInChunks(
        m_remote, rows.size(), perStatement, what, [&](int n) { return head + QStringList(n, rowMarks).join(u','); },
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
    const qsizetype step = batchRows();
    qsizetype done = 0;
    if (progress)
        progress(0, report.listed);
    // In the order the weighings were recorded, so each batch is a short range of keys.
    QList<qint64> ordered = keys;
    std::sort(ordered.begin(), ordered.end());
    while (done < ordered.size()) {
        Batch batch{ordered.mid(done, step)};
        if (m_lock && !m_lock->acquire(m_lockTimeoutMs)) {
            if (report.firstError.isEmpty())
                report.firstError = QStringLiteral("the station kept %1 for more than %2 s while copying a weighing")
                                        .arg(m_lock->path())
                                        .arg(m_lockTimeoutMs / 1000);
            break;
        }
        // A batch counts only when it completed: one that failed after its remote commit left its
        // rows pending, for the next run to find in the ERP and mark.
        ResendReport batchReport;
        try {
            sendBatch(batch, runTime, dryRun, batchReport);
        } catch (const DataError &e) {
            if (m_remote.isOpen())
                m_remote.rollback();
            if (m_local.isOpen())
                m_local.rollback();
            if (report.firstError.isEmpty())
                report.firstError = e.message();
            if (m_lock)
                m_lock->release();
            break;
        }
        if (m_lock)
            m_lock->release();
        report.sent += batchReport.sent;
        report.onlyMarked += batchReport.onlyMarked;
        report.left += batchReport.left;
        if (report.firstError.isEmpty())
            report.firstError = batchReport.firstError;
        done += batch.keys.size();
        if (progress)
            progress(done, report.listed);
    }
    // Everything not handled by a completed batch is still pending, as are rows a batch left.
    report.left += report.listed - done;
    if (!report.firstError.isEmpty())
        qCWarning(lcResend).noquote() << layout(m_table).name << "resend stopped:" << report.firstError;
    return report;
}

void ResendEngine::sendBatch(Batch &batch, const QDateTime &runTime, bool dryRun, ResendReport &report)
{
    const TablePlan &table = plan(m_table);
    const QString &tableName = table.layout.name;
    const QString keyColumn = table.layout.identity()->name;

    // 1. The rows as they stand now, only those still pending.
    // By the range of the batch's keys (the keys run in order; rows of the range outside the batch
    // are left for their own batch), which costs less than binding thousands of keys.
    const auto [lowest, highest] = std::minmax_element(batch.keys.cbegin(), batch.keys.cend());
    const QSet<qint64> inBatch(batch.keys.cbegin(), batch.keys.cend());
    // When the copy reads the rows from SQLite itself, only what tells a row apart is read here.
    QString selected = QStringLiteral("*");
    if (copiesStraightFromSqlite()) {
        QStringList narrow{keyColumn, StatusColumn};
        for (const QString &c : table.identity + table.lookupBy + table.sameRecord) {
            if (!narrow.contains(c))
                narrow.append(c);
        }
        selected = narrow.join(QStringLiteral(", "));
    }
    QSqlQuery read = newQuery(m_local);
    execPositional(m_local, read, QStringLiteral("select %1 from %2 where %3 between ? and ?").arg(selected, tableName, keyColumn), false,
                   QStringLiteral("reading the pending rows of %1").arg(tableName), {*lowest, *highest});
    // Values by position: the header is read once, not a record per row.
    QSqlRecord header;
    int keyAt = -1, statusAt = -1;
    QList<int> identityAt, lookupAt, sameAt;
    QList<const Column *> identityDefs, lookupDefs, sameDefs;
    const auto locate = [&](const QStringList &columns, QList<int> &at, QList<const Column *> &defs) {
        for (const QString &c : columns) {
            at.append(header.indexOf(c));
            defs.append(table.layout.column(c));
        }
    };
    QHash<qint64, LocalRow> byKey;
    while (read.next()) {
        if (header.isEmpty()) {
            header = read.record();
            keyAt = header.indexOf(keyColumn);
            statusAt = header.indexOf(StatusColumn);
            locate(table.identity, identityAt, identityDefs);
            locate(table.lookupBy, lookupAt, lookupDefs);
            locate(table.sameRecord, sameAt, sameDefs);
        }
        if (trimmed(read.value(statusAt)) != QLatin1String("0") || !inBatch.contains(read.value(keyAt).toLongLong()))
            continue;
        LocalRow row(header.count());
        for (int i = 0; i < header.count(); ++i)
            row[i] = read.value(i);
        byKey.insert(row[keyAt].toLongLong(), std::move(row));
    }
    read.finish();
    QList<LocalRow> pending;
    for (qint64 k : std::as_const(batch.keys)) {
        if (auto it = byKey.constFind(k); it != byKey.constEnd())
            pending.append(*it);
    }
    if (pending.isEmpty())
        return;

    // A row's identity, and the values that tell the same record, each as one text; `at` gives
    // the columns' positions in `values`.
    const auto joined = [](const QList<const Column *> &defs, const QList<int> &at, const auto &valueAt) {
        QString text;
        for (qsizetype i = 0; i < defs.size(); ++i) {
            if (i)
                text += u'\x1f';
            text += identityText(*defs[i], valueAt(at[i]));
        }
        return text;
    };

    // 2. Which of them the ERP holds already, with the values that tell the same record. Asked by
    // the identity's narrowing columns, each an "in" list of the batch's distinct values; the
    // answer is matched on the whole identity here.
    QStringList where;
    QVariantList lookupValues;
    for (qsizetype i = 0; i < lookupDefs.size(); ++i) {
        QSet<QString> seenValue;
        QVariantList values;
        for (const LocalRow &r : std::as_const(pending)) {
            const QVariant v = r[lookupAt[i]];
            if (!seenValue.contains(identityText(*lookupDefs[i], v))) {
                seenValue.insert(identityText(*lookupDefs[i], v));
                values.append(lookupDefs[i]->kind == ColumnKind::DateTime ? copied(*lookupDefs[i], v) : QVariant(trimmed(v)));
            }
        }
        where.append(QStringLiteral("%1 in %2").arg(lookupDefs[i]->name, placeholders(int(values.size()))));
        lookupValues += values;
    }
    QHash<QString, QString> remoteRecord;   // identity -> the values that tell the same record
    const QString lookupWhat = QStringLiteral("looking up the identities of %1 in the ERP").arg(tableName);
    QSqlQuery lookup = newQuery(m_remote);
    const QStringList returned = table.identity + table.sameRecord;
    execPositional(m_remote, lookup,
                   QStringLiteral("select %1 from %2 where %3").arg(returned.join(QStringLiteral(", ")), tableName,
                                                                   where.join(QStringLiteral(" and "))),
                   false, lookupWhat, lookupValues);
    QList<int> identityInAnswer, sameInAnswer;
    for (qsizetype i = 0; i < table.identity.size(); ++i)
        identityInAnswer.append(int(i));
    for (qsizetype i = 0; i < table.sameRecord.size(); ++i)
        sameInAnswer.append(int(table.identity.size() + i));
    while (lookup.next()) {
        const auto answer = [&lookup](int i) { return lookup.value(i); };
        remoteRecord.insert(joined(identityDefs, identityInAnswer, answer), joined(sameDefs, sameInAnswer, answer));
    }
    lookup.finish();

    QList<const LocalRow *> toInsert;
    QList<qint64> toMark;
    QSet<QString> seen;
    for (const LocalRow &r : std::as_const(pending)) {
        const auto local = [&r](int i) { return r[i]; };
        const QString id = joined(identityDefs, identityAt, local);
        const QString sameValues = joined(sameDefs, sameAt, local);
        const auto found = remoteRecord.constFind(id);
        if (found == remoteRecord.constEnd() && !seen.contains(id)) {
            seen.insert(id);
            toInsert.append(&r);
            toMark.append(r[keyAt].toLongLong());
        } else if (found != remoteRecord.constEnd() && *found == sameValues) {
            ++report.onlyMarked;
            toMark.append(r[keyAt].toLongLong());
        } else {
            // Another record holds this identity in the ERP (or twice in this station's table):
            // marking it would lose this one.
            ++report.left;
            if (report.firstError.isEmpty()) {
                QStringList named;
                for (qsizetype i = 0; i < identityDefs.size(); ++i)
                    named.append(QStringLiteral("%1 %2").arg(identityDefs[i]->name, identityText(*identityDefs[i], r[identityAt[i]])));
                report.firstError = QStringLiteral("%1: the ERP already holds another record with %2; the local row %3 stays pending")
                                        .arg(tableName, named.join(QStringLiteral(", ")))
                                        .arg(r[keyAt].toLongLong());
            }
        }
    }
    if (dryRun) {
        report.sent += toInsert.size();
        return;
    }

    // 3. The missing rows, committed in the ERP before anything is marked.
    if (!toInsert.isEmpty()) {
        const QString insertWhat = QStringLiteral("copying rows of %1 to the ERP").arg(tableName);
        if (!m_remote.transaction())
            throw DataError(QStringLiteral("%1: %2 failed: no transaction could be started").arg(describeDatabase(m_remote), insertWhat));
        insertRemote(toInsert, header, runTime, insertWhat);
        if (!m_remote.commit())
            throw DataError(QStringLiteral("%1: committing the copy of %2 rows of %3 failed")
                                .arg(describeDatabase(m_remote))
                                .arg(toInsert.size())
                                .arg(tableName));
        report.sent += toInsert.size();
    }

    // 4. The local marks, all of the batch or none.
    if (toMark.isEmpty())
        return;
    const QString markWhat = QStringLiteral("marking resent rows of %1").arg(tableName);
    if (!m_local.transaction())
        throw DataError(QStringLiteral("%1: %2 failed: no transaction could be started").arg(describeDatabase(m_local), markWhat));
    // Keys in chunks within every engine's parameter limit.
    constexpr int KeysPerStatement = 500;
    const QVariant sent = table.layout.column(StatusColumn)->kind == ColumnKind::Integer ? QVariant(3) : QVariant(QStringLiteral("3"));
    const QString setRunTime = table.stampsRunTime ? QStringLiteral(", ULTATUAL = ?") : QString();
    runInChunks(
        m_local, toMark.size(), KeysPerStatement, markWhat,
        [&](int n) {
            return QStringLiteral("update %1 set STATUS_BD = ?%2 where %3 in %4").arg(tableName, setRunTime, keyColumn, placeholders(n));
        },
        [&](qsizetype at, int n) {
            QVariantList values{sent};
            if (table.stampsRunTime)
                values.append(runTime);
            for (int i = 0; i < n; ++i)
                values.append(toMark[at + i]);
            return values;
        });
    if (!m_local.commit())
        throw DataError(QStringLiteral("%1: committing the marks of %2 rows of %3 failed")
                            .arg(describeDatabase(m_local))
                            .arg(toMark.size())
                            .arg(tableName));
}

} // namespace balvora
