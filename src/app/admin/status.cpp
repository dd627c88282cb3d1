// balvora-admin status: the terminal's health for plant IT (configuration, local database, pending
// records, last resend, ERP, scale, printer, fingerprint reader, disk), as a page, as one JSON
// document (--json) or as the monitoring file for node_exporter (--textfile PATH). Only looks: it
// writes nothing the station reads and holds no port or lock the station takes.
#include "admin/admincommand.h"
#include "admin/stationfolderoption.h"
#include "operations/stationstatus.h"
#include "operations/statusreport.h"

#include <QFile>
#include <QSaveFile>

namespace {

using namespace balvora;

// Written beside the target and renamed over it: node_exporter never reads half a file.
bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    // Readable by the collector, whoever it runs as.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}

int status(admin::Context &c)
{
    if (!admin::takeFolderOption(c, QStringLiteral("status")))
        return 2;
    bool json = false;
    QString textfile;
    for (qsizetype i = 0; i < c.arguments.size(); ++i) {
        const QString &arg = c.arguments[i];
        if (arg == QLatin1String("--json")) {
            json = true;
        } else if (arg == QLatin1String("--textfile") && i + 1 < c.arguments.size()) {
            textfile = c.arguments[++i];
        } else if (arg.startsWith(QLatin1String("--textfile="))) {
            textfile = arg.mid(11);
        } else {
            c.err << "status: argumento desconhecido \"" << arg << "\"\n";
            return 2;
        }
    }
    const StationStatus s = StationStatus::collect(c.stationFolder, QDateTime::currentDateTime());
    if (!textfile.isEmpty()) {
        QString error;
        if (!writeAtomically(textfile, statusreport::metrics(s), &error)) {
            c.err << "status: arquivo de monitoramento não gravado: " << error << '\n';
            return 2;
        }
    }
    if (json) {
        c.out.flush();
        c.out << QString::fromUtf8(statusreport::json(s));
    } else if (textfile.isEmpty()) {
        c.out << statusreport::text(s);
    }
    return s.exitCode();
}

const admin::Registration reg{{QStringLiteral("status"),
                               QStringLiteral("[--json] [--textfile PATH] [--folder DIR]  the station's health for plant IT; exit 0 all well, 1 warnings, 2 faults"),
                               status}};

} // namespace
