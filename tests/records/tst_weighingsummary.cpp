// The weighing summary on the station's SQLite file: the query over a table of cases (period
// edges, a shift across midnight, two cost centres, no rows) for the production and the loss
// weighings, and its summary labels.
#include <QTest>

#include "data/localschema.h"
#include "data/perdastable.h"
#include "data/pesagemtable.h"
#include "data/rowfactory.h"
#include "data/tdm1.h"
#include "records/weighingsummary.h"
#include "support/teststation.h"

using namespace balvora;
using Kind = WeighingSummary::Kind;

Q_DECLARE_METATYPE(WeighingSummary::Kind)

namespace {

struct Weighing
{
    const char *date;
    const char *time;
    const char *product;
    const char *centre;
    double net;
    const char *machine = "ZQ";
    const char *branch = "01";
};

// Three days of weighings of machine ZQ in branch 01, and one each of another machine and branch.
const QList<Weighing> Plant{
    {"20260531", "23:59", "PA0001", "3101", 100},   // the day before the period
    {"20260601", "00:00", "PA0001", "3101", 1},
    {"20260601", "05:59", "PA0001", "3101", 2},
    {"20260601", "06:00", "PA0001", "3101", 4},
    {"20260602", "14:00", "PA0002", "3101", 8},
    {"20260602", "14:01", "PA0002", "3101", 16},
    {"20260602", "22:30", "PA0001", "3102", 32},
    {"20260603", "23:59", "PA0002", "3102", 64},
    {"20260604", "00:00", "PA0001", "3101", 128},   // the day after the period
    {"20260602", "10:00", "PA0001", "3101", 256, "ZX"},
    {"20260602", "10:00", "PA0001", "3101", 512, "ZQ", "02"},
};

struct SummaryStation : test::TestStation
{
    TDM1 dm{dir.path()};

    bool open(Kind kind)
    {
        dm.UniConnection_Local.setConnectionText(
            QStringLiteral("Provider Name=SQLite;Data Source=%1").arg(dir.filePath(QStringLiteral("station.db"))));
        if (!dm.UniConnection_Local.open())
            return false;
        QSqlDatabase db = dm.UniConnection_Local.database();
        QString error;
        if (!LocalSchema::ensure(db, &error))
            return false;
        for (const Weighing &w : Plant) {
            const QVariantHash values{
                {QStringLiteral("DTAPONT"), QLatin1String(w.date)},   {QStringLiteral("HORAINI"), QLatin1String(w.time)},
                {QStringLiteral("PRODUTO"), QLatin1String(w.product)}, {QStringLiteral("CCUSTO"), QLatin1String(w.centre)},
                {QStringLiteral("DESCPROD"), QStringLiteral("DESC ") + QLatin1String(w.product)},
                {QStringLiteral("PESOLIQ"), w.net},                    {QStringLiteral("ID_MAQUINA"), QLatin1String(w.machine)},
                {QStringLiteral("FILIAL"), QLatin1String(w.branch)},
            };
            if (kind == Kind::Loss)
                PerdasTable(db).insert(test::fullRow(PerdasTable::layout(), values));
            else
                PesagemTable(db).insert(test::fullRow(PesagemTable::layout(), values));
        }
        return true;
    }
};

WeighingSummary::Station station(const QString &second = {})
{
    WeighingSummary::Station s;
    s.filial = QStringLiteral("01");
    s.idMaquina = QStringLiteral("ZQ");
    s.centro[0] = QStringLiteral("3101");
    s.centro[1] = second;
    return s;
}

QStringList shown(const QList<WeighingSummary::Row> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        out << QStringLiteral("%1 %2 %3").arg(r.codigo, r.ccusto).arg(r.peso);
    out.sort();
    return out;
}

WeighingSummary::Row row(int n, const QString &description = QStringLiteral("PRODUTO"))
{
    return {QStringLiteral("PA%1").arg(n, 4, 10, QLatin1Char('0')), description, 1000.5 + n, QStringLiteral("3101")};
}

} // namespace

class TestWeighingSummary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void query_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("secondCentre");
        QTest::addColumn<QStringList>("expected");
        for (Kind kind : {Kind::Production, Kind::Loss}) {
            const char *k = kind == Kind::Loss ? "losses: " : "production: ";
            const auto name = [k](const char *what) { return QByteArray(k) + what; };
            QTest::newRow(name("whole days, edges included, one cost centre"))
                << kind << "2026-06-01 00:00" << "2026-06-03 23:59" << "3101" << ""
                << QStringList{"PA0001 3101 7", "PA0002 3101 24"};
            QTest::newRow(name("both cost centres through Todos"))
                << kind << "2026-06-01 00:00" << "2026-06-03 23:59" << "Todos" << "3102"
                << QStringList{"PA0001 3101 7", "PA0001 3102 32", "PA0002 3101 24", "PA0002 3102 64"};
            QTest::newRow(name("Todos with only the first cost centre configured"))
                << kind << "2026-06-01 00:00" << "2026-06-03 23:59" << "Todos" << ""
                << QStringList{"PA0001 3101 7", "PA0002 3101 24"};
            QTest::newRow(name("06:00 to 14:00 on each day"))
                << kind << "2026-06-01 06:00" << "2026-06-03 14:00" << "Todos" << "3102"
                << QStringList{"PA0001 3101 4", "PA0002 3101 8"};
            // Times compare apart from dates: a night shift 22:00 to 06:00 is an empty time range.
            QTest::newRow(name("shift across midnight finds nothing"))
                << kind << "2026-06-02 22:00" << "2026-06-03 06:00" << "Todos" << "3102" << QStringList{};
            QTest::newRow(name("night shift as two searches, first half"))
                << kind << "2026-06-02 22:00" << "2026-06-03 23:59" << "3102" << "3102"
                << QStringList{"PA0001 3102 32", "PA0002 3102 64"};
            QTest::newRow(name("no rows in the period"))
                << kind << "2026-07-01 00:00" << "2026-07-31 23:59" << "Todos" << "3102" << QStringList{};
        }
    }
    void query()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, choice);
        QFETCH(QString, secondCentre);
        QFETCH(QStringList, expected);
        SummaryStation s;
        QVERIFY(s.open(kind));
        const QDateTime a = QDateTime::fromString(from, QStringLiteral("yyyy-MM-dd HH:mm"));
        const QDateTime b = QDateTime::fromString(to, QStringLiteral("yyyy-MM-dd HH:mm"));
        const WeighingSummary::Period period{a.date(), b.date(), a.time(), b.time()};
        const auto rows = WeighingSummary::search(s.dm.UniConnection_Local.database(), kind, period, choice, station(secondCentre));
        QCOMPARE(shown(rows), expected);
    }

    void queryText()
    {
        QCOMPARE(statements::summaryLines(statements::SummaryTable::Production, true),
                 (QStringList{"select PRODUTO as Codigo, DESCPROD as Descricao, sum(PESOLIQ) as Peso, CCUSTO from pesagem_orv where DTAPONT between :DataIni and :DataFim ",
                              " and HORAINI between :HORAINI and :HORAFIM",
                              " and FILIAL =:FILIAL and ID_MAQUINA = :ID_MAQUINA ",
                              " and (CCUSTO = :CCUSTO1 or CCUSTO = :CCUSTO2 or CCUSTO = :CCUSTO3) ",
                              " group by PRODUTO, DESCPROD, CCUSTO "}));
        const QStringList loss = statements::summaryLines(statements::SummaryTable::Loss, false);
        QVERIFY(loss.first().contains(QStringLiteral(" from pesagem_perdas_orv where ")));
        QCOMPARE(loss.at(3), QStringLiteral(" and CCUSTO = :CCUSTO "));
        QCOMPARE(loss.at(4), QStringLiteral(" group by PRODUTO, DESCPROD, CCUSTO"));
    }

    void choicesAndOpeningPeriod()
    {
        WeighingSummary::Station st = station();
        st.centro[2] = QStringLiteral("3103");
        QCOMPARE(WeighingSummary::choices(st), (QStringList{"Todos", "3101", "3103"}));
        const auto p = WeighingSummary::openingPeriod(QDate(2026, 6, 17));
        QCOMPARE(p.dataIni, QDate(2026, 6, 1));
        QCOMPARE(p.dataFim, QDate(2026, 6, 17));
        QCOMPARE(p.horaIni, QTime(0, 0));
        QCOMPARE(p.horaFim, QTime(23, 59));
    }

    void summaryLabel()
    {
        const QString longDescription = QStringLiteral("SACO DE RAFIA LAMINADO 60X90 IMPRESSO EM QUATRO CORES COM FOLE");
        const QStringList label = WeighingSummary::GerarEtiquetaResumo(
            Kind::Loss, {row(1, longDescription), row(2)}, QStringLiteral("01/06/2026 06:00"),
            QStringLiteral("03/06/2026 14:00"), QStringLiteral("01"), QStringLiteral("Todos"));
        const QStringList expected{
            "^XA", "^CI28",
            "^FO530,21", "^GB50,1120,8,B,0", "^FS",
            "^FO540,50", "^FWR", "^AR,R,15,15", "^FDNERB  -  RESUMO: PERDAS", "^FS",
            "^FO480,50", "^FWR", "^AR,R,15,15", "^FDPERIODO: 01/06/2026 06:00 A 03/06/2026 14:00", "^FS",
            "^FO480,650", "^FWR", "^AR,R,15,15", "^FDCENTRO DE CUSTO: Todos", "^FS",
            "^FO480,1010", "^FWR", "^AR,R,15,15", "^FDFILIAL: 01", "^FS",
            "^FO420,50", "^FWR", "^AR,R,15,15", "^FDCODIGO       PRODUTO", "^FS",
            "^FO420,850", "^FWR", "^AR,R,15,15", "^FDPESO TOTAL (KG)", "^FS",
            "^FO410,21", "^GB1,1120,8,B,0", "^FS",
            "^FO380,50", "^FWR", "^AQ,R,20,20", "^FDPA0001 " + longDescription.left(50), "^FS",
            "^FO380,920", "^FWR", "^AQ,R,20,20", "^FD1.001,50", "^FS",
            "^FO354,50", "^FWR", "^AQ,R,20,20", "^FDPA0002 PRODUTO", "^FS",
            "^FO354,920", "^FWR", "^AQ,R,20,20", "^FD1.002,50", "^FS",
            "^PQ1", "^XZ"};
        QCOMPARE(label, expected);
    }

    void labelsOfAResult_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("perLabel");
        QTest::newRow("no rows: heads only") << 0 << QList<int>{0};
        QTest::newRow("15 rows: one label") << 15 << QList<int>{15};
        QTest::newRow("40 rows: 15, 15 and 10") << 40 << QList<int>{15, 15, 10};
    }
    void labelsOfAResult()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, perLabel);
        QList<WeighingSummary::Row> result;
        for (int i = 1; i <= rows; ++i)
            result << row(i);
        const WeighingSummary::Period p{QDate(2026, 6, 1), QDate(2026, 6, 3), QTime(0, 0), QTime(23, 59)};
        const auto first = WeighingSummary::labels(Kind::Production, result, p, QStringLiteral("01"), QStringLiteral("3101"));
        QCOMPARE(first.size(), perLabel.size());
        int n = 0;
        for (int i = 0; i < first.size(); ++i) {
            // Two fields per product line, each with its "^AQ" line.
            QCOMPARE(first[i].count(QStringLiteral("^AQ,R,20,20")), perLabel[i] * 2);
            if (perLabel[i] > 0)
                QVERIFY(first[i].contains(QStringLiteral("^FD") + result[n].codigo + QStringLiteral(" PRODUTO")));
            n += perLabel[i];
        }
        // Printing again without a new search prints the same labels, from the first row.
        QCOMPARE(WeighingSummary::labels(Kind::Production, result, p, QStringLiteral("01"), QStringLiteral("3101")), first);
    }
};

QTEST_GUILESS_MAIN(TestWeighingSummary)
#include "tst_weighingsummary.moc"
