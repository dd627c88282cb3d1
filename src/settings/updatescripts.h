#pragma once

#include "shell/clock.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace balvora {

class Dialogs;

// What happened to one script of a run.
struct ScriptOutcome
{
    QString name;          // file name in the script folder
    QString archivedAs;    // full path in the archive folder; empty when the move failed
    bool ran = false;      // the script was sent to the database
    bool failed = false;   // the move failed, the file could not be read or the database refused it
    QString error;         // why, for the log and the command line (never a password)
};

// The database update scripts: "*.sql" files dropped into the script folder (BANCO_DADOS /
// Caminho_Script) are run once each against the local database and kept in its sub-folder
// "movido" under a time-stamped name.
//
// A script is moved into the archive before it runs and run from there: a script that cannot be
// archived (a full disk, no right to create the folder) is reported and left where it is, never
// run, so no script can run twice. The time stamp is yyyyMMdd_HHmmss, valid in file names on
// every platform, with a counter when two moves fall in the same second.
class UpdateScripts
{
public:
    explicit UpdateScripts(Dialogs &dialogs, Clock clock = systemClock());

    // The folder as the runner uses it: the configured text, which the station's screens take as
    // a folder whether or not it ends with a separator.
    static QString folderPath(const QString &folder);
    static QString archiveFolder(const QString &folder);
    static QString failureText() { return QStringLiteral("Falha na operação."); }

    // Replaces the script list with the folder's "*.sql" files (hidden and system files count,
    // sub-folders do not), by name so that numbered scripts run in their order.
    void Lista_Scripts(const QString &folder);
    const QStringList &scripts() const { return m_scripts; }

    // Archives and runs every listed script, first to last. A failing script shows
    // "Falha na operação." once and the next one still runs; a script that cannot be archived is
    // told to the operator and not run.
    QList<ScriptOutcome> Executa_Scripts(const QSqlDatabase &db, const QString &folder);

private:
    ScriptOutcome runOne(const QSqlDatabase &db, const QString &folder, const QString &name);
    QString archivedName(const QString &folder, const QString &name) const;

    Dialogs &m_dialogs;
    Clock m_clock;
    QStringList m_scripts;
};

// Reads a script file as text: a byte-order mark selects UTF-8 or UTF-16; otherwise UTF-8 when
// the bytes are valid UTF-8 and Windows-1252 (the terminals' code page) when not.
QString scriptText(const QByteArray &bytes);

} // namespace balvora
