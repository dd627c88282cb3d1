// Cost of one production weighing as "Confirmar Pesagem" records it (order check, numbering, local
// row, label built and sent to a serial port, remote probe, remote row, local mark, total line), without the 1-second pause
// and with nobody answering dialogs, on an SQLite local table of 10 rows and of 1,000,000 rows and
// a PostgreSQL remote table. Beside it, the same statements run bare as the reference.
//   bench_recording [--rows N] [--repeat K]
// The remote database is the PostgreSQL test server (BALVORA_TEST_PG_HOST/PORT, as exported by
// tools/test-services); a scratch database is created there and dropped at the end.
// The ratios are what matters: the recording must cost the same at ten rows and at a million, and
// little more than its bare statements plus the remote probe (a trivial statement on the probe's
// session kept open).
#include "data/connection.h"
#include "data/pesagemtable.h"
#include "data/schemasql.h"
#include "data/screendatastate.h"
#include "data/tablelayout.h"
#include "data/tdm1.h"
#include "devices/labelprinter.h"
#include "foundation/dialogs.h"
#include "foundation/stationconfig.h"
#include "production/productionrecording.h"
#include "production/recordingsettings.h"

#include "benchoptions.h"
#include "benchpostgres.h"
#include "benchstation.h"
#include "benchweighing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>


using namespace balvora;

namespace {

WeighingInputs weighingInputs()
{
    return benchWeighing(QStringLiteral("ZQ"), QStringLiteral("BENCH000001"), QStringLiteral("320101001"));
}


void fillLocal(QSqlDatabase db, qint64 rows, QTextStream &out)
{
    // A bulk load in large transactions (not what is measured); the rows spread over 2,000
    // orders, none of them the benchmark's own.
    const QStringList cols = tables::pesagemOrv().writableColumns();
    QSqlQuery fill(db);
    fill.prepare(insertStatement(QStringLiteral("pesagem_orv"), cols));
    TareResult c;
    c.pesoBruto = 25.5;
    c.pesoLiq = 25.5;
    c.qtdProd = 1;
    const QVariantHash sample = ProductionRecording::localRow(weighingInputs(), c, QStringLiteral("ZQ0000000"),
                                                              QDateTime::currentDateTime());
    const int label = int(cols.indexOf(QStringLiteral("ETIQUETA_ORV")));
    const int order = int(cols.indexOf(QStringLiteral("ORDEM_PROD")));
    const int status = int(cols.indexOf(QStringLiteral("STATUS_BD")));
    db.transaction();
    for (qint64 i = 0; i < rows; ++i) {
        for (int k = 0; k < cols.size(); ++k)
            fill.bindValue(k, sample.value(cols.at(k)));
        fill.bindValue(label, labelNumber(QStringLiteral("ZQ"), i + 1));
        fill.bindValue(order, QStringLiteral("F%1").arg(i % 2000, 10, 10, QLatin1Char('0')));
        fill.bindValue(status, 1);
        must(fill, "filling the local table");
        if ((i + 1) % 100000 == 0) {
            db.commit();
            db.transaction();
            out << "  " << (i + 1) << " rows\n";
            out.flush();
        }
    }
    db.commit();
}

struct Result
{
    double recordingUs = 0;   // confirm(): the whole press without pause and dialogs
    double bareUs = 0;        // the same statements, prepared once, run bare
    double probeUs = 0;       // OnlineRemoto alone: a trivial statement on the probe's open session
    double configUs = 0;      // the configuration reads of one press (each completes the file first)
};

Result measure(const QString &folder, const QString &remoteText, qint64 rows, int repeat, QTextStream &out)
{
    Result r;
    BenchStation station(folder);
    CountingDialogs &dialogs = station.dialogs;
    StationConfig &config = station.config;
    TDM1 &dm = station.dm;
    QSqlDatabase local = station.local();
    fillLocal(local, rows, out);
    out << "  local table filled with " << rows << " rows\n";
    out.flush();

    station.openRemote(remoteText);
    ScreenDataState state(dm, {}, true, {});
    state.create();
    LabelPrinter printer(config);
    ProductionRecording recording(dm, state, config, dialogs, printer, systemClock(), {});
    const WeighingInputs in = weighingInputs();

    // One press first, so that both sides start with their statements prepared.
    recording.confirm(in);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < repeat; ++i) {
        const ConfirmOutcome o = recording.confirm(in);
        if (!o.recording || !o.recording->localMarked)
            qFatal("weighing %d was not recorded in both databases", i);
    }
    r.recordingUs = double(t.nsecsElapsed()) / 1000.0 / repeat;
    if (dialogs.notices != repeat + 1)
        qFatal("expected %d notices, saw %d", repeat + 1, dialogs.notices);

    t.restart();
    for (int i = 0; i < repeat; ++i)
        state.OnlineRemoto();
    r.probeUs = double(t.nsecsElapsed()) / 1000.0 / repeat;

    t.restart();
    for (int i = 0; i < repeat; ++i)
        RecordingSettings::read(config, printer, in.idMaquina);
    r.configUs = double(t.nsecsElapsed()) / 1000.0 / repeat;

    // The bare statements of one press: total, numbering, local insert, remote insert, local mark,
    // total again.
    const QStringList cols = tables::pesagemOrv().writableColumns();
    const QString insertSql = insertStatement(QStringLiteral("pesagem_orv"), cols);
    QSqlQuery sum(local), max(local), insLocal(local), mark(local);
    QSqlQuery insRemote(dm.UniConnection_Remoto.database());
    sum.prepare(QStringLiteral("select sum(QTDPROD) Peso  from pesagem_orv where ordem_prod = ?"));
    max.prepare(QStringLiteral("select max(cod_pesagem) from pesagem_orv"));
    insLocal.prepare(insertSql);
    insRemote.prepare(insertSql);
    mark.prepare(QStringLiteral("UPDATE PESAGEM_ORV SET STATUS_BD = ? WHERE ETIQUETA_ORV = ?"));
    TareResult c;
    c.pesoBruto = 25.5;
    c.pesoLiq = 25.5;
    c.qtdProd = 1;
    t.restart();
    for (int i = 0; i < repeat; ++i) {
        sum.bindValue(0, in.order.op);
        must(sum, "sum");
        sum.next();
        must(max, "max");
        max.next();
        const QString label = labelNumber(QStringLiteral("ZQ"), max.value(0).toLongLong() + 1);
        const QVariantHash row = ProductionRecording::localRow(in, c, label, QDateTime::currentDateTime());
        for (int k = 0; k < cols.size(); ++k) {
            insLocal.bindValue(k, row.value(cols.at(k)));
            insRemote.bindValue(k, row.value(cols.at(k)));
        }
        must(insLocal, "local insert");
        must(insRemote, "remote insert");
        mark.bindValue(0, 1);
        mark.bindValue(1, label);
        must(mark, "mark");
        sum.bindValue(0, in.order.op);
        must(sum, "sum");
        sum.next();
    }
    r.bareUs = double(t.nsecsElapsed()) / 1000.0 / repeat;
    return r;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const BenchOptions options = BenchOptions::parse(app.arguments(), 1000000, 200);
    const qint64 big = options.rows;
    const int repeat = options.repeat;
    BenchPostgres erp(QStringLiteral("bench_recording"));
    if (!erp.create(out))
        return 1;

    out << "one \"Confirmar Pesagem\" (SQLite local WAL/synchronous=FULL + PostgreSQL remote), " << repeat
        << " weighings each, no pause, no dialogs, labels to a serial port nobody waits on\n";
    QTemporaryDir smallDir, bigDir;
    const Result small = measure(smallDir.path(), erp.text(), 10, repeat, out);
    const Result large = measure(bigDir.path(), erp.text(), big, repeat, out);

    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8\n")
               .arg(QStringLiteral("local rows"), -12)
               .arg(QStringLiteral("recording µs"), 14)
               .arg(QStringLiteral("bare µs"), 10)
               .arg(QStringLiteral("probe µs"), 10)
               .arg(QStringLiteral("config µs"), 10)
               .arg(QStringLiteral("rec/bare"), 10)
               .arg(QStringLiteral("rec/(bare+probe)"), 18)
               .arg(QStringLiteral("rec/(bare+probe+config)"), 25);
    for (const auto &[rows, r] : {std::pair{qint64(10), small}, std::pair{big, large}})
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8\n")
                   .arg(rows, -12)
                   .arg(r.recordingUs, 14, 'f', 1)
                   .arg(r.bareUs, 10, 'f', 1)
                   .arg(r.probeUs, 10, 'f', 1)
                   .arg(r.configUs, 10, 'f', 1)
                   .arg(r.recordingUs / r.bareUs, 10, 'f', 2)
                   .arg(r.recordingUs / (r.bareUs + r.probeUs), 18, 'f', 2)
                   .arg(r.recordingUs / (r.bareUs + r.probeUs + r.configUs), 25, 'f', 2);
    out << QStringLiteral("recording at %1 rows / at 10 rows: %2\n").arg(big).arg(large.recordingUs / small.recordingUs, 0, 'f', 2);
    out.flush();

    return 0;
}
