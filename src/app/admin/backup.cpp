// balvora-admin backup: a consistent copy of the station's local SQLite database, taken while the
// station records (SQLite's online backup API), checked, named by station and moment; the last
// BACKUP/Copias_Mantidas copies of the station are kept.
#include "admin/admincommand.h"
#include "admin/localsqlitefile.h"
#include "admin/stationfolderoption.h"
#include "admin/stderrdialogs.h"
#include "foundation/auditlog.h"
#include "foundation/settingscheck.h"
#include "foundation/stationconfig.h"
#include "operations/stationbackup.h"

namespace {

using namespace balvora;

int backup(admin::Context &c)
{
    // Handled before the argument check below; a false return ends the command with usage status
    // 2.
    if (!admin::takeFolderOption(c, QStringLiteral("backup")))
        return 2;
    // At most one positional argument, the target folder; one starting with '-' is an unknown
    // option, never taken as a folder name.
    if (c.arguments.size() > 1 || (!c.arguments.isEmpty() && c.arguments.first().startsWith(u'-'))) {
        c.err << "backup: uso: backup [PASTA] [--folder PASTA_DA_ESTACAO]\n";
        return 2;
    }
    // With no folder given, the copy goes into the station folder itself.
    const QString folder = c.arguments.isEmpty() ? c.stationFolder : c.arguments.first();

    admin::StderrDialogs dialogs(c.err);
    AuditLog log(c.stationFolder, dialogs);
    StationConfig config(c.stationFolder, dialogs, log);
    SettingsCheck settings(config);
    const QString filial = settings.text(QStringLiteral("MAQUINA"), QStringLiteral("FILIAL"), QString());
    const QString idMaquina = settings.text(QStringLiteral("MAQUINA"), QStringLiteral("ID_MAQUINA"), QString());
    const QString keepSection = QStringLiteral("BACKUP");
    const QString keepKey = QStringLiteral("Copias_Mantidas");
    // A key the station never writes: missing, it counts as its default.
    const int keep = settings.integer(keepSection, keepKey, StationConfig::known(keepSection, keepKey)->value.toInt());
    // A value among the three read above that breaks its rule stops the run before the database is
    // opened; the refusal's CRLF breaks become spaces so it stays one error line.
    if (settings.refusal()) {
        c.err << "backup: " << settings.refusal()->message().replace(QStringLiteral("\r\n"), QStringLiteral(" ")) << '\n';
        return 1;
    }
    const std::optional<QString> database = admin::localSqliteFile(c, config, QStringLiteral("backup"));
    if (!database)
        return 1;
    // The station's filial and ID_MAQUINA name the copy, and keep bounds how many copies of this
    // station remain.
    const StationBackup::Taken t = StationBackup::take(*database, folder, filial, idMaquina, keep, QDateTime::currentDateTime());
    if (!t.ok) {
        c.err << "backup: " << t.error << '\n';
        return 1;
    }
    c.out << "backup: " << t.file << " (íntegra: quick_check ok)\n";
    // The older copies take deleted to stay within keep, one line each.
    for (const QString &removed : t.removed)
        c.out << "backup: removida a cópia antiga " << removed << '\n';
    return 0;
}

// Built during static initialisation, it appends this command to the list main searches by name.
const admin::Registration reg{{QStringLiteral("backup"),
                               QStringLiteral("[DIR] [--folder DIR]  a consistent copy of the local SQLite database into DIR, safe while the station runs; keeps the last BACKUP/Copias_Mantidas"),
                               backup}};

} // namespace
