// The weighing summary on the station's tables, on SQLite and PostgreSQL: the query over a table
// of cases (period edges, night shifts across midnight, two cost centres, a loss shared among
// components, no rows) for the production and the loss weighings, and its summary labels. The
// rows carry their cost centres as the ERP's order list gives them, padded to nine characters.
#include <QTest>

#include "support/enginefixture.h"
#include "data/perdastable.h"
#include "data/pesagemtable.h"
#include "support/rowfactory.h"
#include "records/summaryrows.h"
#include "records/weighingsummary.h"

using namespace balvora;
using Kind = WeighingSummary::Kind;

// Registering Kind as a metatype lets it serve as a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(WeighingSummary::Kind)

namespace {

// One weighing of the plant; machine and branch default to ZQ and 01, the same station that
// station() builds.
struct Weighing
{
    // The date is written yyyyMMdd and the time HH:mm, as the tables store them.
    const char *date;
    const char *time;
    const char *product;
    // The cost centre is padded with blanks to nine characters, so a search for 3101 must ignore
    // the trailing blanks.
    const char *centre;
    double net;
    const char *machine = "ZQ";
    const char *branch = "01";
};

// Three days of weighings of machine ZQ in branch 01, and one each of another machine and branch.
const QList<Weighing> Plant{
    {"20260531", "23:59", "PA0001", "3101     ", 100},   // the day before the period
    {"20260601", "00:00", "PA0001", "3101     ", 1},
    {"20260601", "05:59", "PA0001", "3101     ", 2},
    {"20260601", "06:00", "PA0001", "3101     ", 4},
    {"20260602", "14:00", "PA0002", "3101     ", 8},
    {"20260602", "14:01", "PA0002", "3101     ", 16},
    {"20260602", "22:30", "PA0001", "3102     ", 32},
    {"20260603", "23:59", "PA0002", "3102     ", 64},
    {"20260604", "00:00", "PA0001", "3101     ", 128},   // the day after the period
    {"20260602", "10:00", "PA0001", "3101     ", 256, "ZX"},
    {"20260602", "10:00", "PA0001", "3101     ", 512, "ZQ", "02"},
};

// One weighing of 30 kg on the 5th: a loss shared among three components is three rows, each
// repeating the net weight of 30 kg, with their shares of it.
const Weighing Shared{"20260605", "12:00", "PA0003", "3101     ", 30};
// The shares add up to 15 + 9.5 + 5.5 = 30, the net weight. A loss summary that sums the shares
// therefore gives 30, while summing the three repeated net weights would give 90.
const QList<double> SharedShares{15, 9.5, 5.5};

// The description is "DESC " plus the product, so every row of one product has the same
// description and grouping by description splits nothing.
QVariantHash values(const Weighing &w)
{
    return {{QStringLiteral("DTAPONT"), QLatin1String(w.date)},     {QStringLiteral("HORAINI"), QLatin1String(w.time)},
            {QStringLiteral("PRODUTO"), QLatin1String(w.product)},  {QStringLiteral("CCUSTO"), QLatin1String(w.centre)},
            {QStringLiteral("DESCPROD"), QStringLiteral("DESC ") + QLatin1String(w.product)},
            {QStringLiteral("PESOLIQ"), w.net},                     {QStringLiteral("ID_MAQUINA"), QLatin1String(w.machine)},
            {QStringLiteral("FILIAL"), QLatin1String(w.branch)}};
}

// The plant's weighings as the recordings store them: a production weighing is one row; a loss
// one row per component (a single component takes the whole net weight as its share).
void fill(const QSqlDatabase &db, Kind kind)
{
    // The order of insertion does not matter, because each case filters by date, time, branch,
    // machine and centre.
    for (const Weighing &w : Plant) {
        QVariantHash v = values(w);
        // A single component takes the whole net weight as its share. The loss totals of the plant
        // are thus the same numbers as the production totals, and both kinds share one table of
        // expected results.
        if (kind == Kind::Loss) {
            v.insert(QStringLiteral("PESOPROPOR"), w.net);
            PerdasTable(db).insert(test::fullRow(PerdasTable::layout(), v));
        } else {
            PesagemTable(db).insert(test::fullRow(PesagemTable::layout(), v));
        }
    }
    // The shared weighing gets a label code that is repeated on each of its loss rows, the same
    // for all three components.
    QVariantHash v = values(Shared);
    v.insert(QStringLiteral("ETIQUETA_ORV"), QStringLiteral("ZQ0000100"));
    if (kind == Kind::Production) {
        PesagemTable(db).insert(test::fullRow(PesagemTable::layout(), v));
        return;
    }
    // v is reused, so each insert overwrites the component code and share of the previous one. The
    // pre-increment gives the codes MP0001, MP0002 and MP0003.
    int n = 0;
    for (double share : SharedShares) {
        v.insert(QStringLiteral("COD_COMPONENTE"), QStringLiteral("MP%1").arg(++n, 4, 10, QLatin1Char('0')));
        v.insert(QStringLiteral("PESOPROPOR"), share);
        PerdasTable(db).insert(test::fullRow(PerdasTable::layout(), v));
    }
}

// An empty second centre stands for a station with only its first cost centre configured; the
// third centre keeps its default.
WeighingSummary::Station station(const QString &second = {})
{
    WeighingSummary::Station s;
    s.filial = QStringLiteral("01");
    s.idMaquina = QStringLiteral("ZQ");
    s.centro[0] = QStringLiteral("3101");
    s.centro[1] = second;
    return s;
}

// The weight is 1000.5 + n, so row 1 weighs 1001.5, which the label prints as 1.001,50.
WeighingSummary::Row row(int n, const QString &description = QStringLiteral("PRODUTO"))
{
    return {QStringLiteral("PA%1").arg(n, 4, 10, QLatin1Char('0')), description, 1000.5 + n, QStringLiteral("3101")};
}

} // namespace

class TestWeighingSummary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each case runs on both engines and for both kinds, 2 × 2 × 9 = 36 rows. Each expected entry
    // reads code, cost centre and total weight.
    void query_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("secondCentre");
        QTest::addColumn<QStringList>("expected");
        for (const char *engine : {"sqlite", "postgresql"}) {
            for (Kind kind : {Kind::Production, Kind::Loss}) {
                const char *k = kind == Kind::Loss ? "losses" : "production";
                // The lambda names the row "engine, kind: case" and streams the first two columns.
                // It returns the QTestData so the remaining columns can be chained after it.
                const auto row = [&](const char *what) -> QTestData & {
                    return QTest::addRow("%s, %s: %s", engine, k, what) << QString::fromLatin1(engine) << kind;
                };
                // PA0001 on 3101 sums 1 + 2 + 4 = 7, from 00:00, 05:59 and 06:00 on the 1st, and
                // PA0002 sums 8 + 16 = 24. Left out are 100 on the 31st, 128 on the 4th, 256 of
                // machine ZX, 512 of branch 02 and every 3102 row.
                row("whole days, edges included, one cost centre")
                    << "2026-06-01 00:00" << "2026-06-03 23:59" << "3101" << ""
                    << QStringList{"PA0001 3101 7", "PA0002 3101 24"};
                row("both cost centres through Todos")
                    << "2026-06-01 00:00" << "2026-06-03 23:59" << "Todos" << "3102"
                    << QStringList{"PA0001 3101 7", "PA0001 3102 32", "PA0002 3101 24", "PA0002 3102 64"};
                row("Todos with only the first cost centre configured")
                    << "2026-06-01 00:00" << "2026-06-03 23:59" << "Todos" << ""
                    << QStringList{"PA0001 3101 7", "PA0002 3101 24"};
                // One period from its start to its end, not a time window on each day.
                row("from 06:00 on the 1st to 14:00 on the 3rd")
                    << "2026-06-01 06:00" << "2026-06-03 14:00" << "Todos" << "3102"
                    << QStringList{"PA0001 3101 4", "PA0001 3102 32", "PA0002 3101 24"};
                // Only the 22:30 weighing of 32 lies in the shift; the 3102 weighing at 23:59 on
                // the 3rd is after 06:00 of the 3rd.
                row("night shift 22:00 to 06:00 of the next day")
                    << "2026-06-02 22:00" << "2026-06-03 06:00" << "Todos" << "3102" << QStringList{"PA0001 3102 32"};
                // An end time earlier than the start on the same date moves the end to the next
                // day, giving the same result as the case above.
                row("night shift 22:00 to 06:00 given on one day ends the next day")
                    << "2026-06-02 22:00" << "2026-06-02 06:00" << "Todos" << "3102" << QStringList{"PA0001 3102 32"};
                // The end moves to 06:00 on the 1st, and both edges count: 100 + 1 + 2 + 4 = 107.
                row("night shift, both edges included")
                    << "2026-05-31 23:59" << "2026-05-31 06:00" << "3101" << "" << QStringList{"PA0001 3101 107"};
                // Production has one row of 30; the loss has three rows whose shares sum to 30.
                // Both expect a single total of 30.
                row("a weighing of 30 kg, a loss shared among three components")
                    << "2026-06-05 00:00" << "2026-06-05 23:59" << "Todos" << "" << QStringList{"PA0003 3101 30"};
                // A period without weighings gives an empty result, not an error.
                row("no rows in the period")
                    << "2026-07-01 00:00" << "2026-07-31 23:59" << "Todos" << "3102" << QStringList{};
            }
        }
    }
    void query()
    {
        QFETCH(QString, engine);
        QFETCH(Kind, kind);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, choice);
        QFETCH(QString, secondCentre);
        QFETCH(QStringList, expected);
        test::EngineFixture fx;
        BALVORA_OPEN_ENGINE(fx, engine);
        fill(fx.db(), kind);
        const QDateTime a = QDateTime::fromString(from, QStringLiteral("yyyy-MM-dd HH:mm"));
        const QDateTime b = QDateTime::fromString(to, QStringLiteral("yyyy-MM-dd HH:mm"));
        // The dates and times go into the period separately, in the order start date, end date,
        // start time, end time.
        const WeighingSummary::Period period{a.date(), b.date(), a.time(), b.time()};
        const auto rows = WeighingSummary::search(fx.db(), kind, period, choice, station(secondCentre));
        QCOMPARE(test::shownRows(rows), expected);
    }

    // searchedTo is the end that the search actually uses. Whenever the given end is not after the
    // start, the end becomes the day after the start date, at the given end time.
    void searchedPeriod_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("searchedTo");
        QTest::newRow("end after start: as given") << "2026-06-01 06:00" << "2026-06-03 14:00" << "2026-06-03 14:00";
        QTest::newRow("same day, 22:00 to 06:00") << "2026-06-02 22:00" << "2026-06-02 06:00" << "2026-06-03 06:00";
        QTest::newRow("same time: a whole day") << "2026-06-02 06:00" << "2026-06-02 06:00" << "2026-06-03 06:00";
        // An end date before the start date is still moved to the day after the start: 2nd 06:00
        // to 1st 14:00 is searched as 2nd 06:00 to 3rd 14:00.
        QTest::newRow("end day before the start") << "2026-06-02 06:00" << "2026-06-01 14:00" << "2026-06-02 14:00";
    }
    void searchedPeriod()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, searchedTo);
        const QString format = QStringLiteral("yyyy-MM-dd HH:mm");
        const QDateTime a = QDateTime::fromString(from, format);
        const QDateTime b = QDateTime::fromString(to, format);
        const auto p = WeighingSummary::searchedPeriod({a.date(), b.date(), a.time(), b.time()});
        // The start of the period is never changed; only its end can move.
        QCOMPARE(QDateTime(p.dataIni, p.horaIni), a);
        QCOMPARE(QDateTime(p.dataFim, p.horaFim), QDateTime::fromString(searchedTo, format));
        // The label prints the period searched.
        const auto label = WeighingSummary::labels(Kind::Production, {}, {a.date(), b.date(), a.time(), b.time()},
                                                   QStringLiteral("01"), WeighingSummary::Todos);
        // The period line of the label shows the corrected end, not the end as typed. With no rows
        // the first label still carries its heads, which contain this line.
        QVERIFY(label.first().contains(QStringLiteral("^FDPERIODO: %1 A %2")
                                           .arg(WeighingSummary::periodText(a.date(), a.time()),
                                                WeighingSummary::periodText(p.dataFim, p.horaFim))));
    }

    void queryText()
    {
        QCOMPARE(statements::summaryLines(statements::SummaryTable::Production, true, Engine::SqlServer),
                 (QStringList{"select PRODUTO as Codigo, DESCPROD as Descricao, sum(PESOLIQ) as Peso, CCUSTO from pesagem_orv where DTAPONT between :DataIni and :DataFim ",
                              " and (DTAPONT > :DataIni or HORAINI >= :HORAINI) and (DTAPONT < :DataFim or HORAINI <= :HORAFIM)",
                              " and FILIAL =:FILIAL and ID_MAQUINA = :ID_MAQUINA ",
                              " and (CCUSTO = :CCUSTO1 or CCUSTO = :CCUSTO2 or CCUSTO = :CCUSTO3) ",
                              " group by PRODUTO, DESCPROD, CCUSTO "}));
        const QStringList loss = statements::summaryLines(statements::SummaryTable::Loss, false, Engine::SqlServer);
        // Losses sum the component shares, PESOPROPOR, from the loss table instead of PESOLIQ.
        QCOMPARE(loss.first(), QStringLiteral("select PRODUTO as Codigo, DESCPROD as Descricao, sum(PESOPROPOR) as Peso, CCUSTO from pesagem_perdas_orv where DTAPONT between :DataIni and :DataFim "));
        QCOMPARE(loss.at(3), QStringLiteral(" and CCUSTO = :CCUSTO "));
        QCOMPARE(loss.at(4), QStringLiteral(" group by PRODUTO, DESCPROD, CCUSTO"));
        // SQLite and PostgreSQL compare the padded codes without their trailing blanks, as SQL
        // Server does; the station and the period stay bare columns for their indexes.
        for (Engine e : {Engine::SQLite, Engine::PostgreSQL}) {
            const QStringList other = statements::summaryLines(statements::SummaryTable::Production, true, e);
            // Listing the branch with zero, one and two trailing blanks, such as "01", "01 " and
            // "01  ", matches padded values while FILIAL itself stays unwrapped.
            QCOMPARE(other.at(2), QStringLiteral(" and FILIAL in (rtrim(:FILIAL), rtrim(:FILIAL) || ' ', rtrim(:FILIAL) || '  ') and ID_MAQUINA = :ID_MAQUINA "));
            // Trimming both sides lets "3101     " in the table match the parameter 3101.
            QCOMPARE(other.at(3), QStringLiteral(" and (rtrim(CCUSTO) = rtrim(:CCUSTO1) or rtrim(CCUSTO) = rtrim(:CCUSTO2) or rtrim(CCUSTO) = rtrim(:CCUSTO3)) "));
        }
    }

    void choicesAndOpeningPeriod()
    {
        WeighingSummary::Station st = station();
        st.centro[2] = QStringLiteral("3103");
        QCOMPARE(WeighingSummary::choices(st), (QStringList{"Todos", "3101", "3103"}));
        // The opening period runs from the first day of the given date's month to that date, 00:00
        // to 23:59.
        const auto p = WeighingSummary::openingPeriod(QDate(2026, 6, 17));
        QCOMPARE(p.dataIni, QDate(2026, 6, 1));
        QCOMPARE(p.dataFim, QDate(2026, 6, 17));
        QCOMPARE(p.horaIni, QTime(0, 0));
        QCOMPARE(p.horaFim, QTime(23, 59));
    }

    void summaryLabel()
    {
        const QString longDescription = QStringLiteral("SACO DE RAFIA LAMINADO 60X90 IMPRESSO EM QUATRO CORES COM FOLE");
        // The label is ZPL, from ^XA to ^XZ, with the heading PERDAS for losses. The description
        // is cut to 50 characters, and weights print with a dot for thousands and a comma with two
        // decimals. The product lines sit at 380 and 354, 26 apart.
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

    // A label holds at most 15 product lines. Zero rows still produce one label with its heads,
    // and 40 rows split 15, 15 and 10.
    void labelsOfAResult_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("perLabel");
        QTest::newRow("no rows: heads only") << 0 << QList<int>{0};
        QTest::newRow("15 rows: one label") << 15 << QList<int>{15};
        QTest::newRow("40 rows: 15, 15 and 10") << 40 << QList<int>{15, 15, 10};
    }
    // Each label must begin with the next row not yet printed. n is the running count, so the
    // third label of 40 rows starts with PA0031.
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

// The test runs on a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestWeighingSummary)
#include "tst_weighingsummary.moc"
