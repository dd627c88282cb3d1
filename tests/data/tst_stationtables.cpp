// The station's tables through their access classes, the same suite on SQLite and PostgreSQL.
#include "data/dataerror.h"
#include "data/labelsequence.h"
#include "data/maintenancecall.h"
#include "data/perdastable.h"
#include "data/pesagemtable.h"
#include "data/recordtexts.h"
#include "data/sqlexec.h"
#include "support/enginefixture.h"
#include "support/rowfactory.h"
#include "weighing/labelnumber.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

using namespace balvora;
using namespace balvora::test;

namespace {

// Builds a complete pesagem_orv row through fullRow, overriding only the label, production order,
// quantity and status. With the default status 0, a row counts as pending, as
// statusByLabelAndPending shows: two rows give pending().size() 2 until one is set to 1.
QVariantHash pesagem(const QString &label, const QString &order = QStringLiteral("00010101001"), double qtd = 10.0, int status = 0)
{
    return fullRow(tables::pesagemOrv(), {{QStringLiteral("ETIQUETA_ORV"), label},
                                          {QStringLiteral("ORDEM_PROD"), order},
                                          {QStringLiteral("QTDPROD"), qtd},
                                          {QStringLiteral("STATUS_BD"), status}});
}

// Builds a complete pesagem_perdas_orv row. STATUS_BD is given as the text "0" here, while pesagem
// uses an integer. This matches the loss table's status being set and read as text in
// statusByLabelAndPending.
QVariantHash perda(const QString &label, const QString &station = QStringLiteral("x"))
{
    return fullRow(tables::pesagemPerdasOrv(), {{QStringLiteral("ETIQUETA_ORV"), label},
                                                {QStringLiteral("STATUS_BD"), QStringLiteral("0")},
                                                {QStringLiteral("ID_MAQUINA"), station}});
}

// A weighing of station `station`.
QVariantHash pesagemOf(const QString &station, const QString &label)
{
    // pesagem sets no ID_MAQUINA of its own, so the station is inserted afterwards. This
    // overwrites whatever fullRow put in that column.
    QVariantHash row = pesagem(label);
    row.insert(QStringLiteral("ID_MAQUINA"), station);
    return row;
}

// Returns -1 when the query fails or yields no row. A missing or unreadable table therefore
// compares unequal to 0 instead of passing as empty.
qint64 count(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select count(*) from %1").arg(table)) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

} // namespace

// Each test that fetches "engine" gets its rows from addEngineRows or from its own loop over
// "sqlite" and "postgresql". It opens a fresh EngineFixture per row, so every row starts from
// empty tables.
class TstStationTables : public QObject
{
    Q_OBJECT

private slots:
    // The sequence is padded to seven digits after the identifier. Past seven digits it is written
    // in full, so 12345678 gives ZQ12345678 and not a truncated label.
    void labelNumber_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<qint64>("sequence");
        QTest::addColumn<QString>("label");
        // The row name reads as 41 stored rows plus one, so the next sequence is 42 and the label
        // is TS0000042.
        QTest::newRow("TS + 41 + 1") << QStringLiteral("TS") << qint64(42) << QStringLiteral("TS0000042");
        QTest::newRow("first") << QStringLiteral("ZQ") << qint64(1) << QStringLiteral("ZQ0000001");
        QTest::newRow("seven digits") << QStringLiteral("ZQ") << qint64(9999999) << QStringLiteral("ZQ9999999");
        QTest::newRow("beyond seven digits, in full") << QStringLiteral("ZQ") << qint64(12345678) << QStringLiteral("ZQ12345678");
    }
    void labelNumber()
    {
        QFETCH(QString, id);
        QFETCH(qint64, sequence);
        QFETCH(QString, label);
        QCOMPARE(balvora::labelNumber(id, sequence), label);
    }

    // Dates are stored as yyyyMMdd text and times as HH:mm. In the morning row, the seconds of
    // 07:05:59 are dropped to give "07:05".
    void datesAndTimesAsStored_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::newRow("morning") << QDateTime(QDate(2026, 3, 9), QTime(7, 5, 59)) << QStringLiteral("20260309") << QStringLiteral("07:05");
        QTest::newRow("evening") << QDateTime(QDate(2026, 12, 31), QTime(23, 59)) << QStringLiteral("20261231") << QStringLiteral("23:59");
    }
    void datesAndTimesAsStored()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QCOMPARE(dateText(moment.date()), date);
        QCOMPARE(timeText(moment.time()), time);
        // The stored date field may carry trailing spaces: "20260309" followed by two spaces still
        // parses to the same date. An all-blank field parses to an invalid date rather than to a
        // default day.
        QCOMPARE(dateFromText(date + QStringLiteral("  ")), moment.date());
        QVERIFY(!dateFromText(QStringLiteral("        ")).isValid());
    }

    void productionNumbering_data() { addEngineRows(); }
    // Production labels follow the table's key rather than a per-station count. After 41 rows,
    // both TS and ZQ are offered sequence 42 under their own prefixes.
    void productionNumbering()
    {
        QFETCH(QString, engine);
        EngineFixture fx;
        BALVORA_OPEN_ENGINE(fx, engine);
        PesagemTable table(fx.db());
        QCOMPARE(table.nextLabel(QStringLiteral("TS")), QStringLiteral("TS0000001"));   // empty table
        // Each row takes the label offered just before its insert. The labels therefore run
        // TS0000001 to TS0000041 alongside the keys 1 to 41.
        for (int i = 1; i <= 41; ++i)
            table.insert(pesagem(table.nextLabel(QStringLiteral("TS"))));
        QCOMPARE(table.nextLabel(QStringLiteral("TS")), QStringLiteral("TS0000042"));
        // Another station with the same local sequence still gets its own label.
        QCOMPARE(table.nextLabel(QStringLiteral("ZQ")), QStringLiteral("ZQ0000042"));
        QVERIFY(table.nextLabel(QStringLiteral("ZQ")) != table.nextLabel(QStringLiteral("TS")));
        // The label written is the label found again.
        QCOMPARE(table.byLabel(QStringLiteral("TS0000041")).size(), 1);
        // The row found under TS0000041 carries key 41. This ties the printed label back to the
        // database-assigned COD_PESAGEM.
        QCOMPARE(table.byLabel(QStringLiteral("TS0000041")).first().integer(QStringLiteral("COD_PESAGEM")), 41);
    }

    // Loss numbering is driven by the stored labels, not the key. Each row lists existing rows in
    // insert order with their stations, the identifier asked for, and the label expected next.
    void lossNumbering_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("labels");     // existing rows, in key order
        QTest::addColumn<QStringList>("stations");   // their ID_MAQUINA
        QTest::addColumn<QString>("next");
        const QString zq = QStringLiteral("ZQ");
        for (const char *e : {"sqlite", "postgresql"}) {
            const QString engine = QString::fromLatin1(e);
            QTest::addRow("%s empty table", e) << engine << zq << QStringList{} << QStringList{} << QStringLiteral("ZQ0000001");
            // Consecutive rows 124 and 125 give 126: the plain case of highest plus one.
            QTest::addRow("%s after 125", e) << engine << zq << QStringList{QStringLiteral("ZQ0000124"), QStringLiteral("ZQ0000125")}
                                            << QStringList{zq, zq} << QStringLiteral("ZQ0000126");
            // A lower label under a higher key (a row restored, an identifier changed and changed
            // back): ZQ0000008 was printed already.
            QTest::addRow("%s higher sequence under a lower key", e)
                << engine << zq << QStringList{QStringLiteral("ZQ0000900"), QStringLiteral("ZQ0000007")} << QStringList{zq, zq}
                << QStringLiteral("ZQ0000901");
            // An empty label in the newest row is passed over. Numbering continues from ZQ0000005
            // to ZQ0000006 instead of failing or restarting at 1.
            QTest::addRow("%s newest label empty", e) << engine << zq << QStringList{QStringLiteral("ZQ0000005"), QString()}
                                                     << QStringList{zq, zq} << QStringLiteral("ZQ0000006");
            // TS has no row of its own here. The only stored row, ZQ0000040, makes TS continue at
            // TS0000041.
            QTest::addRow("%s other 2-char station", e) << engine << QStringLiteral("TS") << QStringList{QStringLiteral("ZQ0000040")}
                                                       << QStringList{zq} << QStringLiteral("TS0000041");
            // Another station's newest row does not bring the station's own numbers back.
            QTest::addRow("%s another station's row is the newest", e)
                << engine << zq << QStringList{QStringLiteral("ZQ0000300"), QStringLiteral("TS0000012")}
                << QStringList{zq, QStringLiteral("TS")} << QStringLiteral("ZQ0000301");
            // With a three-character identifier, the number is read after all three characters.
            // T010000009 gives 9, so the next label is T010000010.
            QTest::addRow("%s 3-char identifier", e) << engine << QStringLiteral("T01") << QStringList{QStringLiteral("T010000009")}
                                                    << QStringList{QStringLiteral("T01")} << QStringLiteral("T010000010");
            // After 9999999 the label grows to eight digits, giving ZQ10000000, as labelNumber
            // writes it in full.
            QTest::addRow("%s beyond seven digits", e) << engine << zq << QStringList{QStringLiteral("ZQ9999999")} << QStringList{zq}
                                                      << QStringLiteral("ZQ10000000");
            // Beyond seven digits under a lower key: the longer label is the higher one.
            QTest::addRow("%s eight digits under a seven-digit newest row", e)
                << engine << zq << QStringList{QStringLiteral("ZQ10000002"), QStringLiteral("ZQ9999999"), QStringLiteral("ZQ0000003")}
                << QStringList{zq, zq, zq} << QStringLiteral("ZQ10000003");
        }
    }
    // The labels and stations lists are read by the same index, so each data row must give them
    // the same length.
    void lossNumbering()
    {
        QFETCH(QString, engine);
        QFETCH(QString, id);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, stations);
        QFETCH(QString, next);
        EngineFixture fx;
        BALVORA_OPEN_ENGINE(fx, engine);
        PerdasTable table(fx.db());
        for (qsizetype i = 0; i < labels.size(); ++i)
            table.insert(perda(labels.at(i), stations.at(i)));
        QCOMPARE(table.nextLabel(id), next);
    }

    // The production numbering follows the key, and never falls back below the station's highest
    // label: a row stored under a lower label with a higher key does not bring a printed number
    // back.
    void productionNumberingAfterAHigherSequenceUnderALowerKey_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("labels");     // existing rows, in key order
        QTest::addColumn<QStringList>("stations");   // their ID_MAQUINA
        QTest::addColumn<QString>("next");
        const QString zq = QStringLiteral("ZQ");
        for (const char *e : {"sqlite", "postgresql"}) {
            const QString engine = QString::fromLatin1(e);
            QTest::addRow("%s restored row", e) << engine << QStringList{QStringLiteral("ZQ0000900"), QStringLiteral("ZQ0000007")}
                                               << QStringList{zq, zq} << QStringLiteral("ZQ0000901");
            QTest::addRow("%s another station's row is the newest", e)
                << engine << QStringList{QStringLiteral("ZQ0000900"), QStringLiteral("TS0000002")} << QStringList{zq, QStringLiteral("TS")}
                << QStringLiteral("ZQ0000901");
            QTest::addRow("%s key above every label", e) << engine << QStringList{QStringLiteral("ZQ0000001"), QStringLiteral("TS0000001"), QStringLiteral("TS0000002")}
                                                        << QStringList{zq, QStringLiteral("TS"), QStringLiteral("TS")} << QStringLiteral("ZQ0000004");
            QTest::addRow("%s eight digits under a lower key", e)
                << engine << QStringList{QStringLiteral("ZQ10000002"), QStringLiteral("ZQ9999999")} << QStringList{zq, zq}
                << QStringLiteral("ZQ10000003");
        }
    }
    void productionNumberingAfterAHigherSequenceUnderALowerKey()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, stations);
        QFETCH(QString, next);
        EngineFixture fx;
        BALVORA_OPEN_ENGINE(fx, engine);
        PesagemTable table(fx.db());
        for (qsizetype i = 0; i < labels.size(); ++i)
            table.insert(pesagemOf(stations.at(i), labels.at(i)));
        QCOMPARE(table.nextLabel(QStringLiteral("ZQ")), next);
        // Every row here stores at least one ZQ row, so the local sequence must report that the
        // station has rows of its own.
        QVERIFY(table.localSequence(QStringLiteral("ZQ")).stationHasRows);
    }

    // What a new local table of a station takes from the ERP's copy of the same table: the
    // station's highest label (the longest first, as a sequence beyond seven digits is written in
    // full), never another station's.
    void firstLabelOfANewLocalTableContinuesTheErps_data() { addEngineRows(); }
    // The ERP copy runs on the engine under test, while the local table is always SQLite.
    // Labels::next gets the local sequence, whether the ERP is to be asked, and a callable that
    // fetches the ERP's highest number.
    void firstLabelOfANewLocalTableContinuesTheErps()
    {
        QFETCH(QString, engine);
        EngineFixture erp;
        BALVORA_OPEN_ENGINE(erp, engine);
        EngineFixture local;
        BALVORA_OPEN_ENGINE(local, QStringLiteral("sqlite"));
        // Gives a one-entry hash. QVariantHash::insert with a hash merges it in, setting
        // ID_MAQUINA on the row.
        const auto station = [](const QString &id) { return QVariantHash{{QStringLiteral("ID_MAQUINA"), id}}; };
        PesagemTable erpWeighings(erp.db());
        PerdasTable erpLosses(erp.db());
        for (const char *l : {"ZQ9999998", "ZQ10000040", "ZQ0000041"}) {
            QVariantHash row = pesagem(QString::fromLatin1(l));
            row.insert(station(QStringLiteral("ZQ")));
            erpWeighings.insert(row);
        }
        for (const char *l : {"ZQ0000040", "ZQ0000041"}) {
            QVariantHash loss = perda(QString::fromLatin1(l));
            loss.insert(station(QStringLiteral("ZQ")));
            erpLosses.insert(loss);
        }
        // TS99999999 exceeds every ZQ number but belongs to TS. The ZQ highest of 10000040 proves
        // other stations are not counted.
        QVariantHash other = pesagem(QStringLiteral("TS99999999"));
        other.insert(station(QStringLiteral("TS")));
        erpWeighings.insert(other);
        // Among ZQ9999998, ZQ10000040 and ZQ0000041, the highest is the eight-digit 10000040, not
        // the last inserted 41.
        QCOMPARE(erpWeighings.highestOfStation(QStringLiteral("ZQ")), std::optional<qint64>(10000040));
        QCOMPARE(erpLosses.highestOfStation(QStringLiteral("ZQ")), std::optional<qint64>(41));
        // A station with no rows gives an empty optional rather than 0.
        QCOMPARE(erpWeighings.highestOfStation(QStringLiteral("AB")), std::optional<qint64>());

        PesagemTable weighings(local.db());
        const labels::Local fresh = weighings.localSequence(QStringLiteral("ZQ"));
        QVERIFY(!fresh.stationHasRows);
        // The local table has no ZQ row, so the ERP's 10000040 is asked for and continued to
        // 10000041. For losses, 41 gives 42.
        QCOMPARE(labels::next(fresh, true, [&] { return erpWeighings.highestOfStation(QStringLiteral("ZQ")); }), qint64(10000041));
        QCOMPARE(labels::next(PerdasTable(local.db()).localSequence(QStringLiteral("ZQ")), true,
                              [&] { return erpLosses.highestOfStation(QStringLiteral("ZQ")); }),
                 qint64(42));
        // A station working without the ERP (Conexao_Remota off) never asks it.
        const auto notAsked = []() -> std::optional<qint64> { throw DataError(QStringLiteral("the ERP is not asked")); };
        // With the ERP switched off and no local rows, numbering starts at 1 without calling the
        // callable.
        QCOMPARE(labels::next(fresh, false, notAsked), qint64(1));
        QCOMPARE(labels::next(PerdasTable(local.db()).localSequence(QStringLiteral("ZQ")), false, notAsked), qint64(1));

        // Once the station's first row is stored, the local table goes on from it alone.
        QVariantHash first = pesagem(QStringLiteral("ZQ10000041"));
        first.insert(station(QStringLiteral("ZQ")));
        weighings.insert(first);
        const labels::Local after = weighings.localSequence(QStringLiteral("ZQ"));
        QVERIFY(after.stationHasRows);
        // Once a local ZQ row exists, the ERP is not asked even when allowed. The local highest
        // 10000041 gives 10000042.
        QCOMPARE(labels::next(after, true, notAsked), qint64(10000042));
    }

    void lossNumberingRefusesALabelWithoutDigits_data() { addEngineRows(); }
    // A label whose numeric part contains a non-digit stops loss numbering with a DataError. The
    // error must name the table, the column and the offending label, instead of the row being
    // skipped.
    void lossNumberingRefusesALabelWithoutDigits()
    {
        QFETCH(QString, engine);
        EngineFixture fx;
        BALVORA_OPEN_ENGINE(fx, engine);
        PerdasTable table(fx.db());
        table.insert(perda(QStringLiteral("ZQ00A0012")));
        try {
            table.nextLabel(QStringLiteral("ZQ"));
            QFAIL("a label without a number must not be counted on");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(QLatin1String("pesagem_perdas_orv.ETIQUETA_ORV")) && e.message().contains(QLatin1String("ZQ00A0012")),
                     qPrintable(e.message()));
        }
    }

    void awkwardTextsRoundTrip_data() { addEngineRows(); }
    // Every station table gets a full row filled with awkwardText, is written through TableWriter,
    // and is read back. Each column is compared according to its kind, and columns of other kinds
    // are not checked.
    void awkwardTextsRoundTrip()
    {
        QFETCH(QString, engine);
        EngineFixture fx;
        BALVORA_OPEN_ENGINE(fx, engine);
        for (const TableLayout *t : tables::stationTables()) {
            const QString label = QStringLiteral("ZQ0000001");
            QVariantHash row = fullRow(*t, {}, awkwardText());
            // Tables that have a label column get a well-formed label there in place of the
            // awkward text.
            if (t->column(QStringLiteral("ETIQUETA_ORV")))
                row.insert(QStringLiteral("ETIQUETA_ORV"), label);
            TableWriter(fx.db(), *t).insert(row);
            QSqlQuery q = runSql(fx.db(), QStringLiteral("select * from %1").arg(t->name), QStringLiteral("reading back"));
            QVERIFY(q.next());
            const RowReader r(q.record(), t->name);
            for (const Column &c : t->columns) {
                const QString what = t->name + u'.' + c.name;
                switch (c.kind) {
                case ColumnKind::Text:
                case ColumnKind::Memo:
                    QCOMPARE(r.text(c.name), row.value(c.name).toString());
                    break;
                case ColumnKind::Float:
                    // Floats are compared with qFuzzyCompare, and the table and column name are
                    // printed on a mismatch.
                    QVERIFY2(qFuzzyCompare(r.number(c.name), row.value(c.name).toDouble()), qPrintable(what));
                    break;
                case ColumnKind::Integer:
                    QCOMPARE(r.integer(c.name), row.value(c.name).toLongLong());
                    break;
                case ColumnKind::DateTime:
                    QCOMPARE(r.dateTime(c.name), row.value(c.name).toDateTime());
                    break;
                default:
                    break;
                }
            }
            // Each table starts empty in the fixture, so exactly one row must come back.
            QVERIFY(!q.next());
        }
    }

    // An invalid QVariant in the value column means the column is removed from the row rather than
    // set. Each case names the text the DataError message must contain.
    void insertRefusesWhatDoesNotFit_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");   // invalid: the column is left out
        QTest::addColumn<QString>("message");
        for (const char *e : {"sqlite", "postgresql"}) {
            const QString engine = QString::fromLatin1(e);
            QTest::addRow("%s missing column", e) << engine << QStringLiteral("PESOLIQ") << QVariant() << QStringLiteral("pesagem_orv.PESOLIQ: no value given");
            QTest::addRow("%s number as text", e) << engine << QStringLiteral("PESOLIQ") << QVariant(QStringLiteral("12,5"))
                                                 << QStringLiteral("pesagem_orv.PESOLIQ: a number is needed");
            // A null QVariant typed as Double tests a number column given NULL, not a missing
            // column.
            QTest::addRow("%s null number", e) << engine << QStringLiteral("QTDPROD") << QVariant(QMetaType(QMetaType::Double))
                                              << QStringLiteral("pesagem_orv.QTDPROD is NULL");
            // A twelve-character order is one past the 11 the column takes.
            QTest::addRow("%s text too long", e) << engine << QStringLiteral("ORDEM_PROD") << QVariant(QStringLiteral("000101010011"))
                                                << QStringLiteral("pesagem_orv.ORDEM_PROD takes at most 11 characters");
            QTest::addRow("%s unknown column", e) << engine << QStringLiteral("PESO_LIQ") << QVariant(1.0) << QStringLiteral("pesagem_orv has no column PESO_LIQ");
            // The key column may not be written, since the database assigns it.
            QTest::addRow("%s key written", e) << engine << QStringLiteral("COD_PESAGEM") << QVariant(7)
                                              << QStringLiteral("pesagem_orv.COD_PESAGEM is assigned by the database");
            QTest::addRow("%s date as text", e) << engine << QStringLiteral("ULTATUAL") << QVariant(QStringLiteral("2026-01-01"))
                                               << QStringLiteral("pesagem_orv.ULTATUAL: a date and time is needed");
        }
    }
    // Starts from a valid row and spoils it in one column. This isolates each refusal.
    void insertRefusesWhatDoesNotFit()
    {
        QFETCH(QString, engine);
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        EngineFixture fx;
        BALVORA_OPEN_ENGINE(fx, engine);
        QVariantHash row = pesagem(QStringLiteral("ZQ0000001"));
        if (value.isValid())
            row.insert(column, value);
        else
            row.remove(column);
        PesagemTable table(fx.db());
        try {
            table.insert(row);
            QFAIL("the row must be refused");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        // No row may be stored after a refusal, so the check runs before anything is written.
        QCOMPARE(count(fx.db(), QStringLiteral("pesagem_orv")), 0);
    }

    // An unfilled number column of an ERP row (the order's, the product's, a tare item's) reads as
    // 0, as the ERP's field access does, and is logged once per list however often it is read.
    void nullNumbersReadAsZeroLoggedOncePerList_data() { addEngineRows(); }
    // Reads two product rows with NULLs, three times per row. It expects 0 for each NULL number
    // and exactly one log entry per NULL column for each list opened.
    void nullNumbersReadAsZeroLoggedOncePerList()
    {
        QFETCH(QString, engine);
        EngineFixture fx;
        BALVORA_OPEN_ENGINE(fx, engine);
        // The handler must be a captureless lambda to convert to QtMessageHandler, so the
        // collected messages live in a static that is cleared per run.
        static QStringList logged;
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &c, const QString &m) {
            if (QLatin1String(c.category) == QLatin1String("balvora.db.rows"))
                logged.append(m);
        });
        // The previous handler is put back when the test leaves, including an early return from a
        // failed QCOMPARE.
        const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        const auto readList = [&] {
            // beginList starts a new list, so its once-only logging starts over. The second
            // readList therefore adds two entries again.
            RowReader::beginList();
            // Both rows have NULL in B1_LARGURA and R_E_C_N_O_, while B1_CONV holds 2.5 or 3.5 as
            // a non-NULL control.
            QSqlQuery q = runSql(fx.db(), QStringLiteral("select NULL as B1_LARGURA, NULL as R_E_C_N_O_, 2.5 as B1_CONV union all "
                                                         "select NULL, NULL, 3.5"),
                                 QStringLiteral("two products"));
            int rows = 0;
            while (q.next()) {
                const RowReader r(q.record(), QStringLiteral("VW_SB1010_PRODUTOS_ORV"));
                for (int i = 0; i < 3; ++i) {   // the screen reads the current row again and again
                    QCOMPARE(r.number(QStringLiteral("B1_LARGURA")), 0.0);
                    QCOMPARE(r.integer(QStringLiteral("R_E_C_N_O_")), qint64(0));
                    QCOMPARE(r.numberAt(0, QStringLiteral("B1_LARGURA")), 0.0);
                }
                QVERIFY(r.number(QStringLiteral("B1_CONV")) > 2);
                ++rows;
            }
            QCOMPARE(rows, 2);
        };
        readList();
        // Two rows times three reads touch each NULL column six times, yet only two entries
        // appear, one for each column.
        QCOMPARE(logged.size(), 2);   // one entry per NULL column
        QVERIFY2(logged.at(0).contains(QLatin1String("VW_SB1010_PRODUTOS_ORV.B1_LARGURA is NULL")), qPrintable(logged.at(0)));
        readList();
        QCOMPARE(logged.size(), 4);   // the list opened again
    }

    // NULL reads as 0, but text in a number column raises a DataError. The message names the table
    // and column and quotes the stored text.
    void readingANumberNeverGivesASilentZero_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("message");
        for (const char *e : {"sqlite", "postgresql"}) {
            const QString engine = QString::fromLatin1(e);
            QTest::addRow("%s text", e) << engine << QStringLiteral("select 'doze' as PESOLIQ") << QStringLiteral("pesagem_orv.PESOLIQ holds \"doze\"");
        }
    }
    void readingANumberNeverGivesASilentZero()
    {
        QFETCH(QString, engine);
        QFETCH(QString, select);
        QFETCH(QString, message);
        EngineFixture fx;
        BALVORA_OPEN_ENGINE(fx, engine);
        QSqlQuery q = runSql(fx.db(), select, QStringLiteral("a stored value"));
        QVERIFY(q.next());
        try {
            RowReader(q.record(), QStringLiteral("pesagem_orv")).number(QStringLiteral("PESOLIQ"));
            QFAIL("no number there");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    void statusByLabelAndPending_data() { addEngineRows(); }
    // pending lists rows still at status 0. setStatusByLabel and markResent return how many rows
    // they changed. markResent sets STATUS_BD to 3 and ULTATUAL to the given moment, which takes
    // the row out of pending.
    void statusByLabelAndPending()
    {
        QFETCH(QString, engine);
        EngineFixture fx;
        BALVORA_OPEN_ENGINE(fx, engine);
        PesagemTable table(fx.db());
        table.insert(pesagem(QStringLiteral("ZQ0000001")));
        table.insert(pesagem(QStringLiteral("ZQ0000002")));
        QCOMPARE(table.pending().size(), 2);
        QCOMPARE(table.setStatusByLabel(QStringLiteral("ZQ0000001"), 1), 1);
        QCOMPARE(table.pending().size(), 1);
        QCOMPARE(table.pending().first().text(QStringLiteral("ETIQUETA_ORV")), QStringLiteral("ZQ0000002"));
        const QDateTime when(QDate(2026, 12, 1), QTime(10, 30));
        QCOMPARE(table.markResent(QStringLiteral("ZQ0000002"), when), 1);
        const RowReader resent = table.byLabel(QStringLiteral("ZQ0000002")).first();
        QCOMPARE(resent.integer(QStringLiteral("STATUS_BD")), 3);
        QCOMPARE(resent.dateTime(QStringLiteral("ULTATUAL")), when);
        QVERIFY(table.pending().isEmpty());
        // An unknown label changes nothing and returns 0 rather than failing.
        QCOMPARE(table.setStatusByLabel(QStringLiteral("ZQ9999999"), 1), 0);
        // Key 1 is the first row inserted. An unused key gives an empty optional.
        QCOMPARE(table.byCode(1)->text(QStringLiteral("ETIQUETA_ORV")), QStringLiteral("ZQ0000001"));
        QVERIFY(!table.byCode(99).has_value());

        PerdasTable losses(fx.db());
        for (int i = 0; i < 3; ++i)   // one loss weighing shared among three components
            losses.insert(perda(QStringLiteral("ZQ0000001")));
        losses.insert(perda(QStringLiteral("ZQ0000002")));
        // The three loss rows sharing ZQ0000001 are all changed, so the count is 3. The row under
        // ZQ0000002 keeps "0".
        QCOMPARE(losses.setStatusByLabel(QStringLiteral("ZQ0000001"), QStringLiteral("1")), 3);
        QCOMPARE(losses.byLabel(QStringLiteral("ZQ0000001")).size(), 3);
        QCOMPARE(losses.byLabel(QStringLiteral("ZQ0000001")).at(2).text(QStringLiteral("STATUS_BD")), QStringLiteral("1"));
        QCOMPARE(losses.byLabel(QStringLiteral("ZQ0000002")).first().text(QStringLiteral("STATUS_BD")), QStringLiteral("0"));
    }

    void weighedTotalOfAnOrder_data() { addEngineRows(); }
    // weighedTotal sums QTDPROD over one production order. An order with no rows gives 0.0, and
    // 12.5 plus 7.25 gives 19.75. The 100.0 under another order is not included.
    void weighedTotalOfAnOrder()
    {
        QFETCH(QString, engine);
        EngineFixture fx;
        BALVORA_OPEN_ENGINE(fx, engine);
        PesagemTable table(fx.db());
        QCOMPARE(table.weighedTotal(QStringLiteral("00010101001")), 0.0);
        table.insert(pesagem(QStringLiteral("ZQ0000001"), QStringLiteral("00010101001"), 12.5));
        table.insert(pesagem(QStringLiteral("ZQ0000002"), QStringLiteral("00010101001"), 7.25));
        table.insert(pesagem(QStringLiteral("ZQ0000003"), QStringLiteral("00020101001"), 100.0));
        QCOMPARE(table.weighedTotal(QStringLiteral("00010101001")), 19.75);
        QCOMPARE(table.weighedTotal(QStringLiteral("00020101001")), 100.0);
    }

    void maintenanceCallFlag_data() { addEngineRows(); }
    // Constructing a MaintenanceCall adds no row: the count is 1 after call's first isOpen, with
    // other already built. Each station's row is created closed on its first read. toggle returns
    // the new state, and other's isOpen creates the second row.
    void maintenanceCallFlag()
    {
        QFETCH(QString, engine);
        EngineFixture fx;
        BALVORA_OPEN_ENGINE(fx, engine);
        MaintenanceCall call(fx.db(), QStringLiteral("01"), QStringLiteral("ZQ"));
        MaintenanceCall other(fx.db(), QStringLiteral("01"), QStringLiteral("TS"));
        QVERIFY(!call.isOpen());   // the missing row is created closed
        QCOMPARE(count(fx.db(), QStringLiteral("CHAMADO_MANUTENCAO")), 1);
        QVERIFY(!call.isOpen());
        QCOMPARE(count(fx.db(), QStringLiteral("CHAMADO_MANUTENCAO")), 1);
        QVERIFY(call.toggle());
        QVERIFY(call.isOpen());
        QVERIFY(!other.isOpen());   // one row per station
        QVERIFY(!call.toggle());
        QVERIFY(!call.isOpen());
        QCOMPARE(count(fx.db(), QStringLiteral("CHAMADO_MANUTENCAO")), 2);
    }

    // Numbering on a closed connection raises a DataError. Its message names the database file and
    // the step, so a reader can tell where it failed.
    void closedConnectionIsAClearError()
    {
        EngineFixture fx;
        BALVORA_OPEN_ENGINE(fx, QStringLiteral("sqlite"));
        QSqlDatabase db = fx.db();
        db.close();
        try {
            PesagemTable(db).nextLabel(QStringLiteral("ZQ"));
            QFAIL("a closed connection cannot number");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(QLatin1String("station.db")) && e.message().contains(QLatin1String("PesagemMaxCode")), qPrintable(e.message()));
        }
    }
};

// Runs the tests with a core application only, since none of them need a GUI.
QTEST_GUILESS_MAIN(TstStationTables)
#include "tst_stationtables.moc"
