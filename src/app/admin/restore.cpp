// balvora-admin restore FILE: puts a backup back as the station's local SQLite database. Refused
// while the station runs; the database it replaces is kept beside it; the result is checked.
#include "admin/admincommand.h"
#include "admin/localsqlitefile.h"
#include "admin/stationfolderoption.h"
#include "admin/stderrdialogs.h"
#include "data/remotecopylock.h"
#include "foundation/auditlog.h"
#include "foundation/singleinstance.h"
#include "foundation/stationconfig.h"
#include "operations/stationbackup.h"

#include <QFileInfo>

namespace {

using namespace balvora;

constexpr int ResendWaitMs = 60000;

int restore(admin::Context &c)
{
    if (!admin::takeFolderOption(c, QStringLiteral("restore")))
        return 2;
    if (c.arguments.size() != 1 || c.arguments.first().startsWith(u'-')) {
        c.err << "restore: uso: restore ARQUIVO [--folder PASTA_DA_ESTACAO]\n";
        return 2;
    }
    const QString backup = QFileInfo(c.arguments.first()).absoluteFilePath();

    admin::StderrDialogs dialogs(c.err);
    AuditLog log(c.stationFolder, dialogs);
    StationConfig config(c.stationFolder, dialogs, log);
    const std::optional<QString> database = admin::localSqliteFile(c, config, QStringLiteral("restore"));
    if (!database)
        return 1;
    // The station's own single-copy lock: while this holds it the station cannot start either.
    SingleInstance station;
    if (!station.tryAcquire()) {
        const qint64 pid = SingleInstance::runningProcess();
        c.err << "restore: a estação está em execução" << (pid ? QStringLiteral(" (PID %1)").arg(pid) : QString())
              << "; feche-a (ou: systemctl stop balvora-kiosk) e tente novamente. Nada foi alterado.\n";
        return 1;
    }
    // A resend run from the timer finishes its batch first.
    RemoteCopyLock resend(c.stationFolder);
    if (!resend.acquire(ResendWaitMs)) {
        c.err << "restore: um reenvio ao ERP está em andamento (" << resend.path() << "); tente novamente. Nada foi alterado.\n";
        return 1;
    }
    const StationBackup::Restored r = StationBackup::restore(backup, *database, QDateTime::currentDateTime());
    if (!r.kept.isEmpty())
        c.out << "restore: o banco substituído foi guardado em " << r.kept << '\n';
    if (!r.ok) {
        c.err << "restore: " << r.error << '\n';
        return 1;
    }
    c.out << "restore: " << *database << " restaurado de " << backup << " (íntegro: quick_check ok)\n";
    return 0;
}

const admin::Registration reg{{QStringLiteral("restore"),
                               QStringLiteral("FILE [--folder DIR]  puts a backup back as the local SQLite database (refused while the station runs; the replaced one is kept beside it)"),
                               restore}};

} // namespace
