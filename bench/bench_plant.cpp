// A plant of N stations on one ERP, all resending at once when the ERP comes back after an outage,
// while M of them keep recording production weighings.
//   bench_plant [--stations 10,25,50] [--rows R] [--recording M] [--batch B]
//     (defaults: 10, 25 and 50 stations; R = 2000 production rows per station, with as many loss
//     rows, R / 10 transfers and stops and R / 20 service requests; M = 5; B rows per resend batch,
//     0 (the default) for the engine's own sizing)
// Each station is a process of its own (`balvora-admin resend` as a timer runs it: every table,
// under the station's copy lock) with its own SQLite local database of pending rows, cost centres
// padded to nine characters as the ERP gives them ("3101     "). M stations also run a second
// process recording weighings through ProductionRecording, as the kiosk beside the timer does,
// until every resend has ended. The ERP is the PostgreSQL test server (BALVORA_TEST_PG_HOST/PORT
// of tools/test-services, max_connections 200); a scratch database is created there and dropped.
// Printed per plant, as ratios where there is a reference in the same run:
//   - aggregate rows/s of the resends against one COPY of all the ERP's rows;
//   - the longest recording (the whole "Confirmar Pesagem": local row, probe, lock, remote row,
//     mark) against the 1 s the issue allows a recording to wait for the ERP, and its median;
//   - the longest wait on a lock in the ERP, sampled from pg_stat_activity every 20 ms;
//   - exactly once: every local row of every station once in the ERP (by each table's identity),
//     after a last resend of what the recordings left to it, and nothing left pending.
#include "data/connection.h"
#include "data/copiedtable.h"
#include "data/labelsequence.h"
#include "data/localschema.h"
#include "data/remotecopylock.h"
#include "data/rowidentity.h"
#include "data/screendatastate.h"
#include "data/tablelayout.h"
#include "data/tablewriter.h"
#include "data/tdm1.h"
#include "devices/labelprinter.h"
#include "foundation/auditlog.h"
#include "foundation/dialogs.h"
#include "foundation/stationconfig.h"
#include "production/productionrecording.h"
#include "settings/resendengine.h"

#include "benchpostgres.h"
#include "benchweighing.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <memory>

using namespace balvora;

namespace {

const QString Padded = QStringLiteral("3101     ");   // a cost centre as the ERP pads it
const QDateTime Base(QDate(2026, 12, 12), QTime(6, 0));

// A bounded wait for a file another process of the plant makes.
bool waitForFile(const QString &path, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(path)) {
        if (t.elapsed() > timeoutMs)
            return false;
        QThread::msleep(2);
    }
    return true;
}

void touch(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
}

QString stationId(int i)
{
    static const QString symbols = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    return QString(symbols.at(i / 36 % 36)) + symbols.at(i % 36);
}

// Every column of a table filled by its kind, for rows the benchmark does not look into.
QVariantHash sampleRow(const TableLayout &t, qint64 n)
{
    QVariantHash row;
    for (const Column &c : t.columns) {
        switch (c.kind) {
        case ColumnKind::Identity: break;
        case ColumnKind::Integer: row.insert(c.name, n % 100000); break;
        case ColumnKind::Float: row.insert(c.name, double(n % 1000) + 0.125); break;
        case ColumnKind::DateTime: row.insert(c.name, Base); break;
        case ColumnKind::Flag: row.insert(c.name, 1); break;
        default: row.insert(c.name, QStringLiteral("SACO RÁFIA 60X90").left(c.width > 0 ? c.width : 40)); break;
        }
    }
    row.insert(CopiedTable::StatusColumn, CopiedTable::of(t).status(0));
    row.insert(QStringLiteral("FILIAL"), QStringLiteral("01"));
    return row;
}

QString padded(const TableLayout &t, const QString &column, const QString &value)
{
    const Column *c = t.column(column);
    return c && c->kind == ColumnKind::ErpText && c->width > 0 ? value.leftJustified(c->width, u' ') : value;
}

struct Sizes
{
    qint64 production;
    int componentsPerLoss = 4;
    qint64 losses() const { return production / componentsPerLoss; }
    qint64 records() const { return production / 10; }
    qint64 requests() const { return production / 20; }
    qint64 rows() const { return production + losses() * componentsPerLoss + 2 * records() + requests(); }
};

// The station's local database with pending rows of every table it copies.
void fillStation(const QString &folder, const QString &id, const Sizes &sizes)
{
    Connection local(QStringLiteral("fill-") + id, folder);
    local.setConnectionText(QStringLiteral("Provider Name=SQLite;Data Source=station.db"));
    if (!local.open())
        qFatal("%s", qPrintable(local.lastError()));
    QSqlDatabase db = local.database();
    QString error;
    if (!LocalSchema::ensure(db, &error))
        qFatal("%s", qPrintable(error));
    db.transaction();
    const TableLayout &pesagem = tables::pesagemOrv();
    TableWriter production(db, pesagem);
    for (qint64 i = 1; i <= sizes.production; ++i) {
        QVariantHash row = sampleRow(pesagem, i);
        row.insert(QStringLiteral("ETIQUETA_ORV"), labelNumber(id, i));
        row.insert(QStringLiteral("ID_MAQUINA"), id);
        row.insert(QStringLiteral("CCUSTO"), Padded);
        row.insert(QStringLiteral("DTAPONT"), QStringLiteral("20261212"));
        row.insert(QStringLiteral("HORAINI"), QStringLiteral("22:10"));
        production.insert(row);
    }
    const TableLayout &perdas = tables::pesagemPerdasOrv();
    TableWriter loss(db, perdas);
    for (qint64 i = 1; i <= sizes.losses(); ++i) {
        for (int k = 0; k < sizes.componentsPerLoss; ++k) {
            QVariantHash row = sampleRow(perdas, i);
            row.insert(QStringLiteral("ETIQUETA_ORV"), labelNumber(id, i));
            row.insert(QStringLiteral("COD_COMPONENTE"), padded(perdas, QStringLiteral("COD_COMPONENTE"), QStringLiteral("MP%1").arg(k, 4, 10, QLatin1Char('0'))));
            row.insert(QStringLiteral("ID_MAQUINA"), id);
            row.insert(QStringLiteral("CCUSTO"), Padded);
            row.insert(QStringLiteral("DTAPONT"), QStringLiteral("20261212"));
            row.insert(QStringLiteral("HORAINI"), QStringLiteral("22:15"));
            loss.insert(row);
        }
    }
    // Records: their moment is their identity, one second apart.
    const auto records = [&](const TableLayout &t, qint64 count, const QString &discriminator) {
        TableWriter writer(db, t);
        for (qint64 i = 1; i <= count; ++i) {
            QVariantHash row = sampleRow(t, i);
            row.insert(QStringLiteral("ID_MAQUINA"), id);
            row.insert(CopiedTable::MomentColumn, Base.addSecs(i));
            row.insert(discriminator, padded(t, discriminator, QStringLiteral("%1%2").arg(id).arg(i)));
            if (t.column(QStringLiteral("CCUSTO")))
                row.insert(QStringLiteral("CCUSTO"), Padded);
            writer.insert(row);
        }
    };
    records(tables::transferenciaOrv(), sizes.records(), QStringLiteral("ETIQUETA"));
    records(tables::horasImprodutivasOrv(), sizes.records(), QStringLiteral("COD_RECURSO"));
    records(tables::solicitacaoServicoOrv(), sizes.requests(), QStringLiteral("CODTAREFA"));
    db.commit();
}

ResendFilter filterOf(const QString &id)
{
    return ResendFilter{QStringLiteral("01"), id, QStringLiteral("3101"), QString(), QString()};
}

struct Sent
{
    qint64 sent = 0;
    qint64 onlyMarked = 0;
    qint64 left = 0;
    QString error;
};

// The connections of a station's resend, opened before the plant starts.
struct ResendConnections
{
    ResendConnections(const QString &folder, const QString &erpText)
        : local(QStringLiteral("UniConnection_Local"), folder)
        , remote(QStringLiteral("UniConnection_Remoto"), folder)
    {
        local.setConnectionText(QStringLiteral("Provider Name=SQLite;Data Source=station.db"));
        remote.setConnectionText(erpText);
        remote.setStatementTimeout(60);   // the command's
        if (!local.open() || !remote.open())
            qFatal("%s %s", qPrintable(local.lastError()), qPrintable(remote.lastError()));
    }
    Connection local;
    Connection remote;
};

// Every table of one station, as the timer's resend sends them.
Sent resendStation(const QString &folder, const QString &id, ResendConnections &c, int batchRows)
{
    Connection &local = c.local;
    Connection &remote = c.remote;
    RemoteCopyLock lock(folder);
    Sent s;
    const QDateTime runTime = QDateTime::currentDateTime();
    for (ResendTable table : ResendEngine::allTables()) {
        ResendEngine engine(local.database(), remote.database(), table);
        engine.setLock(&lock);
        engine.setBatchRows(batchRows);
        const ResendReport r = engine.run(filterOf(id), runTime);
        s.sent += r.sent;
        s.onlyMarked += r.onlyMarked;
        s.left += r.left;
        if (s.error.isEmpty())
            s.error = r.firstError;
    }
    return s;
}

// Role of a station's resend process.
int stationProcess(const QString &folder, const QString &id, const QString &erpText, int batchRows)
{
    ResendConnections connections(folder, erpText);
    touch(folder + QStringLiteral("/ready-resend"));
    if (!waitForFile(folder + QStringLiteral("/../go"), 600000))
        return 2;
    const Sent s = resendStation(folder, id, connections, batchRows);
    QTextStream(stdout) << s.sent << ' ' << s.onlyMarked << ' ' << s.left << ' ' << (s.error.isEmpty() ? QStringLiteral("-") : s.error) << '\n';
    touch(folder + QStringLiteral("/done"));
    return s.left == 0 && s.error.isEmpty() ? 0 : 3;
}

// What the recording tells the operator: counted; a failure is reported by the benchmark.
class PlantDialogs : public Dialogs
{
public:
    bool mensagem(const QString &text, QChar, const QList<int> &) override
    {
        if (!text.startsWith(QStringLiteral("Pesagem inserida com sucesso!")))
            ++others;
        return false;
    }
    void systemMessage(const QString &, const QString &, SystemIcon) override { ++others; }
    int others = 0;
};


// Role of a station's recording process: weighings one after the other until the plant stops it.
int recorderProcess(const QString &folder, const QString &id, const QString &erpText)
{
    PlantDialogs dialogs;
    AuditLog log(folder, dialogs);
    StationConfig config(folder, dialogs, log);
    config.CreateIniFile();
    config.writeInteger(QStringLiteral("IMPRESSAO"), QStringLiteral("Tipo_Conexao"), 2);   // no printer
    config.writeString(QStringLiteral("MAQUINA"), QStringLiteral("ID_MAQUINA"), id);
    TDM1 dm(folder);
    dm.UniConnection_Local.setConnectionText(QStringLiteral("Provider Name=SQLite;Data Source=station.db"));
    dm.UniConnection_Remoto.setConnectionText(erpText);
    dm.UniConnection_Teste_Banco.setConnectionText(erpText);
    if (!dm.UniConnection_Local.open() || !dm.UniConnection_Remoto.open())
        qFatal("%s", qPrintable(dm.UniConnection_Remoto.lastError()));
    ScreenDataState state(dm, {}, true, {});
    state.create();
    LabelPrinter printer(config);
    ProductionRecording recording(dm, state, config, dialogs, printer, systemClock(), {});
    const WeighingInputs in = benchWeighing(id, QStringLiteral("PLANT%1").arg(id), Padded);

    // One weighing first, as a station that has been working: its probe session is open and its
    // statements prepared when the plant starts.
    if (const ConfirmOutcome first = recording.confirm(in); !first.recording || !first.recording->remoteStored)
        qFatal("the first weighing of station %s did not reach the ERP", qPrintable(id));
    touch(folder + QStringLiteral("/ready-recording"));
    if (!waitForFile(folder + QStringLiteral("/../go"), 600000))
        return 2;
    QList<qint64> ms;
    int leftToResend = 0;
    QElapsedTimer t;
    while (!QFile::exists(folder + QStringLiteral("/../stop"))) {
        t.start();
        const ConfirmOutcome o = recording.confirm(in);
        ms.append(t.elapsed());
        if (!o.recording || !o.recording->localStored)
            qFatal("weighing %lld of station %s was not stored", qint64(ms.size()), qPrintable(id));
        if (!o.recording->remoteStored)
            ++leftToResend;
    }
    std::sort(ms.begin(), ms.end());
    QTextStream(stdout) << ms.size() << ' ' << (ms.isEmpty() ? 0 : ms.last()) << ' ' << (ms.isEmpty() ? 0 : ms.at(ms.size() / 2)) << ' '
                        << leftToResend << ' ' << dialogs.others << '\n';
    return 0;
}

void must(QSqlQuery &q, const QString &sql)
{
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

// The identities of every row of `table` in one database, counted.
void countIdentities(const QSqlDatabase &db, const CopiedTable &table, QHash<QString, qint64> &counts)
{
    const RowIdentity::Resolved resolved = table.identity.resolve(table.layout);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    must(q, QStringLiteral("select %1 from %2").arg(table.identity.columns.join(u','), table.layout.name));
    while (q.next()) {
        const QSqlRecord r = q.record();
        ++counts[RowIdentity::joined(resolved.columns, RowIdentity::valuesOf(r))];
    }
}

struct PlantResult
{
    int stations = 0;
    int recorders = 0;
    qint64 rows = 0;            // pending rows at the start, all stations
    qint64 sent = 0;            // by the plant's resends
    double resendSeconds = 0;
    double copySeconds = 0;
    qint64 copyRows = 0;        // every row in the ERP at the end
    qint64 recordings = 0;
    qint64 longestRecordingMs = 0;
    qint64 medianRecordingMs = 0;   // the largest of the recorders' medians
    qint64 recordingsLeft = 0;      // copies the recordings left to the resend
    qint64 recordingMessages = 0;   // other messages than the success notice
    qint64 longestLockWaitMs = 0;
    qint64 resendFailures = 0;
    qint64 lastPassSent = 0;
    qint64 mismatched = 0;          // identities whose count in the ERP differs from the stations'
    qint64 pendingAfter = 0;
};

PlantResult runPlant(const QString &program, BenchPostgres &erp, Connection &admin, int stations, int recorders, const Sizes &sizes,
                     int batchRows, QTextStream &out)
{
    PlantResult r;
    r.stations = stations;
    r.recorders = recorders;
    QSqlQuery q(admin.database());
    for (const CopiedTable *t : CopiedTable::all())
        must(q, QStringLiteral("TRUNCATE %1").arg(t->layout.name));

    QTemporaryDir plant;
    QStringList folders, ids;
    for (int i = 0; i < stations; ++i) {
        const QString folder = plant.filePath(QStringLiteral("s%1").arg(i, 2, 10, QLatin1Char('0')));
        QDir().mkpath(folder);
        folders << folder;
        ids << stationId(i + 36);
        fillStation(folder, ids.last(), sizes);
    }
    r.rows = stations * sizes.rows();
    out << "  " << stations << " stations filled, " << r.rows << " pending rows\n";
    out.flush();

    std::vector<std::unique_ptr<QProcess>> resends, recordings;
    const auto start = [&](const QString &role, int i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Printing is off in the recordings: a weighing without a label is expected, not a line each.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("balvora.printer.warning=false;balvora.schema.info=false;balvora.files.info=false"));
        p->setProcessEnvironment(env);
        p->start(program, {QStringLiteral("--role"), role, QStringLiteral("--folder"), folders[i], QStringLiteral("--id"), ids[i],
                           QStringLiteral("--erp"), erp.text(), QStringLiteral("--batch"), QString::number(batchRows)});
        return p;
    };
    for (int i = 0; i < stations; ++i)
        resends.push_back(start(QStringLiteral("station"), i));
    for (int i = 0; i < recorders; ++i)
        recordings.push_back(start(QStringLiteral("recording"), i));
    for (int i = 0; i < stations; ++i) {
        if (!waitForFile(folders[i] + QStringLiteral("/ready-resend"), 120000)
            || (i < recorders && !waitForFile(folders[i] + QStringLiteral("/ready-recording"), 120000)))
            qFatal("station %d did not get ready", i);
    }

    // Locks waited on in the ERP, by backend and statement, from first to last sight.
    QHash<QString, qint64> firstSeen;
    QElapsedTimer clock;
    clock.start();
    touch(plant.filePath(QStringLiteral("go")));
    QSqlQuery sample(admin.database());
    sample.prepare(QStringLiteral("select pid::text || ' ' || coalesce(query_start::text, '') from pg_stat_activity "
                                  "where datname = current_database() and wait_event_type = 'Lock'"));
    for (;;) {
        if (!sample.exec())
            qFatal("sampling the ERP's lock waits: %s", qPrintable(sample.lastError().text()));
        const qint64 now = clock.elapsed();
        while (sample.next()) {
            const QString key = sample.value(0).toString();
            const qint64 since = firstSeen.value(key, now);
            firstSeen.insert(key, since);
            r.longestLockWaitMs = std::max(r.longestLockWaitMs, now - since);
        }
        const bool allDone = std::all_of(folders.cbegin(), folders.cend(), [](const QString &f) { return QFile::exists(f + QStringLiteral("/done")); });
        if (allDone)
            break;
        if (clock.elapsed() > 1800000)
            qFatal("the plant's resends did not end within 30 minutes");
        QThread::msleep(20);
    }
    r.resendSeconds = double(clock.nsecsElapsed()) / 1e9;
    touch(plant.filePath(QStringLiteral("stop")));

    for (auto &p : resends) {
        if (!p->waitForFinished(120000))
            qFatal("a station's resend did not exit");
        const QStringList f = QString::fromUtf8(p->readAllStandardOutput()).trimmed().split(u' ');
        r.sent += f.value(0).toLongLong();
        if (p->exitCode() != 0) {
            ++r.resendFailures;
            out << "  a station's resend ended with " << p->exitCode() << ": " << f.mid(2).join(u' ') << "\n";
        }
    }
    for (auto &p : recordings) {
        if (!p->waitForFinished(120000) || p->exitCode() != 0)
            qFatal("a recording process failed");
        const QStringList f = QString::fromUtf8(p->readAllStandardOutput()).trimmed().split(u' ');
        r.recordings += f.value(0).toLongLong();
        r.longestRecordingMs = std::max(r.longestRecordingMs, f.value(1).toLongLong());
        r.medianRecordingMs = std::max(r.medianRecordingMs, f.value(2).toLongLong());
        r.recordingsLeft += f.value(3).toLongLong();
        r.recordingMessages += f.value(4).toLongLong();
    }

    // The next timer run of each station: what the recordings left to the resend.
    for (int i = 0; i < stations; ++i) {
        ResendConnections connections(folders[i], erp.text());
        const Sent s = resendStation(folders[i], ids[i], connections, 0);
        r.lastPassSent += s.sent;
        if (s.left != 0 || !s.error.isEmpty())
            out << "  station " << ids[i] << " keeps " << s.left << " rows pending: " << s.error << "\n";
    }

    // Exactly once: every table's identities counted in the ERP and in all stations together.
    for (const CopiedTable *t : CopiedTable::all()) {
        QHash<QString, qint64> inErp, inStations;
        countIdentities(admin.database(), *t, inErp);
        for (int i = 0; i < stations; ++i) {
            Connection local(QStringLiteral("check"), folders[i]);
            local.setConnectionText(QStringLiteral("Provider Name=SQLite;Data Source=station.db"));
            if (!local.open())
                qFatal("%s", qPrintable(local.lastError()));
            countIdentities(local.database(), *t, inStations);
            QSqlQuery pending(local.database());
            pending.prepare(QStringLiteral("select count(*) from %1 where %2 = ?").arg(t->layout.name, CopiedTable::StatusColumn));
            pending.addBindValue(t->status(0));
            if (!pending.exec() || !pending.next())
                qFatal("%s", qPrintable(pending.lastError().text()));
            r.pendingAfter += pending.value(0).toLongLong();
        }
        QSet<QString> keys(inErp.keyBegin(), inErp.keyEnd());
        for (auto it = inStations.cbegin(); it != inStations.cend(); ++it)
            keys.insert(it.key());
        for (const QString &k : std::as_const(keys))
            r.mismatched += inErp.value(k) != inStations.value(k) ? 1 : 0;
    }

    // The reference: one COPY of all the ERP's rows, from files the server reads.
    QStringList files;
    for (const CopiedTable *t : CopiedTable::all()) {
        const QString file = QDir::temp().filePath(QStringLiteral("%1_%2.csv").arg(erp.name(), t->layout.name));
        must(q, QStringLiteral("COPY (select %1 from %2) TO '%3' CSV").arg(t->copyColumns().join(u','), t->layout.name, file));
        must(q, QStringLiteral("select count(*) from %1").arg(t->layout.name));
        q.next();
        r.copyRows += q.value(0).toLongLong();
        must(q, QStringLiteral("TRUNCATE %1").arg(t->layout.name));
        files << file;
    }
    QElapsedTimer copy;
    copy.start();
    for (qsizetype i = 0; i < files.size(); ++i) {
        const CopiedTable *t = CopiedTable::all().at(i);
        must(q, QStringLiteral("COPY %1 (%2) FROM '%3' CSV").arg(t->layout.name, t->copyColumns().join(u','), files[i]));
    }
    r.copySeconds = double(copy.nsecsElapsed()) / 1e9;
    for (const QString &f : std::as_const(files))
        QFile::remove(f);
    return r;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = [&args](const QString &name, const QString &fallback) {
        const qsizetype at = args.indexOf(name);
        return at > 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
    };
    const QString role = option(QStringLiteral("--role"), QString());
    if (role == QLatin1String("station"))
        return stationProcess(option(QStringLiteral("--folder"), {}), option(QStringLiteral("--id"), {}), option(QStringLiteral("--erp"), {}),
                              option(QStringLiteral("--batch"), QStringLiteral("0")).toInt());
    if (role == QLatin1String("recording"))
        return recorderProcess(option(QStringLiteral("--folder"), {}), option(QStringLiteral("--id"), {}), option(QStringLiteral("--erp"), {}));

    QTextStream out(stdout);
    QList<int> plants;
    for (const QString &n : option(QStringLiteral("--stations"), QStringLiteral("10,25,50")).split(u','))
        plants << n.toInt();
    const Sizes sizes{option(QStringLiteral("--rows"), QStringLiteral("2000")).toLongLong()};
    const int recorders = option(QStringLiteral("--recording"), QStringLiteral("5")).toInt();
    const int batchRows = option(QStringLiteral("--batch"), QStringLiteral("0")).toInt();

    BenchPostgres erp(QStringLiteral("bench_plant"));
    if (!erp.create(out))
        return 1;
    QTemporaryDir dir;
    Connection admin(QStringLiteral("plant-admin"), dir.path());
    admin.setConnectionText(erp.text());
    admin.setStatementTimeout(600);
    if (!admin.open())
        qFatal("%s", qPrintable(admin.lastError()));
    QSqlQuery q(admin.database());
    must(q, QStringLiteral("show max_connections"));
    q.next();
    const int maxConnections = q.value(0).toInt();

    out << "a plant of stations resending at once into one PostgreSQL ERP while some record weighings; per station "
        << sizes.rows() << " pending rows (" << sizes.production << " production, " << sizes.losses() * sizes.componentsPerLoss
        << " loss, " << sizes.records() << " transfers, " << sizes.records() << " stops, " << sizes.requests() << " requests)\n";
    out.flush();
    QList<PlantResult> results;
    for (int n : std::as_const(plants)) {
        const int m = std::min(recorders, n);
        // A resend holds one connection; a recording two (its copy and its probe).
        if (n + 2 * m + 5 > maxConnections) {
            out << "  " << n << " stations need more than the server's max_connections " << maxConnections << "; skipped\n";
            continue;
        }
        results << runPlant(app.applicationFilePath(), erp, admin, n, m, sizes, batchRows, out);
    }

    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
               .arg(QStringLiteral("stations"), -9)
               .arg(QStringLiteral("rows"), 8)
               .arg(QStringLiteral("plant rows/s"), 13)
               .arg(QStringLiteral("COPY rows/s"), 12)
               .arg(QStringLiteral("plant/COPY"), 11)
               .arg(QStringLiteral("recordings"), 11)
               .arg(QStringLiteral("longest rec/1 s"), 16)
               .arg(QStringLiteral("median rec ms"), 14)
               .arg(QStringLiteral("lock wait ms"), 13);
    bool exact = true;
    for (const PlantResult &r : std::as_const(results)) {
        const double plantRate = r.sent / r.resendSeconds;
        const double copyRate = r.copyRows / r.copySeconds;
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
                   .arg(r.stations, -9)
                   .arg(r.rows, 8)
                   .arg(plantRate, 13, 'f', 0)
                   .arg(copyRate, 12, 'f', 0)
                   .arg(plantRate / copyRate, 11, 'f', 3)
                   .arg(r.recordings, 11)
                   .arg(double(r.longestRecordingMs) / 1000.0, 16, 'f', 2)
                   .arg(r.medianRecordingMs, 14)
                   .arg(r.longestLockWaitMs, 13);
        const bool once = r.mismatched == 0 && r.pendingAfter == 0 && r.resendFailures == 0;
        exact = exact && once;
        out << QStringLiteral("  %1 stations: exactly once %2 (%3 identities differ, %4 rows pending, %5 resends failed); "
                              "recordings left %6 copies to the resend (sent by the next run: %7 rows), %8 other messages\n")
                   .arg(r.stations)
                   .arg(once ? QStringLiteral("yes") : QStringLiteral("NO"))
                   .arg(r.mismatched)
                   .arg(r.pendingAfter)
                   .arg(r.resendFailures)
                   .arg(r.recordingsLeft)
                   .arg(r.lastPassSent)
                   .arg(r.recordingMessages);
    }
    out.flush();
    return exact ? 0 : 1;
}
