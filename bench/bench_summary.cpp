// Cost of one production summary ("Resumo Apontamento", "Todos" cost centres, the last month of
// the station's machine) on an SQLite local table of one month (31,000 rows) and of 1,000,000
// rows: four machines weighing 1,000 rows a day between them, three cost centres. Beside it,
// the reference: reading the same month's rows of the machine by their key range (the least any
// summary must do). The query plan is printed, so that a lost index shows.
//   bench_summary [--rows N] [--repeat K]
// The ratios are what matters: the summary of a month in a million rows must cost about what it
// costs in a table of that month alone, and no more than reading the month's rows.
#include "data/localschema.h"
#include "data/pesagemtable.h"
#include "data/tablelayout.h"
#include "data/tdm1.h"
#include "records/weighingsummary.h"

#include "benchoptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

using namespace balvora;

namespace {

constexpr int RowsPerDay = 1000;
const QStringList Machines{QStringLiteral("ZQ"), QStringLiteral("ZX"), QStringLiteral("ZY"), QStringLiteral("ZW")};
// As the ERP gives them, padded to nine characters; the configuration holds them bare.
const QStringList Centres{QStringLiteral("3101     "), QStringLiteral("3102     "), QStringLiteral("3103     ")};
const QDate FirstDay(2024, 1, 1);

void must(QSqlQuery &q, const char *what)
{
    if (!q.exec())
        qFatal("%s: %s", what, qPrintable(q.lastError().text()));
}

QDate dayOf(qint64 row)
{
    return FirstDay.addDays(row / RowsPerDay);
}

void fill(QSqlDatabase db, qint64 rows, QTextStream &out)
{
    const QStringList cols = tables::pesagemOrv().writableColumns();
    QStringList marks;
    for (qsizetype i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO pesagem_orv (%1) VALUES (%2)").arg(cols.join(u','), marks.join(u',')));
    const auto at = [&](const char *c) { return int(cols.indexOf(QLatin1String(c))); };
    const int dt = at("DTAPONT"), hr = at("HORAINI"), prod = at("PRODUTO"), desc = at("DESCPROD"), peso = at("PESOLIQ"),
              cc = at("CCUSTO"), fil = at("FILIAL"), maq = at("ID_MAQUINA"), label = at("ETIQUETA_ORV");
    db.transaction();
    for (qint64 i = 0; i < rows; ++i) {
        for (int k = 0; k < cols.size(); ++k)
            insert.bindValue(k, QVariant());
        const int product = int(i % 40);
        insert.bindValue(dt, dayOf(i).toString(QStringLiteral("yyyyMMdd")));
        insert.bindValue(hr, QTime(0, 0).addSecs(int(i % RowsPerDay) * 86).toString(QStringLiteral("HH:mm")));
        insert.bindValue(prod, QStringLiteral("PA%1").arg(product, 4, 10, QLatin1Char('0')));
        insert.bindValue(desc, QStringLiteral("PRODUTO %1 DE RAFIA").arg(product));
        insert.bindValue(peso, 10.0 + double(i % 17));
        insert.bindValue(cc, Centres.at(int(i % Centres.size())));
        insert.bindValue(fil, QStringLiteral("01"));
        insert.bindValue(maq, Machines.at(int((i / 7) % Machines.size())));
        insert.bindValue(label, labelNumber(QStringLiteral("ZQ"), i + 1));
        must(insert, "filling the table");
        if ((i + 1) % 100000 == 0) {
            db.commit();
            db.transaction();
            out << "  " << (i + 1) << " rows\n";
            out.flush();
        }
    }
    db.commit();
}

struct Measured
{
    double summaryUs = 0;
    double referenceUs = 0;
    int products = 0;
};

Measured measure(const QString &folder, qint64 rows, int repeat, QTextStream &out)
{
    TDM1 dm(folder);
    dm.UniConnection_Local.setConnectionText(
        QStringLiteral("Provider Name=SQLite;Data Source=%1/station-%2.db").arg(folder).arg(rows));
    if (!dm.UniConnection_Local.open())
        qFatal("local database: %s", qPrintable(dm.UniConnection_Local.lastError()));
    QSqlDatabase db = dm.UniConnection_Local.database();
    QString error;
    if (!LocalSchema::ensure(db, &error))
        qFatal("local schema: %s", qPrintable(error));
    out << "filling " << rows << " rows\n";
    fill(db, rows, out);

    // The month before the last day weighed.
    const QDate last = dayOf(rows - 1);
    const QDate first(last.year(), last.month(), 1);
    const WeighingSummary::Period period{first, last, QTime(0, 0), QTime(23, 59)};
    WeighingSummary::Station station;
    station.filial = QStringLiteral("01");
    station.idMaquina = QStringLiteral("ZQ");
    for (int i = 0; i < 3; ++i)
        station.centro[i] = Centres.at(i).trimmed();

    QSqlQuery plan(db);
    plan.prepare(QStringLiteral("EXPLAIN QUERY PLAN ")
                 + statements::summaryLines(statements::SummaryTable::Production, true, Engine::SQLite).join(u'\n'));
    for (const QString &p : {"DataIni", "DataFim", "HORAINI", "HORAFIM", "FILIAL", "ID_MAQUINA", "CCUSTO1", "CCUSTO2", "CCUSTO3"})
        plan.bindValue(u':' + p, QStringLiteral("x"));
    must(plan, "query plan");
    while (plan.next())
        out << "  plan: " << plan.value(3).toString() << '\n';

    // The reference: the month's rows of the machine, read by their key range.
    QSqlQuery keys(db);
    keys.prepare(QStringLiteral("select min(COD_PESAGEM), max(COD_PESAGEM) from pesagem_orv where DTAPONT between ? and ?"));
    keys.bindValue(0, first.toString(QStringLiteral("yyyyMMdd")));
    keys.bindValue(1, last.toString(QStringLiteral("yyyyMMdd")));
    must(keys, "key range");
    keys.next();
    const qint64 lo = keys.value(0).toLongLong(), hi = keys.value(1).toLongLong();
    QSqlQuery reference(db);
    reference.prepare(QStringLiteral("select PRODUTO, DESCPROD, PESOLIQ, CCUSTO from pesagem_orv where COD_PESAGEM between ? and ? and ID_MAQUINA = ?"));

    Measured m;
    QElapsedTimer t;
    for (int k = 0; k < repeat; ++k) {
        t.start();
        const auto result = WeighingSummary::search(db, WeighingSummary::Kind::Production, period, WeighingSummary::Todos, station);
        m.summaryUs += t.nsecsElapsed() / 1000.0;
        m.products = int(result.size());

        t.start();
        reference.bindValue(0, lo);
        reference.bindValue(1, hi);
        reference.bindValue(2, station.idMaquina);
        must(reference, "reference");
        double sum = 0;
        while (reference.next())
            sum += reference.value(2).toDouble();
        m.referenceUs += t.nsecsElapsed() / 1000.0;
        if (sum <= 0)
            qFatal("the reference read nothing");
    }
    m.summaryUs /= repeat;
    m.referenceUs /= repeat;
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const BenchOptions o = BenchOptions::parse(app.arguments(), 1000000, 20);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const Measured small = measure(dir.path(), 31 * RowsPerDay, o.repeat, out);
    const Measured large = measure(dir.path(), o.rows, o.repeat, out);
    out.setRealNumberPrecision(3);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out << "summary of a month, 31000 rows:   " << small.summaryUs / 1000 << " ms (" << small.products << " lines)\n";
    out << "summary of a month, " << o.rows << " rows: " << large.summaryUs / 1000 << " ms (" << large.products << " lines)\n";
    out << "reference, the month's rows by key:  " << large.referenceUs / 1000 << " ms\n";
    out << "ratio large / small summary:          " << large.summaryUs / small.summaryUs << '\n';
    out << "ratio summary / reference:            " << large.summaryUs / large.referenceUs << '\n';
    return 0;
}
