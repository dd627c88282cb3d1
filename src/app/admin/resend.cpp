// balvora-admin resend: copies the station's pending records to the ERP database and marks them
// sent, as "Integrar Registros" on the settings screen does, for plant IT and for a timer. Safe
// beside a running station: both take the station's remote-copy lock around each copy.
#include "admin/admincommand.h"
#include "admin/stationdatabases.h"
#include "admin/stationfolderoption.h"
#include "data/dataerror.h"
#include "data/remotecopylock.h"
#include "data/tablelayout.h"
#include "foundation/settingscheck.h"
#include "settings/resendengine.h"
#include "settings/resendjournal.h"
#include "settings/resendtexts.h"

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

// The exit statuses, which the resend timer's service reads: rows left pending (the ERP could not
// be reached, stopped answering or refused a row) are the ordinary state of a station working off
// line, told apart from a run that could not start at all. 75 is EX_TEMPFAIL of sysexits.h:
// "try again later", which the timer does.
namespace ResendExit {
constexpr int NothingLeft = 0;
constexpr int Failed = 1;
constexpr int Usage = 2;
constexpr int RowsLeft = 75;
} // namespace ResendExit

QList<TableChoice> knownTables()
{
    QList<TableChoice> known;
    for (ResendTable t : ResendEngine::allTables())
        known.append({t, ResendEngine::layout(t).name});
    return known;
}

// What is pending in the local database, table by table, when the ERP is not to be reached or
// switched off: what plant IT needs to know exactly when nothing can be sent. The counts also go
// into the run's journal.
int countPending(admin::Context &c, admin::StationDatabases &station, const QList<TableChoice> &chosen,
                 const ResendFilter &filter, ResendJournal &journal)
{
    c.out << "resend: pendentes no banco de dados local, nada enviado; " << station.describe() << '\n';
    qint64 pending = 0;
    for (const TableChoice &t : chosen) {
        ResendEngine engine(station.local().database(), QSqlDatabase(), t.table);
        try {
            const qint64 rows = engine.pending(filter).rows;
            c.out << "  " << t.name << ": " << rows << " pendentes\n";
            journal.tables.append({t.name, 0, 0, rows});
            pending += rows;
        } catch (const DataError &e) {
            c.err << "  " << t.name << ": " << e.message() << '\n';
            journal.leftKnown = false;
            return ResendExit::Failed;
        }
    }
    c.out.flush();
    return pending == 0 ? ResendExit::NothingLeft : ResendExit::RowsLeft;
}

int resend(admin::Context &c)
{
    if (!admin::takeFolderOption(c, QStringLiteral("resend")))
        return 2;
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
                return ResendExit::Usage;
            }
        } else {
            c.err << "resend: argumento desconhecido \"" << arg << "\"\n";
            return ResendExit::Usage;
        }
    }
    if (chosen.isEmpty())
        chosen = knownTables();

    admin::StationDatabases station(c);
    // Batches of thousands of rows, not a screen's single row: more time per statement.
    station.remote().setStatementTimeout(ResendStatementTimeoutSeconds);
    // The station's identity chooses the rows: a value that breaks its rule sends nothing.
    SettingsCheck settings(station.config());
    const ResendFilter filter = ResendFilter::ofStation(
        [&settings](const QString &section, const QString &key) { return settings.text(section, key, QString()); });
    const bool remoteOn = settings.truth(QStringLiteral("BANCO_DADOS"), QStringLiteral("Conexao_Remota"), true);
    // How this run ends is kept for balvora-admin status and the monitoring file; a simulation
    // changes nothing and is not kept.
    ResendJournal journal;
    journal.started = QDateTime::currentDateTime();
    const auto record = [&](ResendJournal::Outcome outcome) {
        if (dryRun)
            return;
        journal.finished = QDateTime::currentDateTime();
        journal.outcome = outcome;
        journal.error = journal.error.simplified();   // drivers write several lines
        QString why;
        if (!journal.save(c.stationFolder, &why))
            c.err << "resend: o registro desta execução não foi gravado: " << why << '\n';
    };
    if (settings.refusal()) {
        journal.error = settings.refusal()->message().replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        c.err << "resend: " << journal.error << '\n';
        journal.leftKnown = false;
        record(ResendJournal::Outcome::Incomplete);
        return ResendExit::Failed;
    }
    if (!remoteOn) {
        // The plant switched the ERP off for this station: nothing is to be sent, and a timer
        // that runs this must not mark the system failed every few minutes.
        c.out << "resend: Conexao_Remota=0 em [BANCO_DADOS] de " << station.config().filePath()
              << ": a cópia para o ERP está desligada nesta estação; nada é enviado\n";
        if (!dryRun)
            return ResendExit::NothingLeft;
    }
    // The local database first: its pending rows are counted even when the ERP cannot be reached.
    if (!station.openLocal(QStringLiteral("resend"))) {
        journal.error = station.local().lastError();
        journal.leftKnown = false;
        record(ResendJournal::Outcome::Incomplete);
        return ResendExit::Failed;
    }
    if (!remoteOn)
        return countPending(c, station, chosen, filter, journal);
    if (!station.openRemote(QStringLiteral("resend"))) {
        journal.error = station.remote().lastError();
        const int status = countPending(c, station, chosen, filter, journal);
        record(ResendJournal::Outcome::ErpUnreachable);
        return status;
    }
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
        if (journal.error.isEmpty())
            journal.error = r.firstError;
        journal.tables.append({t.name, r.sent, r.onlyMarked, r.left});
        allSent = allSent && r.complete();
    }
    record(allSent ? ResendJournal::Outcome::Complete : ResendJournal::Outcome::Incomplete);
    c.err.flush();
    return allSent ? ResendExit::NothingLeft : ResendExit::RowsLeft;
}

const admin::Registration reg{{QStringLiteral("resend"),
                               QStringLiteral("[--table NAME]... [--dry-run] [--folder DIR]  sends the station's pending records to the ERP database and marks them sent "
                                              "(exit 0 when none is left or Conexao_Remota=0, 75 when rows are left, 1 when it could not run)"),
                               resend}};

} // namespace
