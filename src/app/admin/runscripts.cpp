// balvora-admin run-scripts: the settings screen's "Atualizar Tabelas" for plant IT, without the
// question: the update scripts of BANCO_DADOS / Caminho_Script run against the local database and
// are archived in its "movido" folder.
#include "admin/admincommand.h"
#include "admin/stderrdialogs.h"
#include "foundation/auditlog.h"
#include "foundation/stationconfig.h"
#include "foundation/textutils.h"
#include "settings/updatescripts.h"

#include <QDir>

namespace {

// Exit codes: 2 for any argument, 1 when the script folder is missing or any script fails, 0 when
// there is nothing to run or every script ran.
int runScripts(balvora::admin::Context &c)
{
    using namespace balvora;
    if (!c.arguments.isEmpty()) {
        c.err << "run-scripts: argumento inválido \"" << c.arguments.first() << "\"; uso: run-scripts\n";
        return 2;
    }
    admin::StderrDialogs dialogs(c.err);
    AuditLog log(c.stationFolder, dialogs);
    StationConfig config(c.stationFolder, dialogs, log);
    const QString folder = config.readString(QStringLiteral("BANCO_DADOS"), QStringLiteral("Caminho_Script"), QString());
    // An empty Caminho_Script is refused here, before folderPath is asked about it, so an unset
    // key reads as a missing folder.
    if (folder.isEmpty() || !QDir(UpdateScripts::folderPath(folder)).exists()) {
        c.err << "run-scripts: a pasta de scripts \"" << folder << "\" (BANCO_DADOS / Caminho_Script em "
              << config.filePath() << ") não existe\n";
        return 1;
    }
    // With no scripts, the command succeeds without building a connection or a runner.
    if (Sem_Scripts(folder)) {
        c.out << "run-scripts: nenhum script em " << QDir::toNativeSeparators(UpdateScripts::folderPath(folder)) << '\n';
        return 0;
    }

    // The runner opens a connection of its own to the local database, as in the station.
    const ScriptDatabase local{config.readString(QStringLiteral("BANCO_DADOS"), QStringLiteral("ConnectString_Local"), QString()),
                               c.stationFolder};

    UpdateScripts scripts(dialogs);
    scripts.Lista_Scripts(folder);
    int failed = 0;
    // Each outcome is counted and reported: a failure with an empty archivedAs was neither run nor
    // moved, and any other outcome names the file it was moved to.
    for (const ScriptOutcome &o : scripts.Executa_Scripts(local, folder)) {
        if (o.failed) {
            ++failed;
            c.err << "run-scripts: " << o.name << ": falhou: " << o.reason << " (" << o.error << ")"
                  << (o.archivedAs.isEmpty() ? QStringLiteral(", não executado nem movido")
                                             : QStringLiteral(", movido para ") + QDir::toNativeSeparators(o.archivedAs))
                  << '\n';
        } else {
            c.out << o.name << " executado, movido para " << QDir::toNativeSeparators(o.archivedAs) << '\n';
        }
    }
    c.out.flush();
    // For example, three scripts with one failure still moves the other two but ends with exit 1.
    return failed == 0 ? 0 : 1;
}

const balvora::admin::Registration reg{{QStringLiteral("run-scripts"),
                                        QStringLiteral("runs the update scripts of Caminho_Script against the local database, as \"Atualizar Tabelas\" does"),
                                        runScripts}};

} // namespace
