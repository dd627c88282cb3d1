// balvora-demo-plant --erp FILE [--local FILE] [--date YYYY-MM-DD]
//
// Builds a demo ERP database (SQLite) for a plastic-packaging plant, branch "01", with production
// orders planned around the run date; with --local it also prepares a station's local database:
// schema, operators, and the local copies of the ERP views refreshed from the demo ERP by the same
// code as "balvora-admin sync-erp".
#include "demoplant.h"

#include "data/connection.h"
#include "data/dataerror.h"
#include "data/erpsync.h"
#include "data/localschema.h"
#include "data/sqlexec.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

using namespace balvora;

namespace {

// Writes the message to standard error after the tool's name and returns exit status 1, so each
// error path in main can end with `return fail(...)`.
int fail(QTextStream &err, const QString &message)
{
    err << "balvora-demo-plant: " << message << '\n';
    return 1;
}

// The file is made absolute against the process's current directory, so both the check of an
// existing file and the later reopen name the same database.
QString sqliteText(const QString &file)
{
    return QStringLiteral("Provider Name=SQLite;Data Source=%1").arg(QFileInfo(file).absoluteFilePath());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fills a demo ERP database and, optionally, a station's local database."));
    parser.addHelpOption();
    const QCommandLineOption erpOption(QStringLiteral("erp"), QStringLiteral("SQLite file of the demo ERP (made anew)."), QStringLiteral("file"));
    const QCommandLineOption localOption(QStringLiteral("local"), QStringLiteral("SQLite file of the station's local database."), QStringLiteral("file"));
    const QCommandLineOption dateOption(QStringLiteral("date"), QStringLiteral("Run date the orders are planned around (default today)."),
                                        QStringLiteral("YYYY-MM-DD"));
    parser.addOptions({erpOption, localOption, dateOption});
    parser.process(app);
    if (!parser.isSet(erpOption))
        return fail(err, QStringLiteral("--erp FILE is required"));
    QDate runDate = QDate::currentDate();
    if (parser.isSet(dateOption)) {
        // Text not in YYYY-MM-DD form gives an invalid date, and the tool stops with status 1
        // before any file is opened or removed.
        runDate = QDate::fromString(parser.value(dateOption), Qt::ISODate);
        if (!runDate.isValid())
            return fail(err, QStringLiteral("--date wants YYYY-MM-DD, not \"%1\"").arg(parser.value(dateOption)));
    }
    const QString erpFile = parser.value(erpOption);

    // A DataError thrown by any data call (schema, fill, runSql, fillOperators) is caught below
    // and ends the run with status 1. The inner block ends the first `erp` object's lifetime
    // before the --local part makes its own connections.
    try {
        {
            // Only a database this tool made is replaced.
            Connection erp(QStringLiteral("demo ERP"), QDir::currentPath());
            // An existing file is opened only to ask isDemo. It is closed before any removal, and
            // a file without the demo mark is refused and left untouched.
            if (QFile::exists(erpFile)) {
                erp.setConnectionText(sqliteText(erpFile));
                if (!erp.open())
                    return fail(err, erp.lastError());
                const bool ours = demo::isDemo(erp.database());
                erp.close();
                if (!ours)
                    return fail(err, QStringLiteral("%1 exists and was not made by this tool; it is left alone").arg(erpFile));
                // Removes the database and SQLite's WAL and shared-memory side files, so nothing
                // left from the old database is applied to the new one.
                for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                    QFile::remove(erpFile + suffix);
            }
            // The path no longer exists at this point (or never did), so opening it gives an empty
            // SQLite database.
            erp.setConnectionText(sqliteText(erpFile));
            if (!erp.open())
                return fail(err, erp.lastError());
            QSqlDatabase db = erp.database();
            demo::createErpSchema(db);
            // The mark is written before the fill's transaction, so a fill that throws still
            // leaves a file that isDemo recognises, and a rerun may replace it.
            demo::markAsDemo(db);
            if (!db.transaction())
                return fail(err, QStringLiteral("cannot write %1").arg(erpFile));
            // The whole fill runs in one transaction. If it fails or throws, nothing of it is
            // committed. The returned counts only feed the summary below, which does not print the
            // operators count.
            const demo::PlantSummary sum = demo::fillErp(db, runDate);
            if (!db.commit())
                return fail(err, QStringLiteral("cannot write %1").arg(erpFile));
            out << "ERP de demonstração: " << QFileInfo(erpFile).absoluteFilePath() << '\n'
                << "  filial 01, data " << runDate.toString(QStringLiteral("dd/MM/yyyy")) << ": " << sum.costCentres << " centros de custo, "
                << sum.products << " produtos, " << sum.orders << " ordens (" << sum.openOrders << " em aberto hoje), " << sum.resources
                << " recursos, " << sum.tareItems << " itens de tara\n";
        }
        // The ERP file is opened again under its own connection name, next to the local database,
        // for the operator check and the view refresh.
        if (parser.isSet(localOption)) {
            Connection erp(QStringLiteral("UniConnection_Remoto"), QDir::currentPath());
            erp.setConnectionText(sqliteText(erpFile));
            Connection local(QStringLiteral("UniConnection_Local"), QDir::currentPath());
            local.setConnectionText(sqliteText(parser.value(localOption)));
            if (!erp.open())
                return fail(err, erp.lastError());
            if (!local.open())
                return fail(err, local.lastError());
            QSqlDatabase localDb = local.database();
            QString error;
            if (!LocalSchema::ensure(localDb, &error))
                return fail(err, error);
            QSqlQuery count = runSql(localDb, QStringLiteral("select count(*) from usuario"), QStringLiteral("counting operators"));
            count.next();
            // Operators are added only to an empty usuario table, so a rerun against an existing
            // local database keeps the operators already there.
            if (count.value(0).toInt() == 0) {
                const int n = demo::fillOperators(localDb, QDateTime::currentDateTime());
                out << "Banco local: " << QFileInfo(parser.value(localOption)).absoluteFilePath() << ", " << n << " operadores ativos\n";
            } else {
                out << "Banco local: " << QFileInfo(parser.value(localOption)).absoluteFilePath() << ", operadores mantidos\n";
            }
            ErpSync sync(erp.database(), localDb);
            const QList<ErpSync::ViewResult> results = sync.refresh();
            // The first view that failed to refresh stops the tool with that view's error. On
            // success, results.size() is the number of views refreshed.
            for (const ErpSync::ViewResult &r : results)
                if (!r.ok)
                    return fail(err, r.error);
            out << "  cópias locais das " << results.size() << " visões do ERP atualizadas\n";
        }
    } catch (const DataError &e) {
        return fail(err, e.message());
    }
    return 0;
}
