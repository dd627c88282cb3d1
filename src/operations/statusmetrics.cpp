// The monitoring file: the status in Prometheus' text exposition format (version 0.0.4), for
// node_exporter's textfile collector. Names follow Prometheus' conventions: the balvora_ prefix,
// base units (seconds, bytes) in the name, 0/1 gauges for yes/no, an _info gauge of value 1 whose
// labels carry the build and the station.
#include "operations/statusreport.h"
#include "operations/stationstatus.h"

#include <QLocale>

namespace balvora::statusreport {

namespace {

// Exposition builds the whole text in one buffer. family() writes the HELP and TYPE lines and
// remembers the name, and each later sample() writes a line under that name, so samples must
// follow the family call they belong to. Every family is typed as a gauge.
class Exposition
{
public:
    // A metric family: its HELP and TYPE lines once, then its samples.
    void family(const char *name, const char *help)
    {
        m_name = name;
        m_text += "# HELP " + m_name + ' ' + help + '\n';
        m_text += "# TYPE " + m_name + " gauge\n";
    }

    // Writes name{k="v",...} value, and leaves out the braces when there are no labels. For
    // example, labels {{"table","X"}} with value 3 give name{table="X"} 3. Label names are written
    // as given; only label values pass through escaped().
    void sample(double value, const QList<std::pair<const char *, QString>> &labels = {})
    {
        m_text += m_name;
        if (!labels.isEmpty()) {
            m_text += '{';
            for (qsizetype i = 0; i < labels.size(); ++i) {
                // The comma goes before every label except the first, so there is no trailing
                // comma before the closing brace.
                if (i)
                    m_text += ',';
                m_text += QByteArray(labels[i].first) + "=\"" + escaped(labels[i].second) + '"';
            }
            m_text += '}';
        }
        // The shortest text that reads back as the same double.
        m_text += ' ' + QString::number(value, 'g', QLocale::FloatingPointShortest).toLatin1() + '\n';
    }

    // Writes a family with a single unlabelled sample, for figures that have exactly one value.
    void one(const char *name, const char *help, double value)
    {
        family(name, help);
        sample(value);
    }

    const QByteArray &text() const { return m_text; }

private:
    // Label values escape the backslash, the double quote and the line feed.
    static QByteArray escaped(const QString &value)
    {
        QByteArray out;
        // Works byte by byte over the UTF-8 form. The three escaped characters are ASCII, and no
        // byte of a multi-byte UTF-8 sequence is ASCII, so other characters pass through intact. A
        // value C:\x becomes C:\\x.
        for (const char c : value.toUtf8()) {
            if (c == '\\')
                out += "\\\\";
            else if (c == '"')
                out += "\\\"";
            else if (c == '\n')
                out += "\\n";
            else
                out += c;
        }
        return out;
    }

    QByteArray m_name;
    QByteArray m_text;
};

// Gives seconds since the Unix epoch with the milliseconds as a fraction; 1500 ms gives 1.5.
double seconds(const QDateTime &at)
{
    return double(at.toMSecsSinceEpoch()) / 1000.0;
}

} // namespace

// The families come out in a fixed order. An optional figure that was not measured is left out
// rather than written as 0. This covers integrity without a result, size or schema version below
// 0, resend figures without a journal, ERP figures when unchecked, and disk figures when the total
// is 0.
QByteArray metrics(const StationStatus &s)
{
    Exposition e;
    e.family("balvora_build_info", "Version of the station's programs and the station they serve.");
    // The _info gauge is always 1; what it reports lives in its three labels.
    e.sample(1, {{"version", s.version}, {"station", s.idMaquina}, {"filial", s.filial}});
    e.one("balvora_status", "Overall status as balvora-admin status exits: 0 all well, 1 warnings, 2 faults.", s.exitCode());
    e.one("balvora_status_timestamp_seconds", "When these figures were taken.", seconds(s.checkedAt));
    e.one("balvora_station_running", "1 while the station program runs.", s.stationPid ? 1 : 0);
    e.one("balvora_config_invalid_values", "Values of BalvoraConfig.ini that break their key's rule.", double(s.configInvalid.size()));
    e.one("balvora_local_db_up", "1 when the local database opens.", s.local.opened ? 1 : 0);
    // integrityOk is optional. When it is absent no line is written, so an unmeasured database
    // does not show up as a failed check.
    if (s.local.integrityOk)
        e.one("balvora_local_db_integrity_ok", "1 when the local SQLite database passes PRAGMA quick_check.", *s.local.integrityOk ? 1 : 0);
    // A negative size or schema version stands for unknown, and such a figure is skipped.
    if (s.local.sizeBytes >= 0)
        e.one("balvora_local_db_size_bytes", "Size of the local SQLite database with its write-ahead log.", double(s.local.sizeBytes));
    if (s.local.schemaVersion >= 0)
        e.one("balvora_local_db_schema_version", "Schema version of the local SQLite database.", s.local.schemaVersion);

    // Tables whose count could not be read (error not empty) get no sample here or in the age
    // family. Both loops skip the same tables, so the two families carry the same table labels.
    e.family("balvora_pending_rows", "Records kept locally that wait for the resend to the ERP, per table.");
    for (const StationStatus::PendingTable &p : s.pending)
        if (p.error.isEmpty())
            e.sample(double(p.rows), {{"table", p.table}});
    e.family("balvora_oldest_pending_age_seconds", "Age of the oldest record waiting for the ERP, per table (0 when none waits).");
    for (const StationStatus::PendingTable &p : s.pending)
        if (p.error.isEmpty())
            e.sample(double(p.oldest.isValid() ? p.oldestAgeSeconds : 0), {{"table", p.table}});
    e.one("balvora_pending_warn_after_seconds", "Age after which a pending record makes the status a warning.", double(s.pendingWarnSeconds));

    if (s.lastResend) {
        const ResendJournal &r = *s.lastResend;
        e.one("balvora_last_resend_timestamp_seconds", "When the last resend run ended.", seconds(r.finished));
        e.one("balvora_last_resend_success", "1 when the last resend run left nothing pending.",
              r.outcome == ResendJournal::Outcome::Complete ? 1 : 0);
        e.one("balvora_last_resend_rows_sent", "Records the last resend run copied or found in the ERP.", double(r.sent()));
        // The rows left are written only when the journal knows them.
        if (r.leftKnown)
            e.one("balvora_last_resend_rows_left", "Records the last resend run left pending.", double(r.left()));
    }
    if (s.erp.checked) {
        // Both ERP figures depend on checked, so an unchecked ERP is absent rather than reported
        // as down.
        e.one("balvora_erp_up", "1 when the ERP database accepted a connection within its bound.", s.erp.up ? 1 : 0);
        e.one("balvora_erp_response_seconds", "How long the ERP connection took, or until it failed.", s.erp.seconds);
    }
    e.family("balvora_device_present", "1 when the device is there: the scale's and a serial printer's port, the spooler queue, the fingerprint reader.");
    // Presence is reported for three devices, but readiness below only for the scale and the
    // printer.
    e.sample(s.scale.present ? 1 : 0, {{"device", QStringLiteral("scale")}});
    e.sample(s.printer.present ? 1 : 0, {{"device", QStringLiteral("printer")}});
    e.sample(s.reader.present ? 1 : 0, {{"device", QStringLiteral("fingerprint_reader")}});
    e.family("balvora_device_ready", "1 when the device can be used now: a free port, a spooler queue that accepts and prints.");
    e.sample(s.scale.ready ? 1 : 0, {{"device", QStringLiteral("scale")}});
    e.sample(s.printer.ready ? 1 : 0, {{"device", QStringLiteral("printer")}});
    // The job count is written only for a spooler connection; a port-connected printer has no
    // queue to count.
    if (s.printer.connection == QLatin1String("spooler"))
        e.one("balvora_printer_waiting_jobs", "Jobs waiting in the label printer's spooler queue.", s.printer.waitingJobs);
    e.one("balvora_fingerprint_reader_used", "1 when operators confirm weighings by fingerprint.", s.reader.used ? 1 : 0);
    // A zero total means the disk was not measured, and then both disk figures are omitted.
    if (s.disk.totalBytes > 0) {
        e.one("balvora_disk_free_bytes", "Free space for the station's user on the station folder's file system.", double(s.disk.freeBytes));
        e.one("balvora_disk_size_bytes", "Size of the station folder's file system.", double(s.disk.totalBytes));
    }
    return e.text();
}

} // namespace balvora::statusreport
