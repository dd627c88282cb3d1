// balvora-admin resend: copies the station's pending records to the ERP database and marks them
// sent, as "Integrar Registros" on the settings screen does, for plant IT and for a timer. Safe
// beside a running station: both take the station's remote-copy lock around each copy.
#include "app/admin/admincommand.h"
#include "app/admin/stationdatabases.h"
#include "data/remotecopylock.h"
#include "data/tablelayout.h"
#include "settings/resendengine.h"
#include "settings/resendtexts.h"
#include "shell/settingscheck.h"

#include <QDateTime>

#include <cstdio>
#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

using namespace balvora;

constexpr int ResendStatementTimeoutSeconds = 60;

struct TableChoice
{
    ResendTable table;
    QString name;
};

QList<TableChoice> knownTables()
{
    QList<TableChoice> known;
    for (ResendTable t : ResendEngine::allTables())
        known.append({t, ResendEngine::layout(t).name});
    return known;
}

int resend(admin::Context &c)
{
    QList<TableChoice> chosen;
    bool dryRun = false;
    for (qsizetype i = 0; i < c.arguments.size(); ++i) {
        const QString &arg = c.arguments[i];
        if (arg == QLatin1String("--dry-run")) {
            dryRun = true;
        } else if (arg == QLatin1String("--table") && i + 1 < c.arguments.size()) {
            const QString name = c.arguments[++i];
            bool found = false;
            for (const TableChoice &t : knownTables()) {
                if (t.name.compare(name, Qt::CaseInsensitive) == 0) {
                    chosen.append(t);
                    found = true;
                }
            }
            if (!found) {
                QStringList names;
                for (const TableChoice &t : knownTables())
                    names.append(t.name);
                c.err << "resend: \"" << name << "\" não é uma tabela reenviada (" << names.join(QStringLiteral(", ")) << ")\n";
                return 2;
            }
        } else {
            c.err << "resend: argumento desconhecido \"" << arg << "\"\n";
            return 2;
        }
    }
    if (chosen.isEmpty())
        chosen = knownTables();

    admin::StationDatabases station(c);
    // Batches of thousands of rows, not a screen's single row: more time per statement.
    station.remote().setStatementTimeout(ResendStatementTimeoutSeconds);
    // The station's identity chooses the rows: a value that breaks its rule sends nothing.
    SettingsCheck settings(station.config());
    const QString section = QStringLiteral("MAQUINA");
    ResendFilter filter;
    filter.filial = settings.text(section, QStringLiteral("FILIAL"), QString());
    filter.idMaquina = settings.text(section, QStringLiteral("ID_MAQUINA"), QString());
    filter.centro1 = settings.text(section, QStringLiteral("CENTRO_CUSTO1"), QString());
    filter.centro2 = settings.text(section, QStringLiteral("CENTRO_CUSTO2"), QString());
    filter.centro3 = settings.text(section, QStringLiteral("CENTRO_CUSTO3"), QString());
    if (settings.refusal()) {
        c.err << "resend: " << settings.refusal()->message().replace(QStringLiteral("\r\n"), QStringLiteral(" ")) << '\n';
        return 1;
    }
    if (!station.open(QStringLiteral("resend")))
        return 1;
    c.out << "resend: " << (dryRun ? "simulação, nada é gravado; " : "") << station.describe() << '\n';
    c.out.flush();

    RemoteCopyLock lock(c.stationFolder);
    const bool terminal = isatty(fileno(stdout));
    const QDateTime runTime = QDateTime::currentDateTime();
    bool allSent = true;
    for (const TableChoice &t : std::as_const(chosen)) {
        ResendEngine engine(station.local().database(), station.remote().database(), t.table);
        engine.setLock(&lock);
        const auto progress = [&](qint64 done, qint64 total) {
            if (!terminal)
                return;
            c.out << "\r  " << t.name << ": " << done << '/' << total;
            c.out.flush();
        };
        const ResendReport r = engine.run(filter, runTime, progress, dryRun);
        if (terminal)
            c.out << '\n';
        c.out << "  " << t.name << ": " << r.listed << " pendentes, " << r.sent << (dryRun ? " a enviar, " : " enviadas, ")
              << r.onlyMarked << (dryRun ? " só a marcar" : " só marcadas (já estavam no ERP)") << ", " << r.left
              << " restantes\n";
        c.out.flush();
        for (const ResendProblem &p : r.problems)
            c.out << "  " << t.name << ": " << resendtexts::problem(p) << '\n';
        c.out.flush();
        if (r.stopped || (r.problems.isEmpty() && !r.firstError.isEmpty()))
            c.err << "  " << t.name << ": primeiro erro: " << r.firstError << '\n';
        allSent = allSent && r.complete();
    }
    c.err.flush();
    return allSent ? 0 : 1;
}

const admin::Registration reg{{QStringLiteral("resend"),
                               QStringLiteral("[--table NAME]... [--dry-run]  sends the station's pending records to the ERP database and marks them sent (exit 0 only when none is left)"),
                               resend}};

} // namespace
