#include "settings/resendengine.h"

#include "data/dataerror.h"
#include "data/dbdescription.h"
#include "data/postgrescopy.h"
#include "data/remotecopylock.h"
#include "data/sqlexec.h"
#include "data/tablelayout.h"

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

const QString LabelColumn = QStringLiteral("ETIQUETA_ORV");
const QString ComponentColumn = QStringLiteral("COD_COMPONENTE");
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

} // namespace

struct ResendEngine::Batch
{
    QList<qint64> keys;
};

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
    return table == ResendTable::Producao ? tables::pesagemOrv() : tables::pesagemPerdasOrv();
}

QStringList ResendEngine::copyColumns(ResendTable table)
{
    // Every column the station writes, in table order, which is the copy lists' order; the local
    // key is the remote table's own, and the loss rows' ERP record numbers of the motive and the
    // component stay local.
    QStringList columns = layout(table).writableColumns();
    columns.removeIf([](const QString &c) {
        return c.compare(QLatin1String("R_E_C_N_O_SX5010"), Qt::CaseInsensitive) == 0
               || c.compare(QLatin1String("R_E_C_N_O_SD4010"), Qt::CaseInsensitive) == 0;
    });
    return columns;
}

SqlParams ResendEngine::listParams(const ResendFilter &filter)
{
    const auto orZero = [](const QString &s) { return s.isEmpty() ? QStringLiteral("0") : s; };
    return {{QStringLiteral("CCUSTO1"), filter.centro1},
            {QStringLiteral("CCUSTO2"), orZero(filter.centro2)},
            {QStringLiteral("CCUSTO3"), orZero(filter.centro3)},
            {QStringLiteral("FILIAL"), filter.filial},
            {QStringLiteral("ID_MAQUINA"), filter.idMaquina}};
}

Stmt ResendEngine::listStatement() const
{
    return m_table == ResendTable::Producao ? Stmt::PesagemPendingOfStation : Stmt::PerdasPendingOfStation;
}

QList<qint64> ResendEngine::pendingKeys(const ResendFilter &filter) const
{
    // The list's own statement with only the key selected: a run reads each whole row once, in
    // its batch.
    const QString keyColumn = layout(m_table).identity()->name;
    QString sql = statements::text(listStatement(), engineOf(m_local));
    sql.replace(QRegularExpression(QStringLiteral("^select \\*"), QRegularExpression::CaseInsensitiveOption),
                QStringLiteral("select ") + keyColumn);
    QSqlQuery q = runSql(m_local, sql, statements::name(listStatement()), listParams(filter));
    QList<qint64> keys;
    while (q.next())
        keys.append(q.value(0).toLongLong());
    return keys;
}

QList<PendingRow> ResendEngine::list(const ResendFilter &filter) const
{
    QSqlQuery q = runStatement(m_local, listStatement(), listParams(filter));
    const QString keyColumn = layout(m_table).identity()->name;
    QList<PendingRow> rows;
    bool first = true;
    int key = -1, produto = -1, descprod = -1, ccusto = -1, etiqueta = -1, status = -1, componente = -1;
    while (q.next()) {
        if (first) {
            const QSqlRecord r = q.record();
            key = r.indexOf(keyColumn);
            produto = r.indexOf(QStringLiteral("PRODUTO"));
            descprod = r.indexOf(QStringLiteral("DESCPROD"));
            ccusto = r.indexOf(QStringLiteral("CCUSTO"));
            etiqueta = r.indexOf(LabelColumn);
            status = r.indexOf(StatusColumn);
            componente = r.indexOf(ComponentColumn);
            first = false;
        }
        PendingRow row;
        row.key = q.value(key).toLongLong();
        row.produto = q.value(produto).toString();
        row.descprod = q.value(descprod).toString();
        row.ccusto = q.value(ccusto).toString();
        row.etiqueta = q.value(etiqueta).toString();
        row.statusBd = q.value(status).toString();
        if (componente >= 0)
            row.componente = q.value(componente).toString();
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
    const auto value = [&](const LocalRow &r, qsizetype k) {
        const Column *c = defs[k];
        if (c->name == RunTimeColumn)
            return QVariant(runTime);
        if (c->name == StatusColumn)
            return sentStatus;
        return copied(*c, r[position[k]]);
    };
    const Engine engine = engineOf(m_remote);

    if (engine == Engine::PostgreSQL) {
        // COPY, on the same connection and inside the batch's transaction.
        // The local values go as they are: CSV carries numbers and texts alike as text, and the
        // column's own type reads them.
        PostgresCopy copy(m_remote, table.name, columns);
        QList<QVariant> values(defs.size());
        for (const LocalRow *r : rows) {
            for (qsizetype k = 0; k < defs.size(); ++k) {
                const QString &name = defs[k]->name;
                values[k] = name == RunTimeColumn || name == StatusColumn ? value(*r, k) : (*r)[position[k]];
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
    const TableLayout &table = layout(m_table);
    const QString keyColumn = table.identity()->name;
    const bool byComponent = m_table == ResendTable::Perdas;

    // 1. The rows as they stand now, only those still pending.
    // By the range of the batch's keys (the keys run in order; rows of the range outside the batch
    // are left for their own batch), which costs less than binding thousands of keys.
    const auto [lowest, highest] = std::minmax_element(batch.keys.cbegin(), batch.keys.cend());
    const QSet<qint64> inBatch(batch.keys.cbegin(), batch.keys.cend());
    QSqlQuery read = newQuery(m_local);
    execPositional(m_local, read, QStringLiteral("select * from %1 where %2 between ? and ?").arg(table.name, keyColumn), false,
                   QStringLiteral("reading the pending rows of %1").arg(table.name), {*lowest, *highest});
    // Values by position: the header is read once, not a record per row.
    QSqlRecord header;
    int keyAt = -1, statusAt = -1, labelAt = -1, componentAt = -1, dateAt = -1, hourAt = -1;
    QHash<qint64, LocalRow> byKey;
    while (read.next()) {
        if (header.isEmpty()) {
            header = read.record();
            keyAt = header.indexOf(keyColumn);
            statusAt = header.indexOf(StatusColumn);
            labelAt = header.indexOf(LabelColumn);
            componentAt = header.indexOf(ComponentColumn);
            dateAt = header.indexOf(QStringLiteral("DTAPONT"));
            hourAt = header.indexOf(QStringLiteral("HORAINI"));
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

    const auto identity = [byComponent](const QString &label, const QString &component) {
        return byComponent ? label + u'\x1f' + component : label;
    };

    // 2. Which of them the ERP holds already, with the date and time that tell the same weighing.
    QStringList labels;
    for (const LocalRow &r : std::as_const(pending))
        labels.append(trimmed(r[labelAt]));
    labels.removeDuplicates();
    QHash<QString, QString> remoteMoment;   // identity -> DTAPONT + HORAINI
    const QString lookupWhat = QStringLiteral("looking up the labels of %1 in the ERP").arg(table.name);
    QSqlQuery lookup = newQuery(m_remote);
    execPositional(m_remote, lookup,
                   QStringLiteral("select %1, DTAPONT, HORAINI%2 from %3 where %1 in %4")
                       .arg(LabelColumn, byComponent ? QStringLiteral(", ") + ComponentColumn : QString(), table.name,
                            placeholders(int(labels.size()))),
                   false, lookupWhat, QVariantList(labels.cbegin(), labels.cend()));
    while (lookup.next()) {
        const QString id = identity(trimmed(lookup.value(0)), byComponent ? trimmed(lookup.value(3)) : QString());
        remoteMoment.insert(id, trimmed(lookup.value(1)) + u' ' + trimmed(lookup.value(2)));
    }
    lookup.finish();

    QList<const LocalRow *> toInsert;
    QList<qint64> toMark;
    QSet<QString> seen;
    for (const LocalRow &r : std::as_const(pending)) {
        const QString id = identity(trimmed(r[labelAt]), byComponent ? trimmed(r[componentAt]) : QString());
        const QString moment = trimmed(r[dateAt]) + u' ' + trimmed(r[hourAt]);
        const auto found = remoteMoment.constFind(id);
        if (found == remoteMoment.constEnd() && !seen.contains(id)) {
            seen.insert(id);
            toInsert.append(&r);
            toMark.append(r[keyAt].toLongLong());
        } else if (found != remoteMoment.constEnd() && *found == moment) {
            ++report.onlyMarked;
            toMark.append(r[keyAt].toLongLong());
        } else {
            // Another weighing holds this identity in the ERP (or twice in this station's table):
            // marking it would lose this one.
            ++report.left;
            if (report.firstError.isEmpty())
                report.firstError = QStringLiteral("%1: the ERP already holds another weighing with the label %2%3; the local row %4 stays pending")
                                        .arg(table.name, trimmed(r[labelAt]),
                                             byComponent ? QStringLiteral(" and component ") + trimmed(r[componentAt]) : QString())
                                        .arg(r[keyAt].toLongLong());
        }
    }
    if (dryRun) {
        report.sent += toInsert.size();
        return;
    }

    // 3. The missing rows, committed in the ERP before anything is marked.
    if (!toInsert.isEmpty()) {
        const QString insertWhat = QStringLiteral("copying rows of %1 to the ERP").arg(table.name);
        if (!m_remote.transaction())
            throw DataError(QStringLiteral("%1: %2 failed: no transaction could be started").arg(describeDatabase(m_remote), insertWhat));
        insertRemote(toInsert, header, runTime, insertWhat);
        if (!m_remote.commit())
            throw DataError(QStringLiteral("%1: committing the copy of %2 rows of %3 failed")
                                .arg(describeDatabase(m_remote))
                                .arg(toInsert.size())
                                .arg(table.name));
        report.sent += toInsert.size();
    }

    // 4. The local marks, all of the batch or none.
    if (toMark.isEmpty())
        return;
    const QString markWhat = QStringLiteral("marking resent rows of %1").arg(table.name);
    if (!m_local.transaction())
        throw DataError(QStringLiteral("%1: %2 failed: no transaction could be started").arg(describeDatabase(m_local), markWhat));
    // Keys in chunks within every engine's parameter limit.
    constexpr int KeysPerStatement = 500;
    const QVariant sent = table.column(StatusColumn)->kind == ColumnKind::Integer ? QVariant(3) : QVariant(QStringLiteral("3"));
    runInChunks(
        m_local, toMark.size(), KeysPerStatement, markWhat,
        [&](int n) { return QStringLiteral("update %1 set STATUS_BD = ?, ULTATUAL = ? where %2 in %3").arg(table.name, keyColumn, placeholders(n)); },
        [&](qsizetype at, int n) {
            QVariantList values{sent, runTime};
            for (int i = 0; i < n; ++i)
                values.append(toMark[at + i]);
            return values;
        });
    if (!m_local.commit())
        throw DataError(QStringLiteral("%1: committing the marks of %2 rows of %3 failed")
                            .arg(describeDatabase(m_local))
                            .arg(toMark.size())
                            .arg(table.name));
}

} // namespace balvora
