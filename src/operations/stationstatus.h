#pragma once

#include "foundation/configrule.h"
#include "settings/resendjournal.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace balvora {

// What plant IT needs to know about one terminal, gathered without disturbing the station that
// may be running beside it (see StationStatus::collect): every figure of `balvora-admin status`,
// of its JSON document and of the monitoring file, which are three renderings of this one record.
struct StationStatus
{
    enum class Severity { Ok, Skipped, Warning, Fault };

    // One thing found wrong (or worth saying), for the person reading the report.
    struct Finding
    {
        Severity severity = Severity::Ok;
        QString area;   // "configuration", "local_database", "pending", "last_resend", "erp", "scale", "printer", "fingerprint_reader", "disk"
        QString text;   // Portuguese, as plant IT reads it
    };

    struct LocalDatabase
    {
        QString engine;        // "SQLite", "PostgreSQL", "SQL Server"
        QString description;   // which database, never its password
        QString file;          // SQLite only
        bool opened = false;
        QString error;
        std::optional<bool> integrityOk;   // SQLite only: PRAGMA quick_check
        QStringList integrityProblems;
        qint64 sizeBytes = -1;             // SQLite only: the file and its -wal
        int schemaVersion = -1;            // SQLite only: PRAGMA user_version
        int schemaExpected = 0;
    };

    struct PendingTable
    {
        QString table;
        qint64 rows = 0;
        QDateTime oldest;                  // invalid when nothing is pending
        qint64 oldestAgeSeconds = 0;
        QString error;                     // the table could not be read
    };

    struct Erp
    {
        bool checked = false;              // false with Conexao_Remota off
        bool up = false;
        double seconds = 0;                // how long the connection took, or until it failed
        int boundSeconds = 0;
        QString description;
        QString error;
    };

    struct Port
    {
        QString connection;                // "serial" or "spooler"
        QString name;                      // the port's device, or the spooler's queue
        bool present = false;
        bool free = false;                 // serial: nobody holds it
        QString queueState;                // spooler: "idle", "processing", "stopped"
        bool accepting = false;            // spooler
        int waitingJobs = 0;               // spooler
        bool ready = false;                // a label (or a reading) can go through now
        QString problem;
    };

    struct Reader
    {
        bool used = false;                 // BALANCA/Impressao_Digital 0: operators confirm by finger
        bool present = false;
        QString description;
        QString problem;
    };

    struct Disk
    {
        QString path;
        qint64 freeBytes = -1;
        qint64 totalBytes = -1;
        int warnBelowPercent = 0;
        double freePercent() const { return totalBytes > 0 ? 100.0 * double(freeBytes) / double(totalBytes) : 0; }
    };

    QDateTime checkedAt;
    QString version;
    QString folder;
    QString filial;
    QString idMaquina;
    qint64 stationPid = 0;                 // the running station, 0 when it does not run

    QString configFile;
    bool configPresent = false;
    QList<ConfigRefusal> configInvalid;
    QStringList configMissing;

    LocalDatabase local;
    qint64 pendingWarnSeconds = 0;
    QList<PendingTable> pending;

    std::optional<ResendJournal> lastResend;
    QString lastResendError;               // the record of the last run could not be read

    Erp erp;
    Port scale;
    Port printer;
    Reader reader;
    Disk disk;

    QList<Finding> findings;

    Severity overall() const;
    // 0 all well, 1 warnings, 2 faults: the exit status of `balvora-admin status`.
    int exitCode() const;

    static QString severityName(Severity severity);   // "ok", "skipped", "warning", "fault"

    // Looks at the station in `folder` as it is at `now`: the configuration file, the local
    // database (read-only), the record of the last resend, the ERP (a connection within its login
    // bound, unless Conexao_Remota is 0), the scale and printer ports, the spooler queue, the
    // fingerprint reader and the disk. Opens no port for longer than a glance and takes no lock
    // the station takes.
    static StationStatus collect(const QString &folder, const QDateTime &now);
};

} // namespace balvora
