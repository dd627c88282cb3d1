// Rate of the resend: pending production rows of an SQLite local table copied to a PostgreSQL ERP
// table and marked, by the engine in this process and by the `balvora-admin resend` command run
// from a station folder, against two references measured in the same run on the same rows:
// PostgreSQL's own COPY of them (the fastest way in), and the row-by-row copy of the settings
// screen's original algorithm (one lookup, one insert and one local update per row) on a part of
// them.
//   bench_resend [--rows N] [--repeat K]     (defaults: 100000 rows; K row-by-row rows = N / 20)
// The ERP is the PostgreSQL test server (BALVORA_TEST_PG_HOST/PORT, as exported by
// tools/test-services); a scratch database is created there and dropped at the end.
#include "data/connection.h"
#include "data/localschema.h"
#include "data/pesagemtable.h"
#include "data/schemasql.h"
#include "data/sqlexec.h"
#include "data/tablelayout.h"
#include "settings/resendengine.h"

#include "benchoptions.h"
#include "benchpostgres.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

using namespace balvora;

namespace {

// Builds one pending production row from the table's own column list. Each column gets a value by
// its kind, and n is the column's 1-based position, so an integer column in third place gets 3 and
// a float column in fifth place gets 5.125. Identity columns get no value. The fixed fields after
// the loop then overwrite whatever the loop put in those columns.
QVariantHash pendingRow(qint64 i)
{
    QVariantHash row;
    int n = 0;
    for (const Column &c : tables::pesagemOrv().columns) {
        ++n;
        switch (c.kind) {
        case ColumnKind::Identity: break;
        case ColumnKind::Integer: row.insert(c.name, n); break;
        case ColumnKind::Float: row.insert(c.name, n + 0.125); break;
        case ColumnKind::DateTime: row.insert(c.name, QDateTime(QDate(2026, 12, 12), QTime(22, 10))); break;
        case ColumnKind::Flag: row.insert(c.name, 1); break;
        // Text is cut to the column's width, or to 40 characters when the width is zero or less,
        // so the value fits the column.
        default: row.insert(c.name, QStringLiteral("SACO RÁFIA 60X90").left(c.width > 0 ? c.width : 40)); break;
        }
    }
    // Each i gives a distinct label, which the row-by-row copy later uses to look rows up in the
    // ERP.
    row.insert(QStringLiteral("ETIQUETA_ORV"), labelNumber(QStringLiteral("ZQ"), i));
    // These carry the same branch, machine and cost-centre values as the ResendFilter built in
    // main and as the ini written for the command.
    row.insert(QStringLiteral("FILIAL"), QStringLiteral("01"));
    row.insert(QStringLiteral("ID_MAQUINA"), QStringLiteral("ZQ"));
    row.insert(QStringLiteral("CCUSTO"), QStringLiteral("3101"));
    row.insert(QStringLiteral("DTAPONT"), QStringLiteral("20261212"));
    row.insert(QStringLiteral("HORAINI"), QStringLiteral("22:10"));
    // Zero is the status the row-by-row copy selects as pending.
    row.insert(QStringLiteral("STATUS_BD"), 0);
    return row;
}

// Runs one statement and ends the whole process with the statement and the driver's error if it
// fails, so no timing is taken on a half-prepared table.
void exec(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

// Inserts rows 1 to rows inside a single transaction, so SQLite does not commit each insert on its
// own. The copy d exists because transaction() and commit() cannot be called on the const
// reference.
void fillLocal(const QSqlDatabase &db, qint64 rows)
{
    QSqlDatabase d = db;
    d.transaction();
    PesagemTable table(db);
    for (qint64 i = 1; i <= rows; ++i)
        table.insert(pendingRow(i));
    d.commit();
}

// Seconds since the timer's last start() or restart().
double seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // A repeat of zero here means "derive the row-by-row count below".
    const BenchOptions options = BenchOptions::parse(app.arguments(), 100000, 0);
    const qint64 rows = options.rows;
    // The row-by-row count is --repeat when it is given, otherwise rows/20 with a floor of 100.
    // For example, 100000 rows give 5000, and 1000 rows give 50, which is raised to 100.
    const qint64 rowByRowRows = options.repeat > 0 ? options.repeat : std::max<qint64>(rows / 20, 100);
    BenchPostgres scratch(QStringLiteral("bench_resend"));
    if (!scratch.create(out))
        return 1;
    const QString database = scratch.name();
    // The folder holds station.db, the ini and the copied command. The inner block destroys both
    // Connection objects before dir is destroyed and its folder removed.
    QTemporaryDir dir;
    {
        Connection erp(QStringLiteral("erp"), dir.path());
        erp.setConnectionText(scratch.text());
        if (!erp.open())
            qFatal("%s", qPrintable(erp.lastError()));

        Connection local(QStringLiteral("local"), dir.path());
        // The ini written below uses the same Data Source text, so the command started from this
        // folder is given the same local database.
        local.setConnectionText(QStringLiteral("Provider Name=SQLite;Data Source=station.db"));
        if (!local.open())
            qFatal("%s", qPrintable(local.lastError()));
        QSqlDatabase localDb = local.database();
        QString error;
        if (!LocalSchema::ensure(localDb, &error))
            qFatal("%s", qPrintable(error));
        out << "filling " << rows << " pending rows locally…\n";
        out.flush();
        fillLocal(localDb, rows);
        const ResendFilter filter{QStringLiteral("01"), QStringLiteral("ZQ"), QStringLiteral("3101"), QString(), QString()};

        // The resend as balvora-admin runs it.
        QElapsedTimer t;
        t.start();
        // The engine's construction is inside the timed span, together with its run.
        ResendEngine engine(localDb, erp.database(), ResendTable::Producao);
        const ResendReport report = engine.run(filter, QDateTime::currentDateTime());
        const double engineSeconds = seconds(t);
        // The timing only counts if every filled row was sent. Otherwise the run stops with the
        // count and the first error.
        if (!report.complete() || report.sent != rows)
            qFatal("the resend did not complete: %lld sent, %s", report.sent, qPrintable(report.firstError));

        // The same rows again, sent by the command from a station folder as a timer runs it.
        exec(erp.database(), QStringLiteral("TRUNCATE pesagem_orv"));
        exec(localDb, QStringLiteral("update pesagem_orv set STATUS_BD = 0, ULTATUAL = NULL"));
        // BALVORA_ADMIN is a path fixed at build time. The binary is copied beside the ini and
        // station.db.
        const QString admin = dir.filePath(QStringLiteral("balvora-admin"));
        if (!QFile::copy(QStringLiteral(BALVORA_ADMIN), admin))
            qFatal("cannot copy %s into %s", BALVORA_ADMIN, qPrintable(dir.path()));
        {
            QFile ini(dir.filePath(QStringLiteral("BalvoraConfig.ini")));
            if (!ini.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(ini.fileName()));
            // The ini uses CRLF line ends. Its MAQUINA section repeats the filter's values and
            // leaves the second and third cost centres empty.
            ini.write(QStringLiteral("[BANCO_DADOS]\r\nConnectString_Remoto=%1\r\n"
                                     "ConnectString_Local=Provider Name=SQLite;Data Source=station.db\r\n"
                                     "[MAQUINA]\r\nFILIAL=01\r\nID_MAQUINA=ZQ\r\nCENTRO_CUSTO1=3101\r\nCENTRO_CUSTO2=\r\nCENTRO_CUSTO3=\r\n")
                          .arg(scratch.text())
                          .toUtf8());
        }
        t.restart();
        QProcess command;
        // The command's errors stay visible while its normal output is thrown away, so it does not
        // mix with the result table.
        command.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        command.setStandardOutputFile(QProcess::nullDevice());
        command.start(admin, {QStringLiteral("resend"), QStringLiteral("--table"), QStringLiteral("pesagem_orv")});
        // The command gets at most 600000 ms, which is ten minutes. A timeout, a crash or a
        // nonzero exit ends the run.
        if (!command.waitForFinished(600000) || command.exitStatus() != QProcess::NormalExit || command.exitCode() != 0)
            qFatal("balvora-admin resend did not complete (exit %d)", command.exitCode());
        // This time includes starting the process and its own connections, not only the copy.
        const double commandSeconds = seconds(t);

        // PostgreSQL's COPY of the same rows, from a file the server reads.
        const QString columns = ResendEngine::copyColumns(ResendTable::Producao).join(u',');
        // COPY TO and COPY FROM with a file name are done by the PostgreSQL server itself, so this
        // path must be one the server can write and read.
        const QString csv = QDir::temp().filePath(QStringLiteral("%1.csv").arg(database));
        // Exports only the columns the engine copies, taken from the rows the command just sent,
        // so the reference loads the same data. The truncate happens before the timer restarts, so
        // only the load is measured.
        exec(erp.database(), QStringLiteral("COPY (select %1 from pesagem_orv) TO '%2' CSV").arg(columns, csv));
        exec(erp.database(), QStringLiteral("TRUNCATE pesagem_orv"));
        t.restart();
        exec(erp.database(), QStringLiteral("COPY pesagem_orv (%1) FROM '%2' CSV").arg(columns, csv));
        const double copySeconds = seconds(t);
        QFile::remove(csv);
        // Leaves the ERP empty, so every lookup in the row-by-row copy misses and inserts.
        exec(erp.database(), QStringLiteral("TRUNCATE pesagem_orv"));

        // The row-by-row copy on the first rows again made pending.
        exec(localDb, QStringLiteral("update pesagem_orv set STATUS_BD = 0 where COD_PESAGEM <= %1").arg(rowByRowRows));
        t.restart();
        {
            const QDateTime runTime = QDateTime::currentDateTime();
            QSqlQuery list = runSql(localDb, QStringLiteral("select * from pesagem_orv where STATUS_BD = 0"), QStringLiteral("list"));
            PesagemTable remoteTable(erp.database());
            PesagemTable localTable(localDb);
            qint64 n = 0;
            while (list.next()) {
                const QSqlRecord r = list.record();
                const QString label = r.value(QStringLiteral("ETIQUETA_ORV")).toString();
                // An insert happens only when the label is absent from the ERP. The local row is
                // marked either way.
                if (remoteTable.byLabel(label).isEmpty()) {
                    QVariantHash values;
                    for (const QString &c : ResendEngine::copyColumns(ResendTable::Producao))
                        values.insert(c, r.value(c));
                    values.insert(QStringLiteral("ULTATUAL"), runTime);
                    // The remote copy is stamped with the run time and status 3.
                    values.insert(QStringLiteral("STATUS_BD"), 3);
                    remoteTable.insert(values);
                }
                localTable.markResent(label, runTime);
                ++n;
            }
            if (n != rowByRowRows)
                qFatal("the row-by-row copy handled %lld rows, not %lld", n, rowByRowRows);
        }
        const double rowByRowSeconds = seconds(t);

        // Rows per second. The row-by-row rate uses its own smaller count, so the rates compare
        // even though the row counts differ. For example, 100000 rows in 2 s give 50000.
        const double engineRate = rows / engineSeconds;
        const double commandRate = rows / commandSeconds;
        const double copyRate = rows / copySeconds;
        const double rowByRowRate = rowByRowRows / rowByRowSeconds;
        out << QStringLiteral("%1 %2 %3\n").arg(QStringLiteral("way"), -38).arg(QStringLiteral("rows"), 8).arg(QStringLiteral("rows/s"), 10);
        out << QStringLiteral("%1 %2 %3\n").arg(QStringLiteral("resend engine (batched, exactly once)"), -38).arg(rows, 8).arg(engineRate, 10, 'f', 0);
        out << QStringLiteral("%1 %2 %3\n").arg(QStringLiteral("balvora-admin resend (the command)"), -38).arg(rows, 8).arg(commandRate, 10, 'f', 0);
        out << QStringLiteral("%1 %2 %3\n").arg(QStringLiteral("PostgreSQL COPY (reference)"), -38).arg(rows, 8).arg(copyRate, 10, 'f', 0);
        out << QStringLiteral("%1 %2 %3\n").arg(QStringLiteral("row by row (original algorithm)"), -38).arg(rowByRowRows, 8).arg(rowByRowRate, 10, 'f', 0);
        // The first two ratios are fractions of COPY's rate. The third is how many times faster
        // the engine is than the row-by-row copy.
        out << QStringLiteral("engine / COPY: %1   command / COPY: %2   engine / row by row: %3\n")
                   .arg(engineRate / copyRate, 0, 'f', 3)
                   .arg(commandRate / copyRate, 0, 'f', 3)
                   .arg(engineRate / rowByRowRate, 0, 'f', 1);
        out.flush();
    }
    return 0;
}
