// Cost of one loss confirmation of 20 components as "Confirmar Pesagem" of the components page
// records it (checks, tare and sharing, order check, label number, 20 local rows each with its
// key, one label sent to a serial port, one remote probe, 20 remote rows and local marks), without
// the 1-second pause and with nobody answering dialogs, on an SQLite local loss table of 10 rows
// and of 1,000,000 rows and a PostgreSQL remote table. Beside it, the bare statements of the same
// confirmation as the reference, and the one remote probe the confirmation makes (a trivial
// statement on the probe's session kept open).
//   bench_losses [--rows N] [--repeat K]
// The remote database is the PostgreSQL test server (BALVORA_TEST_PG_HOST/PORT, as exported by
// tools/test-services); a scratch database is created there and dropped at the end.
// The ratios are what matters: a confirmation must cost the same at ten rows and at a million.
#include "data/perdastable.h"
#include "data/pesagemtable.h"
#include "data/screendatastate.h"
#include "data/tablelayout.h"
#include "data/tdm1.h"
#include "devices/labelprinter.h"
#include "foundation/stationconfig.h"
#include "losses/lossrecording.h"

#include "benchoptions.h"
#include "benchpostgres.h"
#include "benchstation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

using namespace balvora;

namespace {

constexpr int Components = 20;

LossInputs lossInputs()
{
    LossInputs in;
    in.peso = 25.5;
    in.unidades = 1;
    in.turma = QStringLiteral("B");
    in.operador = QStringLiteral("JOSÉ DA CONCEIÇÃO");
    in.order.op = QStringLiteral("BENCH000001");
    in.order.orderRecno = 7001;
    in.order.c2Cc = QStringLiteral("3101");
    in.order.c2Filial = QStringLiteral("01");
    in.order.c2Local = QStringLiteral("02");
    in.order.c2Um = QStringLiteral("KG");
    in.order.c2Quant = 1e9;
    in.order.productRecno = 8002;
    in.order.b1Cod = QStringLiteral("FIO-RAF-BR-01");
    in.order.b1Desc = QStringLiteral("FIO DE RÁFIA BRANCO 1200 DTEX");
    in.order.b1Conv = 1;
    in.resource = ResourceValues{9003, QStringLiteral("EXT001"), QStringLiteral("EXTRUSORA LOHIA 01")};
    in.motivo = MotiveValues{QStringLiteral("P"), QStringLiteral("000001"), QStringLiteral("FIO QUEBRADO NA EXTRUSÃO")};
    in.destino = DestinationValues{QStringLiteral("01"), QStringLiteral("APARA-PP-MOIDA"), QStringLiteral("APARA DE PP MOÍDA"),
                                   QStringLiteral("AP-PP"), QStringLiteral("KG")};
    in.idMaquina = QStringLiteral("ZQ");
    return in;
}

QList<ComponentRow> components()
{
    QList<ComponentValues> values;
    for (int i = 0; i < Components; ++i) {
        ComponentValues c;
        c.d4Cod = QStringLiteral("MP%1").arg(i, 4, 10, QLatin1Char('0'));
        c.b1Desc = QStringLiteral("MATÉRIA-PRIMA ") + c.d4Cod;
        c.b1Um = QStringLiteral("KG");
        c.b1Conv = 1;
        c.d4Qtdeori = 10 + i;
        c.d4Quant = 5;
        c.d4Local = QStringLiteral("01");
        c.d4Data = QStringLiteral("20261201");
        c.d4Produto = QStringLiteral("FIO-RAF-BR-01");
        c.b1Locpad = QStringLiteral("01");
        values << c;
    }
    QList<ComponentRow> rows = LossComputation::Adiciona_Itens(values, 1).rows;
    for (ComponentRow &r : rows)
        r.ticked = true;
    return rows;
}

// The rows one shared confirmation writes, as the recording builds them.
QList<QVariantHash> confirmationRows(const QString &label)
{
    QList<ComponentRow> rows = components();
    TareResult tare;
    tare.pesoBruto = tare.pesoLiq = 25.5;
    if (!LossComputation::Calcula_Perda(rows, tare.pesoLiq))
        qFatal("the benchmark's components cannot be shared");
    QList<QVariantHash> out;
    for (const ComponentRow &r : rows)
        out << LossRecording::localRow(lossInputs(), tare, r, false, 1, label, QDateTime::currentDateTime());
    return out;
}

void fillLocal(QSqlDatabase db, qint64 rows, QTextStream &out)
{
    // A bulk load in large transactions (not what is measured): earlier losses of the station,
    // 20 rows per label, all sent.
    const QStringList cols = tables::pesagemPerdasOrv().writableColumns();
    QSqlQuery fill(db);
    fill.prepare(insertStatement(QStringLiteral("pesagem_perdas_orv"), cols));
    const QVariantHash sample = confirmationRows(QStringLiteral("ZQ0000000")).first();
    const int label = int(cols.indexOf(QStringLiteral("ETIQUETA_ORV")));
    const int status = int(cols.indexOf(QStringLiteral("STATUS_BD")));
    db.transaction();
    for (qint64 i = 0; i < rows; ++i) {
        for (int k = 0; k < cols.size(); ++k)
            fill.bindValue(k, sample.value(cols.at(k)));
        fill.bindValue(label, labelNumber(QStringLiteral("ZQ"), i / Components + 1));
        fill.bindValue(status, QStringLiteral("1"));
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
    double confirmationUs = 0;   // confirmComponents(): the whole press without pause and dialogs
    double bareUs = 0;           // the same statements, prepared once, run bare
    double probeUs = 0;          // OnlineRemoto once, as a confirmation probes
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
    out << "  local loss table filled with " << rows << " rows\n";
    out.flush();

    station.openRemote(remoteText);
    ScreenDataState state(dm, {}, true, {});
    state.create();
    LabelPrinter printer(config);
    LossRecording recording(dm, state, config, dialogs, printer, systemClock(), {});
    const LossInputs in = lossInputs();

    // One confirmation first, so that both sides start with their statements prepared.
    QList<ComponentRow> list = components();
    recording.confirmComponents(in, list);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < repeat; ++i) {
        list = components();
        const LossOutcome o = recording.confirmComponents(in, list);
        if (!o.allStored || o.rows.size() != Components
            || !std::all_of(o.rows.cbegin(), o.rows.cend(), [](const LossRowResult &row) { return row.localMarked; }))
            qFatal("confirmation %d was not recorded in both databases", i);
    }
    r.confirmationUs = double(t.nsecsElapsed()) / 1000.0 / repeat;
    if (dialogs.notices != repeat + 1)
        qFatal("expected %d notices, saw %d", repeat + 1, dialogs.notices);

    t.restart();
    for (int i = 0; i < repeat; ++i)
        state.OnlineRemoto();
    r.probeUs = double(t.nsecsElapsed()) / 1000.0 / repeat;

    // The bare statements of one confirmation: the order's total, the newest key and its label,
    // then for each component the local insert, its key, the remote insert and the local mark.
    const QStringList cols = tables::pesagemPerdasOrv().writableColumns();
    const QString insertSql = insertStatement(QStringLiteral("pesagem_perdas_orv"), cols);
    QSqlQuery sum(local), max(local), labelOf(local), insLocal(local), key(local), mark(local);
    QSqlQuery insRemote(dm.UniConnection_Remoto.database());
    sum.prepare(QStringLiteral("select sum(QTDPROD) Peso  from pesagem_orv where ordem_prod = ?"));
    max.prepare(QStringLiteral("select max(COD_PESAGEM_PERDAS) from pesagem_perdas_orv"));
    labelOf.prepare(QStringLiteral("select ETIQUETA_ORV from pesagem_perdas_orv where COD_PESAGEM_PERDAS = ?"));
    insLocal.prepare(insertSql);
    key.prepare(QStringLiteral("select max(COD_PESAGEM_PERDAS) from pesagem_perdas_orv where ETIQUETA_ORV = ?"));
    insRemote.prepare(insertSql);
    mark.prepare(QStringLiteral("UPDATE PESAGEM_PERDAS_ORV SET STATUS_BD = ? WHERE COD_PESAGEM_PERDAS = ?"));
    t.restart();
    for (int i = 0; i < repeat; ++i) {
        sum.bindValue(0, in.order.op);
        must(sum, "sum");
        sum.next();
        must(max, "max");
        max.next();
        labelOf.bindValue(0, max.value(0));
        must(labelOf, "label of the newest key");
        labelOf.next();
        const QString label = labelNumber(QStringLiteral("ZQ"), labelOf.value(0).toString().mid(2).toLongLong() + 1);
        for (const QVariantHash &row : confirmationRows(label)) {
            for (int k = 0; k < cols.size(); ++k) {
                insLocal.bindValue(k, row.value(cols.at(k)));
                insRemote.bindValue(k, k == cols.indexOf(QStringLiteral("STATUS_BD")) ? QVariant(QStringLiteral("1")) : row.value(cols.at(k)));
            }
            must(insLocal, "local insert");
            key.bindValue(0, label);
            must(key, "key");
            key.next();
            must(insRemote, "remote insert");
            mark.bindValue(0, QStringLiteral("1"));
            mark.bindValue(1, key.value(0));
            must(mark, "mark");
        }
    }
    r.bareUs = double(t.nsecsElapsed()) / 1000.0 / repeat;
    return r;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const BenchOptions options = BenchOptions::parse(app.arguments(), 1000000, 20);
    const qint64 big = options.rows;
    const int repeat = options.repeat;
    BenchPostgres erp(QStringLiteral("bench_losses"));
    if (!erp.create(out))
        return 1;

    out << "one loss confirmation of " << Components << " components (SQLite local + PostgreSQL remote), " << repeat
        << " confirmations each, no pause, no dialogs, labels to a serial port nobody waits on\n";
    QTemporaryDir smallDir, bigDir;
    const Result small = measure(smallDir.path(), erp.text(), 10, repeat, out);
    const Result large = measure(bigDir.path(), erp.text(), big, repeat, out);

    out << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
               .arg(QStringLiteral("local rows"), -12)
               .arg(QStringLiteral("confirmation µs"), 16)
               .arg(QStringLiteral("bare µs"), 12)
               .arg(QStringLiteral("probe µs"), 12)
               .arg(QStringLiteral("conf/bare"), 10)
               .arg(QStringLiteral("conf/(bare+probe)"), 19);
    for (const auto &[rows, r] : {std::pair{qint64(10), small}, std::pair{big, large}})
        out << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                   .arg(rows, -12)
                   .arg(r.confirmationUs, 16, 'f', 1)
                   .arg(r.bareUs, 12, 'f', 1)
                   .arg(r.probeUs, 12, 'f', 1)
                   .arg(r.confirmationUs / r.bareUs, 10, 'f', 2)
                   .arg(r.confirmationUs / (r.bareUs + r.probeUs), 19, 'f', 2);
    out << QStringLiteral("confirmation at %1 rows / at 10 rows: %2\n").arg(big).arg(large.confirmationUs / small.confirmationUs, 0, 'f', 2);
    out.flush();
    return 0;
}
