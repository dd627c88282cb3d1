// balvora-admin status --json: one document, its fields named in English for scripts.
#include "operations/statusreport.h"
#include "operations/stationstatus.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace balvora::statusreport {

namespace {

QJsonValue textOrNull(const QString &text)
{
    // Empty text becomes JSON null so scripts test for null instead of an empty string.
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

QJsonValue timeOrNull(const QDateTime &at)
{
    // Converting to a fixed offset equal to the time's own makes the ISO text carry that UTC
    // offset; an invalid time becomes null.
    return at.isValid() ? QJsonValue(at.toOffsetFromUtc(at.offsetFromUtc()).toString(Qt::ISODate)) : QJsonValue();
}

// Common keys first, then either spooler keys or, for any other connection text, serial keys.
QJsonObject port(const StationStatus::Port &p)
{
    QJsonObject o{{QStringLiteral("connection"), p.connection},
                  {QStringLiteral("present"), p.present},
                  {QStringLiteral("ready"), p.ready},
                  {QStringLiteral("problem"), textOrNull(p.problem)}};
    if (p.connection == QLatin1String("spooler")) {
        o.insert(QStringLiteral("queue"), p.name);
        o.insert(QStringLiteral("state"), textOrNull(p.queueState));
        o.insert(QStringLiteral("accepting_jobs"), p.accepting);
        o.insert(QStringLiteral("waiting_jobs"), p.waitingJobs);
    } else {
        o.insert(QStringLiteral("port"), p.name);
        o.insert(QStringLiteral("free"), p.free);
    }
    return o;
}

} // namespace

QByteArray json(const StationStatus &s)
{
    QJsonArray invalid;
    // Messages get the same CRLF-to-space treatment as the configuration findings.
    for (const ConfigRefusal &r : s.configInvalid)
        invalid.append(QJsonObject{{QStringLiteral("section"), r.section},
                                   {QStringLiteral("key"), r.key},
                                   {QStringLiteral("value"), r.shownValue()},
                                   {QStringLiteral("expected"), r.rule.expected()},
                                   {QStringLiteral("message"), QString(r.message()).replace(QStringLiteral("\r\n"), QStringLiteral(" "))}});
    QJsonArray pending;
    for (const StationStatus::PendingTable &p : s.pending)
        pending.append(QJsonObject{{QStringLiteral("table"), p.table},
                                   {QStringLiteral("rows"), p.rows},
                                   {QStringLiteral("oldest"), timeOrNull(p.oldest)},
                                   {QStringLiteral("oldest_age_seconds"), p.oldest.isValid() ? QJsonValue(p.oldestAgeSeconds) : QJsonValue()},
                                   {QStringLiteral("error"), textOrNull(p.error)}});
    // A default QJsonValue is null, so "last_resend" is null when no record was loaded.
    QJsonValue lastResend;
    if (s.lastResend) {
        const ResendJournal &r = *s.lastResend;
        QJsonArray tables;
        for (const ResendJournal::TableCount &t : r.tables)
            tables.append(QJsonObject{{QStringLiteral("table"), t.table},
                                      {QStringLiteral("sent"), t.sent},
                                      {QStringLiteral("only_marked"), t.onlyMarked},
                                      {QStringLiteral("left"), t.left}});
        // rows_left is null unless the record knows how many rows were left.
        lastResend = QJsonObject{{QStringLiteral("started"), timeOrNull(r.started)},
                                 {QStringLiteral("finished"), timeOrNull(r.finished)},
                                 {QStringLiteral("outcome"), ResendJournal::outcomeName(r.outcome)},
                                 {QStringLiteral("rows_sent"), r.sent()},
                                 {QStringLiteral("rows_left"), r.leftKnown ? QJsonValue(r.left()) : QJsonValue()},
                                 {QStringLiteral("tables"), tables},
                                 {QStringLiteral("error"), textOrNull(r.error)}};
    }
    QJsonArray findings;
    for (const StationStatus::Finding &f : s.findings)
        findings.append(QJsonObject{{QStringLiteral("severity"), StationStatus::severityName(f.severity)},
                                    {QStringLiteral("area"), f.area},
                                    {QStringLiteral("text"), f.text}});
    const StationStatus::LocalDatabase &l = s.local;
    // QJsonObject keeps its keys sorted, so the output order is alphabetical, not the order
    // written here.
    const QJsonObject doc{
        {QStringLiteral("version"), s.version},
        {QStringLiteral("checked_at"), timeOrNull(s.checkedAt)},
        {QStringLiteral("status"), StationStatus::severityName(s.overall())},
        {QStringLiteral("exit_code"), s.exitCode()},
        {QStringLiteral("station"), QJsonObject{{QStringLiteral("folder"), s.folder},
                                                {QStringLiteral("filial"), s.filial},
                                                {QStringLiteral("id_maquina"), s.idMaquina},
                                                {QStringLiteral("running"), s.stationPid != 0},
                                                {QStringLiteral("pid"), s.stationPid ? QJsonValue(s.stationPid) : QJsonValue()}}},
        {QStringLiteral("configuration"), QJsonObject{{QStringLiteral("file"), s.configFile},
                                                      {QStringLiteral("present"), s.configPresent},
                                                      {QStringLiteral("invalid"), invalid},
                                                      {QStringLiteral("missing_keys"), QJsonArray::fromStringList(s.configMissing)}}},
        {QStringLiteral("local_database"),
         QJsonObject{{QStringLiteral("engine"), textOrNull(l.engine)},
                     {QStringLiteral("database"), textOrNull(l.description)},
                     {QStringLiteral("opened"), l.opened},
                     {QStringLiteral("error"), textOrNull(l.error)},
                     {QStringLiteral("integrity"), l.integrityOk ? QJsonValue(*l.integrityOk ? QStringLiteral("ok") : QStringLiteral("failed")) : QJsonValue()},
                     {QStringLiteral("integrity_problems"), QJsonArray::fromStringList(l.integrityProblems)},
                     {QStringLiteral("size_bytes"), l.sizeBytes >= 0 ? QJsonValue(l.sizeBytes) : QJsonValue()},
                     {QStringLiteral("schema_version"), l.schemaVersion >= 0 ? QJsonValue(l.schemaVersion) : QJsonValue()},
                     {QStringLiteral("schema_expected"), l.schemaExpected}}},
        {QStringLiteral("pending"), QJsonObject{{QStringLiteral("warn_after_seconds"), s.pendingWarnSeconds},
                                                {QStringLiteral("tables"), pending}}},
        {QStringLiteral("last_resend"), lastResend},
        {QStringLiteral("erp"), QJsonObject{{QStringLiteral("checked"), s.erp.checked},
                                            {QStringLiteral("up"), s.erp.checked ? QJsonValue(s.erp.up) : QJsonValue()},
                                            {QStringLiteral("seconds"), s.erp.checked ? QJsonValue(s.erp.seconds) : QJsonValue()},
                                            {QStringLiteral("bound_seconds"), s.erp.boundSeconds},
                                            {QStringLiteral("database"), textOrNull(s.erp.description)},
                                            {QStringLiteral("error"), textOrNull(s.erp.error)}}},
        {QStringLiteral("scale"), port(s.scale)},
        {QStringLiteral("printer"), port(s.printer)},
        {QStringLiteral("fingerprint_reader"), QJsonObject{{QStringLiteral("used"), s.reader.used},
                                                           {QStringLiteral("present"), s.reader.present},
                                                           {QStringLiteral("reader"), textOrNull(s.reader.description)}}},
        {QStringLiteral("disk"), QJsonObject{{QStringLiteral("path"), s.disk.path},
                                             {QStringLiteral("free_bytes"), s.disk.freeBytes},
                                             {QStringLiteral("total_bytes"), s.disk.totalBytes},
                                             {QStringLiteral("warn_below_percent"), s.disk.warnBelowPercent}}},
        {QStringLiteral("findings"), findings}};
    // Indented output, meant to be read as well as parsed.
    return QJsonDocument(doc).toJson(QJsonDocument::Indented);
}

} // namespace balvora::statusreport
