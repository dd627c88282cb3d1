#pragma once

#include "foundation/clock.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace balvora {

class Connection;
class Dialogs;

// The local database as the station's own connection reaches it: its connection text
// (BANCO_DADOS / ConnectString_Local) and the station folder that anchors a relative SQLite file.
struct ScriptDatabase
{
    QString connectionText;
    QString stationFolder;
};

// What happened to one script of a run.
struct ScriptOutcome
{
    QString name;          // file name in the script folder
    QString archivedAs;    // full path in the archive folder; empty when the script was not moved
    bool ran = false;      // the script was sent to the database
    bool failed = false;   // not moved, not read, refused, stopped, or it left a transaction open
    QString reason;        // why it failed, in the operator's words
    QString error;         // why, for the log and the command line (never a password)
};

// The database update scripts: "*.sql" files dropped into the script folder (BANCO_DADOS /
// Caminho_Script) are run once each against the local database and kept in its sub-folder
// "movido" under a time-stamped name.
//
// A script is moved into the archive before it runs and run from there: a script that cannot be
// archived (a full disk, no right to create the folder) is reported and left where it is, never
// run, so no script can run twice. The time stamp is yyyyMMdd_HHmmss, valid in file names on
// every platform, with a counter when two moves fall in the same second. A script that failed
// keeps "_falhou" at the end of its archived name, so that nobody takes it for one that ran.
//
// The scripts run on a connection of their own, opened for the run and closed after it: a script
// that leaves a transaction open (a failure after its own BEGIN, a BEGIN without COMMIT) must not
// take the station's weighings into a transaction that is never committed. What a script leaves
// open is rolled back and the script counts as failed.
//
// A script is a regular file of at most MaxScriptBytes without NUL characters (a FIFO or a link
// to a device would hang the run, a huge file would exhaust the terminal's memory, and a NUL
// would silently cut the text); one that runs past the time limit is stopped and counts as failed.
class UpdateScripts
{
public:
    static constexpr qint64 MaxScriptBytes = 32 * 1024 * 1024;
    // Generous for a schema change or a data migration on a station's tables; the screen is
    // blocked meanwhile, so a script that never ends must not block it for ever.
    static constexpr std::chrono::minutes DefaultTimeLimit{15};

    explicit UpdateScripts(Dialogs &dialogs, Clock clock = systemClock());

    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

    // The folder as the runner uses it: the configured text, which the station's screens take as
    // a folder whether or not it ends with a separator.
    static QString folderPath(const QString &folder);
    static QString archiveFolder(const QString &folder);
    static QString failureText() { return QStringLiteral("Falha na operação."); }
    static QString failedSuffix() { return QStringLiteral("_falhou"); }

    // Replaces the script list with the folder's "*.sql" files (hidden and system files count,
    // sub-folders do not), by name so that numbered scripts run in their order.
    void Lista_Scripts(const QString &folder);
    const QStringList &scripts() const { return m_scripts; }

    // Archives and runs every listed script, first to last, on a new connection to the local
    // database (the station's own connection is left untouched). A failing script shows
    // "Falha na operação." with its name and why, once, and the next one still runs; a script
    // that cannot be archived is told to the operator and not run. When the connection cannot be
    // opened, that is told once and the scripts not yet run stay in the folder for the next update.
    QList<ScriptOutcome> Executa_Scripts(const ScriptDatabase &local, const QString &folder);

private:
    ScriptOutcome runOne(Connection &connection, const QString &folder, const QString &name);
    bool archive(ScriptOutcome &outcome, const QString &folder);
    std::optional<QString> readScript(ScriptOutcome &outcome) const;
    void runText(ScriptOutcome &outcome, Connection &connection, const QString &text) const;
    void keepAsFailed(ScriptOutcome &outcome) const;
    QString archivedName(const QString &folder, const QString &name) const;

    Dialogs &m_dialogs;
    Clock m_clock;
    QStringList m_scripts;
    std::chrono::milliseconds m_timeLimit = DefaultTimeLimit;
};

// Reads a script file as text: a byte-order mark selects UTF-8 or UTF-16; otherwise UTF-8 when
// the bytes are valid UTF-8 and Windows-1252 (the terminals' code page) when not.
QString scriptText(const QByteArray &bytes);

} // namespace balvora
