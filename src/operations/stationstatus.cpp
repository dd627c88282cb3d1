/*
 * Builds a StationStatus snapshot of one station folder by running a series of review steps, each
 * filling its own section and appending Findings with a severity and an area. collect sets the
 * identity fields, then reviews the configuration, the local database, pending rows, the last
 * resend record, the ERP connection, the scale port, the printer, the fingerprint reader and the
 * disk, in that order. The local Connection, opened read-only by the database review, is then read
 * by the pending review, which records an error for each table when it did not open. overall folds
 * the findings into the worst Warning or Fault, and exitCode maps that to 0, 1 or 2.
 */
#include "operations/stationstatus.h"
#include "foundation/brazilianformat.h"

#include "operations/statusreport.h"

#include "data/connection.h"
#include "data/dataerror.h"
#include "data/localschema.h"
#include "data/sqlitebackup.h"
#include "data/tablelayout.h"
#include "devices/fprintengine.h"
#include "devices/printerqueueprobe.h"
#include "devices/serialportprobe.h"
#include "foundation/configreview.h"
#include "foundation/singleinstance.h"
#include "settings/resendengine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <memory>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStorageInfo>

namespace balvora {

namespace {

using Severity = StationStatus::Severity;

// Findings keep the order in which collect's steps append them.
void note(StationStatus &s, Severity severity, const QString &area, const QString &text)
{
    s.findings.append({severity, area, text});
}

int integerValue(const ConfigReview &config, const QString &section, const QString &key)
{
    // A missing or non-numeric value gives 0, since QString::toInt returns 0 on failure; every
    // caller below inherits that default.
    return config.value(section, key).toInt();
}

void reviewConfiguration(StationStatus &s, const ConfigReview &config)
{
    s.configFile = config.filePath();
    s.configPresent = config.filePresent();
    s.configInvalid = config.invalid();
    s.configMissing = config.missing();
    // A missing file is a Fault even though the station would create it.
    if (!s.configPresent)
        note(s, Severity::Fault, QStringLiteral("configuration"),
             QStringLiteral("arquivo de configuração %1 não existe (a estação o cria na primeira partida)").arg(s.configFile));
    // Each refused key is a Fault; CRLF in the message becomes a space so a finding stays on one
    // line.
    for (const ConfigRefusal &r : std::as_const(s.configInvalid))
        note(s, Severity::Fault, QStringLiteral("configuration"),
             QString(r.message()).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
}

void reviewLocalDatabase(StationStatus &s, Connection &local, const QString &connectionText)
{
    local.setConnectionText(connectionText);
    // Set before open so this glance cannot write to the database the station uses.
    local.setReadOnly(true);
    // Set before parsing, so the expected version is reported even when nothing else can be.
    s.local.schemaExpected = LocalSchema::currentVersion();
    // The parse error text lands directly in s.local.error.
    const std::optional<ConnectionText> parsed = ConnectionText::parse(connectionText, &s.local.error);
    if (!parsed) {
        note(s, Severity::Fault, QStringLiteral("local_database"),
             QStringLiteral("texto de conexão do banco local inutilizável: %1").arg(s.local.error));
        return;
    }
    s.local.engine = engineName(parsed->engine);
    s.local.description = parsed->describe();
    s.local.file = local.sqliteFile();
    if (!local.open()) {
        // simplified folds a driver's multi-line message into one line.
        s.local.error = local.lastError().simplified();
        note(s, Severity::Fault, QStringLiteral("local_database"),
             QStringLiteral("banco local não abre: %1").arg(s.local.error));
        return;
    }
    s.local.opened = true;
    // For server engines, integrity, size and schema stay unset (nullopt and -1), which the JSON
    // shows as null.
    if (parsed->engine != Engine::SQLite)
        return;
    s.local.integrityProblems = sqlitebackup::quickCheck(s.local.file);
    s.local.integrityOk = s.local.integrityProblems.isEmpty();
    // The finding quotes at most the first five problems; the full list stays in
    // integrityProblems.
    if (!*s.local.integrityOk)
        note(s, Severity::Fault, QStringLiteral("local_database"),
             QStringLiteral("banco local %1 falhou na verificação de integridade: %2")
                 .arg(s.local.file, s.local.integrityProblems.mid(0, 5).join(QStringLiteral("; "))));
    // QFileInfo gives 0 for a missing file, so without a WAL file the size is the main file alone.
    s.local.sizeBytes = QFileInfo(s.local.file).size() + QFileInfo(s.local.file + QStringLiteral("-wal")).size();
    QSqlQuery q(local.database());
    if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next())
        s.local.schemaVersion = q.value(0).toInt();
    // Newer than this program knows is a Fault; older is only a Warning because the station
    // upgrades it. With expected 7 and file 5: warning.
    if (s.local.schemaVersion > s.local.schemaExpected)
        note(s, Severity::Fault, QStringLiteral("local_database"),
             QStringLiteral("banco local na versão %1 do esquema, mais nova que a %2 deste programa")
                 .arg(s.local.schemaVersion).arg(s.local.schemaExpected));
    else if (s.local.schemaVersion < s.local.schemaExpected)
        note(s, Severity::Warning, QStringLiteral("local_database"),
             QStringLiteral("banco local na versão %1 do esquema; a estação o atualiza para a %2 na próxima partida")
                 .arg(s.local.schemaVersion).arg(s.local.schemaExpected));
}

void reviewPending(StationStatus &s, Connection &local, const ConfigReview &config)
{
    // Minutes to seconds, widened before multiplying: 30 gives 1800. A missing key gives 0, so any
    // pending row older than zero seconds warns.
    s.pendingWarnSeconds = qint64(integerValue(config, QStringLiteral("MONITORAMENTO"), QStringLiteral("Alerta_Pendente_Minutos"))) * 60;
    // The lambda holds config by reference; config outlives this call.
    const ResendFilter filter = ResendFilter::ofStation(
        [&config](const QString &section, const QString &key) { return config.value(section, key); });
    // One PendingTable is appended per table on every path, so pending has one entry per table.
    for (ResendTable t : ResendEngine::allTables()) {
        StationStatus::PendingTable p;
        p.table = ResendEngine::layout(t).name;
        if (!s.local.opened) {
            // No finding here: the local database review already reported why it did not open.
            p.error = QStringLiteral("banco local não aberto");
            s.pending.append(p);
            continue;
        }
        try {
            // Only the local database is read; the second database handle is a default, unopened
            // QSqlDatabase.
            const PendingSummary summary = ResendEngine(local.database(), QSqlDatabase(), t).pending(filter);
            p.rows = summary.rows;
            p.oldest = summary.oldest;
            if (summary.oldest.isValid())
                p.oldestAgeSeconds = qMax<qint64>(0, summary.oldest.secsTo(s.checkedAt));
        } catch (const DataError &e) {
            // The table stays listed with 0 rows, which also keeps it out of the age warning
            // below.
            p.error = e.message().simplified();
            note(s, Severity::Fault, QStringLiteral("pending"), QStringLiteral("%1: pendentes não lidos: %2").arg(p.table, p.error));
        }
        // Strictly older than the threshold: with 1800 s, an oldest row aged 2000 s warns and one
        // aged 1800 s does not.
        if (p.rows > 0 && p.oldestAgeSeconds > s.pendingWarnSeconds)
            note(s, Severity::Warning, QStringLiteral("pending"),
                 QStringLiteral("%1: %2 registros pendentes, o mais antigo há %3 (alerta após %4)")
                     .arg(p.table).arg(p.rows).arg(statusreport::ageText(p.oldestAgeSeconds), statusreport::ageText(s.pendingWarnSeconds)));
        s.pending.append(p);
    }
}

void reviewLastResend(StationStatus &s)
{
    s.lastResend = ResendJournal::load(s.folder, &s.lastResendError);
    // A read error takes precedence over the outcome; no record and no error produces no finding.
    if (!s.lastResendError.isEmpty())
        note(s, Severity::Warning, QStringLiteral("last_resend"), QStringLiteral("registro do último reenvio: %1").arg(s.lastResendError));
    else if (s.lastResend && s.lastResend->outcome != ResendJournal::Outcome::Complete)
        note(s, Severity::Warning, QStringLiteral("last_resend"),
             QStringLiteral("o último reenvio (%1) não terminou: %2")
                 .arg(s.lastResend->finished.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                      s.lastResend->error.isEmpty() ? ResendJournal::outcomeName(s.lastResend->outcome) : s.lastResend->error));
}

void reviewErp(StationStatus &s, const ConfigReview &config)
{
    // The bound is recorded even when the ERP is not checked.
    s.erp.boundSeconds = Connection::DefaultLoginTimeoutSeconds;
    // Only the exact text "1" enables the check; a missing key skips it.
    if (config.value(QStringLiteral("BANCO_DADOS"), QStringLiteral("Conexao_Remota")) != QLatin1String("1")) {
        note(s, Severity::Skipped, QStringLiteral("erp"), QStringLiteral("ERP não verificado: Conexao_Remota desligada"));
        return;
    }
    s.erp.checked = true;
    Connection remote(QStringLiteral("UniConnection_Teste_Banco"), s.folder);
    remote.setConnectionText(config.value(QStringLiteral("BANCO_DADOS"), QStringLiteral("ConnectString_Remoto")));
    QString ignored;
    // A parse failure only leaves the description empty; the connection is still attempted.
    if (const auto parsed = ConnectionText::parse(remote.connectionText(), &ignored))
        s.erp.description = parsed->describe();
    // The station's own probe (OnlineRemoto): the ERP answers when a connection opens within the bound.
    QElapsedTimer timer;
    timer.start();
    s.erp.up = remote.open();
    // Measured the same way whether open succeeded or failed, in fractional seconds.
    s.erp.seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!s.erp.up) {
        s.erp.error = remote.lastError().simplified();   // drivers write several lines
        // A Warning rather than a Fault: the station keeps working and holds its records.
        note(s, Severity::Warning, QStringLiteral("erp"),
             QStringLiteral("ERP não respondeu (%1 s; limite %2 s): %3 — os registros ficam pendentes na estação")
                 .arg(formatFloat(QStringLiteral("0.0"), s.erp.seconds)).arg(s.erp.boundSeconds).arg(s.erp.error));
    }
}

void reviewSerialPort(StationStatus &s, StationStatus::Port &port, const QString &area, const QString &portName)
{
    port.connection = QStringLiteral("serial");
    const SerialPortState state = SerialPortState::probe(portName);
    port.name = state.location;
    port.present = state.present;
    port.free = state.free;
    port.problem = state.problem;
    // ready needs the port both present and unheld.
    port.ready = state.present && state.free;
    // A missing port is a Fault. A held port is Ok while the station runs (stationPid nonzero) and
    // a Warning otherwise.
    if (!state.present)
        note(s, Severity::Fault, area, state.problem);
    else if (!state.free)
        // The station takes its ports only for a reading or a label: busy while it runs is its own work.
        note(s, s.stationPid ? Severity::Ok : Severity::Warning, area, state.problem);
}

void reviewPrinter(StationStatus &s, const ConfigReview &config)
{
    // Tipo_Conexao 0, or missing or non-numeric, selects the serial review with PortName.
    if (integerValue(config, QStringLiteral("IMPRESSAO"), QStringLiteral("Tipo_Conexao")) == 0) {
        reviewSerialPort(s, s.printer, QStringLiteral("printer"), config.value(QStringLiteral("IMPRESSAO"), QStringLiteral("PortName")));
        return;
    }
    StationStatus::Port &p = s.printer;
    p.connection = QStringLiteral("spooler");
    p.name = config.value(QStringLiteral("IMPRESSAO"), QStringLiteral("Nome_Impressora"));
    const PrinterQueueState q = PrinterQueueState::probe(p.name);
    p.present = q.exists;
    p.queueState = q.state;
    p.accepting = q.accepting;
    p.waitingJobs = q.waitingJobs;
    p.ready = q.printable();
    // For a spooler queue, free simply mirrors ready.
    p.free = p.ready;
    p.problem = q.problem;
    // Not printable is a Fault carrying the probe's own explanation.
    if (!p.ready)
        note(s, Severity::Fault, QStringLiteral("printer"), q.problem);
}

void reviewReader(StationStatus &s, const ConfigReview &config)
{
    // A missing key reads as 0, so the reader counts as used.
    s.reader.used = integerValue(config, QStringLiteral("BALANCA"), QStringLiteral("Impressao_Digital")) == 0;
    // Listing the readers opens none of them: a reader the station holds stays its own.
    const std::unique_ptr<FprintEngine> engine = FprintEngine::create(FprintEngine::Deadlines(), &s.reader.problem);
    s.reader.present = engine != nullptr;
    if (engine) {
        s.reader.description = engine->readerDescription();
        // create writes its failure reason into problem; a found reader clears it.
        s.reader.problem.clear();
    }
    // An unused reader is Skipped whether or not one is attached; only a used and absent reader is
    // a Fault.
    if (!s.reader.used)
        note(s, Severity::Skipped, QStringLiteral("fingerprint_reader"),
             QStringLiteral("leitor biométrico não usado (BALANCA/Impressao_Digital=1)"));
    else if (!s.reader.present)
        note(s, Severity::Fault, QStringLiteral("fingerprint_reader"),
             QStringLiteral("leitor biométrico não encontrado: os operadores não podem confirmar pesagens"));
}

void reviewDisk(StationStatus &s, const ConfigReview &config)
{
    s.disk.path = s.folder;
    s.disk.warnBelowPercent = integerValue(config, QStringLiteral("MONITORAMENTO"), QStringLiteral("Alerta_Disco_Livre_Percentual"));
    const QStorageInfo storage(s.folder);
    // When storage cannot be measured, freeBytes and totalBytes stay -1.
    if (!storage.isValid()) {
        note(s, Severity::Warning, QStringLiteral("disk"), QStringLiteral("espaço livre de %1 não medido").arg(s.folder));
        return;
    }
    s.disk.freeBytes = storage.bytesAvailable();
    s.disk.totalBytes = storage.bytesTotal();
    // 5 GB free of 100 GB is 5.0%; with a threshold of 10 that warns. A threshold of 0 never
    // warns.
    if (s.disk.freePercent() < s.disk.warnBelowPercent)
        note(s, Severity::Warning, QStringLiteral("disk"),
             QStringLiteral("disco quase cheio: %1% livre em %2 (alerta abaixo de %3%)")
                 .arg(formatFloat(QStringLiteral("0.0"), s.disk.freePercent())).arg(s.folder).arg(s.disk.warnBelowPercent));
}

} // namespace

// Ok and Skipped are ignored; std::max relies on the enum order Ok < Skipped < Warning < Fault.
StationStatus::Severity StationStatus::overall() const
{
    Severity worst = Severity::Ok;
    for (const Finding &f : findings)
        if (f.severity == Severity::Warning || f.severity == Severity::Fault)
            worst = std::max(worst, f.severity);
    return worst;
}

int StationStatus::exitCode() const
{
    switch (overall()) {
    case Severity::Fault: return 2;
    case Severity::Warning: return 1;
    default: return 0;
    }
}

QString StationStatus::severityName(Severity severity)
{
    switch (severity) {
    case Severity::Ok: return QStringLiteral("ok");
    case Severity::Skipped: return QStringLiteral("skipped");
    case Severity::Warning: return QStringLiteral("warning");
    case Severity::Fault: return QStringLiteral("fault");
    }
    // Reached only by a value outside the four enumerators.
    return {};
}

StationStatus StationStatus::collect(const QString &folder, const QDateTime &now)
{
    StationStatus s;
    s.checkedAt = now;
    // The program sets it from the version the build names (tools/version).
    s.version = QCoreApplication::applicationVersion();
    s.folder = folder;
    // Read before the reviews because the port reviews grade a held port by it.
    s.stationPid = SingleInstance::runningProcess();
    // The configuration is read once and shared by every review.
    const ConfigReview config(folder);
    s.filial = config.value(QStringLiteral("MAQUINA"), QStringLiteral("FILIAL"));
    s.idMaquina = config.value(QStringLiteral("MAQUINA"), QStringLiteral("ID_MAQUINA"));
    reviewConfiguration(s, config);
    // Lives until collect returns: reviewLocalDatabase opens it and reviewPending reads through
    // it, so that order must hold.
    Connection local(QStringLiteral("UniConnection_Local"), folder);
    reviewLocalDatabase(s, local, config.value(QStringLiteral("BANCO_DADOS"), QStringLiteral("ConnectString_Local")));
    reviewPending(s, local, config);
    reviewLastResend(s);
    reviewErp(s, config);
    reviewSerialPort(s, s.scale, QStringLiteral("scale"), config.value(QStringLiteral("BALANCA"), QStringLiteral("PortName")));
    reviewPrinter(s, config);
    reviewReader(s, config);
    reviewDisk(s, config);
    return s;
}

} // namespace balvora
