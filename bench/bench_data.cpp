// Cost of numbering and recording one production weighing in the local SQLite table with 10 rows
// and with 1,000,000 rows, beside the same row inserted by a bare prepared statement.
//   bench_data [--rows N] [--repeat K]
// The ratios are what matters: recording must cost the same at ten rows and at a million, and
// little more than the bare insert (both commit each row with WAL and synchronous=FULL).
#include "data/localschema.h"
#include "data/pesagemtable.h"
#include "data/tablelayout.h"

#include "benchoptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using namespace balvora;

namespace {

QVariantHash weighing(const QString &label)
{
    QVariantHash row;
    int n = 0;
    for (const Column &c : tables::pesagemOrv().columns) {
        ++n;
        switch (c.kind) {
        case ColumnKind::Identity: break;
        case ColumnKind::Text:
        case ColumnKind::ErpText:
        case ColumnKind::Memo: row.insert(c.name, QStringLiteral("SACO RÁFIA 60X90").left(c.width > 0 ? c.width : 100)); break;
        case ColumnKind::Integer: row.insert(c.name, n); break;
        case ColumnKind::Float: row.insert(c.name, 12.5 + n); break;
        case ColumnKind::DateTime: row.insert(c.name, QDateTime::currentDateTime()); break;
        case ColumnKind::Flag: row.insert(c.name, 1); break;
        }
    }
    row.insert(QStringLiteral("ETIQUETA_ORV"), label);
    row.insert(QStringLiteral("ORDEM_PROD"), QStringLiteral("00050101001"));
    // Every row the station's own: the numbering reads the station's highest label among them all.
    row.insert(QStringLiteral("ID_MAQUINA"), QStringLiteral("ZQ"));
    return row;
}

struct Result
{
    double stationUs = 0;     // numbering + insert through PesagemTable
    double referenceUs = 0;   // the same row, bare prepared INSERT
};

Result measure(const QString &file, qint64 rows, int repeat, QTextStream &out)
{
    const QString name = QStringLiteral("bench%1").arg(rows);
    Result r;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (!db.open())
            qFatal("cannot open %s", qPrintable(file));
        QString error;
        if (!LocalSchema::ensure(db, &error))
            qFatal("%s", qPrintable(error));

        // Fill in large transactions (a bulk load, not what is measured).
        const QStringList cols = tables::pesagemOrv().writableColumns();
        QStringList marks;
        for (qsizetype i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        const QString bare = QStringLiteral("INSERT INTO pesagem_orv (%1) VALUES (%2)").arg(cols.join(u','), marks.join(u','));
        const QVariantHash sample = weighing(QStringLiteral("ZQ0000000"));
        QSqlQuery fill(db);
        fill.prepare(bare);
        db.transaction();
        for (qint64 i = 0; i < rows; ++i) {
            for (int c = 0; c < cols.size(); ++c)
                fill.bindValue(c, sample.value(cols.at(c)));
            fill.bindValue(cols.indexOf(QStringLiteral("ETIQUETA_ORV")), QStringLiteral("ZQ%1").arg(i + 1, 7, 10, QLatin1Char('0')));
            if (!fill.exec())
                qFatal("%s", qPrintable(fill.lastError().text()));
            if ((i + 1) % 100000 == 0) {
                db.commit();
                db.transaction();
            }
        }
        db.commit();
        out << "  table filled with " << rows << " rows\n";
        out.flush();

        PesagemTable table(db);
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < repeat; ++i) {
            const QString label = table.nextLabel(QStringLiteral("ZQ"));
            table.insert(weighing(label));
        }
        r.stationUs = double(t.nsecsElapsed()) / 1000.0 / repeat;

        QSqlQuery ref(db);
        ref.prepare(bare);
        t.restart();
        for (int i = 0; i < repeat; ++i) {
            for (int c = 0; c < cols.size(); ++c)
                ref.bindValue(c, sample.value(cols.at(c)));
            if (!ref.exec())
                qFatal("%s", qPrintable(ref.lastError().text()));
        }
        r.referenceUs = double(t.nsecsElapsed()) / 1000.0 / repeat;
    }
    QSqlDatabase::removeDatabase(name);
    return r;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const BenchOptions options = BenchOptions::parse(app.arguments(), 1000000, 300);
    const qint64 big = options.rows;
    const int repeat = options.repeat;
    QTemporaryDir dir;
    out << "numbering + insert of one weighing in pesagem_orv (SQLite, WAL, synchronous=FULL), " << repeat << " weighings each\n";
    const Result small = measure(dir.filePath(QStringLiteral("small.db")), 10, repeat, out);
    const Result large = measure(dir.filePath(QStringLiteral("large.db")), big, repeat, out);
    out << QStringLiteral("%1 %2 %3 %4\n").arg(QStringLiteral("rows in table"), -16).arg(QStringLiteral("station µs"), 12).arg(QStringLiteral("bare insert µs"), 16).arg(QStringLiteral("station/bare"), 14);
    for (const auto &[rows, r] : {std::pair{qint64(10), small}, std::pair{big, large}})
        out << QStringLiteral("%1 %2 %3 %4\n")
                   .arg(rows, -16)
                   .arg(r.stationUs, 12, 'f', 1)
                   .arg(r.referenceUs, 16, 'f', 1)
                   .arg(r.stationUs / r.referenceUs, 14, 'f', 2);
    out << QStringLiteral("station cost at %1 rows / at 10 rows: %2\n").arg(big).arg(large.stationUs / small.stationUs, 0, 'f', 2);
    return 0;
}
