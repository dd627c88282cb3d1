/*
 * Data-driven tests of TareComputation: compute() is checked per tare scheme and for the quantity
 * judgement, alongside labelUnit(), unitsTakeDecimals() and TareResult::desvioPercentual(). Each
 * row starts from base() through with(), and its wanted result comes from expected() or
 * nothingLoaded(), which fill the gross weight, units and label unit the row does not change.
 * Weights are compared fuzzily with a 1 + offset so rows expecting 0 still compare.
 */
#include "weighing/tarecomputation.h"

#include <QTest>

#include <functional>

using namespace balvora;

// Declaring both structs as metatypes lets them travel in QTest columns and QFETCH.
Q_DECLARE_METATYPE(balvora::TareInputs)
Q_DECLARE_METATYPE(balvora::TareResult)

namespace {

// A station's usual values: one of each tare item, every quantity field filled, so a row shows
// which of them its scheme takes.
TareInputs base()
{
    TareInputs in;
    in.pesoBruto = 100;
    in.unidades = 10;
    in.desvioPadrao = 1;
    in.cttXVld = QStringLiteral("N");
    in.b1Conv = 10;
    in.c2Um = QStringLiteral("UN");
    // Each item is given as weight then addition; the recorded items also carry the quantity
    // taken, and a tare sums weight × quantity plus the addition.
    in.caixa = {0.5, 0.1};
    in.tubete = {0.2, 0};
    in.pallet = {20, 1};
    in.divisoria = {0.3, 0.05};
    in.paleteira = {15, 0.5};
    // The four counts differ (4, 2, 3, 5), so the tube quantity in a result shows which field the
    // scheme read.
    in.qtdTubeteExtrusao = 4;
    in.qtdDivisoria = 2;
    in.qtdTubeteTecelagem = 3;
    in.qtdTubeteOutro = 5;
    return in;
}

TareInputs with(const std::function<void(TareInputs &)> &change)
{
    // Each row gets its own copy of base(), so changes never leak between rows.
    TareInputs in = base();
    change(in);
    return in;
}

// The result of a weighing that took `tare` off the usual gross weight with no validation.
TareResult expected(int scheme, double tare, const std::function<void(TareResult &)> &items = {})
{
    TareResult r;
    r.pesoBruto = 100;
    r.taraPesagem = tare;
    // Net is 100 minus the tare: a tare of 1.4 leaves 98.6, the quantity of the KG row.
    r.pesoLiq = 100 - tare;
    r.qtdProd = 10;
    r.desvioPadrao = 1;
    r.tipoTara = scheme;
    r.unidadeEtiqueta = QStringLiteral("UN");
    if (items)
        items(r);
    return r;
}

// Nothing loaded: gross and net stay 0, the units still become the quantity of a non-KG order.
TareResult nothingLoaded(int scheme)
{
    // The tare and every item stay at their defaults, so such a row also asserts that no item is
    // recorded.
    TareResult r;
    r.qtdProd = 10;
    r.desvioPadrao = 1;
    r.tipoTara = scheme;
    r.unidadeEtiqueta = QStringLiteral("UN");
    return r;
}

[[nodiscard]] bool sameItem(const TareItemRecord &actual, const TareItemRecord &wanted)
{
    // Adding 1 keeps qFuzzyCompare usable when a value is 0, where it would otherwise fail.
    return qFuzzyCompare(1 + actual.peso, 1 + wanted.peso) && qFuzzyCompare(1 + actual.addPeso, 1 + wanted.addPeso)
        && qFuzzyCompare(1 + actual.quantidade, 1 + wanted.quantidade);
}

// Validated rows: gross = net (no tare), 100 units of 1 kg expected, 5 % allowed.
TareInputs validated(double net, const QString &unit = QStringLiteral("UN"))
{
    // Gross equals net here, so the ratio is net over 100 × 1 kg: validated(96) gives 0.96.
    return with([&](TareInputs &in) {
        in.pesoBruto = net;
        in.unidades = 100;
        in.b1Conv = 1;
        in.desvioPadrao = 5;
        in.cttXVld = QStringLiteral("S");
        in.c2Um = unit;
    });
}

} // namespace

class TestTareComputation : public QObject
{
    Q_OBJECT

private slots:
    void computesTareByScheme_data();
    void computesTareByScheme();
    void judgesQuantity_data();
    void judgesQuantity();
    void labelUnitAndDeviation();
    void unitsTakeDecimals_data();
    void unitsTakeDecimals();
};

void TestTareComputation::computesTareByScheme_data()
{
    QTest::addColumn<TareInputs>("in");
    QTest::addColumn<TareResult>("want");

    // Scheme 0 takes nothing off and records no item.
    QTest::newRow("0 none: net is gross") << base() << expected(0, 0);

    // Box 0.5 kg (addition 0.1) and 4 tubes of 0.2 kg (addition 0): 0.5 + 0.1 + 4 x 0.2.
    QTest::newRow("1 Extrusão Caixa")
        << with([](TareInputs &in) { in.tara = 1; in.extrusaoChoice = ExtrusaoChoice::Caixa; })
        << expected(1, 1.4, [](TareResult &r) {
               r.caixa = {0.5, 0.1, 1};
               r.tubete = {0.2, 0, 4};
           });
    // 4 x 0.2 + 20 + 2 x 0.3 + 1 + 0 + 0.05
    QTest::newRow("1 Extrusão Pallet")
        << with([](TareInputs &in) { in.tara = 1; in.extrusaoChoice = ExtrusaoChoice::Pallet; })
        << expected(1, 22.45, [](TareResult &r) {
               // Tubes and dividers are recorded with their counts from base(): 4 and 2.
               r.tubete = {0.2, 0, 4};
               r.pallet = {20, 1, 1};
               r.divisoria = {0.3, 0.05, 2};
           });
    // Without an Extrusão choice the row expects gross as well as net to be 0.
    QTest::newRow("1 Extrusão without choice: net 0")
        << with([](TareInputs &in) { in.tara = 1; }) << nothingLoaded(1);

    // Only the Tecelagem tube field counts, not the Extrusão or Outro ones.
    QTest::newRow("2 Tecelagem/Impressão/Laminação")
        << with([](TareInputs &in) { in.tara = 2; })
        << expected(2, 0.6, [](TareResult &r) { r.tubete = {0.2, 0, 3}; });

    // The pallet jack counts once: 15 + 0.5 = 15.5.
    QTest::newRow("3 Corte Paleteira")
        << with([](TareInputs &in) { in.tara = 3; in.corteChoice = CorteChoice::Paleteira; })
        << expected(3, 15.5, [](TareResult &r) { r.paleteira = {15, 0.5, 1}; });
    // The Extrusão tube and divider fields are not recorded on a Corte station.
    QTest::newRow("3 Corte Pallet")
        << with([](TareInputs &in) { in.tara = 3; in.corteChoice = CorteChoice::Pallet; })
        << expected(3, 21, [](TareResult &r) { r.pallet = {20, 1, 1}; });
    QTest::newRow("3 Corte without choice: net 0")
        << with([](TareInputs &in) { in.tara = 3; }) << nothingLoaded(3);

    // 5 x 0.2 + 0.5 + 20 + 15 + 0.1 + 0 + 1 + 0.5
    QTest::newRow("4 Outro, all four asked")
        << with([](TareInputs &in) { in.tara = 4; in.outro = {true, true, true, true}; })
        << expected(4, 38.1, [](TareResult &r) {
               // In Outro the box and pallet jack are taken off but recorded with quantity 0,
               // while tube and pallet keep 5 and 1.
               r.caixa = {0.5, 0.1, 0};
               r.tubete = {0.2, 0, 5};
               r.pallet = {20, 1, 1};
               r.paleteira = {15, 0.5, 0};
           });
    QTest::newRow("4 Outro, box and tube asked: pallet and pallet jack not taken off")
        << with([](TareInputs &in) { in.tara = 4; in.outro = {true, true, false, false}; })
        << expected(4, 1.6, [](TareResult &r) {
               r.caixa = {0.5, 0.1, 0};
               r.tubete = {0.2, 0, 5};
           });
    QTest::newRow("4 Outro, pallet and pallet jack asked")
        << with([](TareInputs &in) { in.tara = 4; in.outro = {false, false, true, true}; })
        << expected(4, 36.5, [](TareResult &r) {
               r.pallet = {20, 1, 1};
               r.paleteira = {15, 0.5, 0};
           });
    // Outro with nothing asked takes nothing off but still reports scheme 4.
    QTest::newRow("4 Outro, nothing asked")
        << with([](TareInputs &in) { in.tara = 4; }) << expected(4, 0);

    // The scheme number is kept in tipoTara even when it is out of range; only the weights fall to
    // 0.
    QTest::newRow("scheme outside 0..4: net 0")
        << with([](TareInputs &in) { in.tara = 5; in.extrusaoChoice = ExtrusaoChoice::Caixa; })
        << nothingLoaded(5);
    QTest::newRow("negative scheme: net 0") << with([](TareInputs &in) { in.tara = -1; }) << nothingLoaded(-1);

    // The tare page is skipped, so no item was chosen: nothing is taken off, and an Extrusão
    // station is not left with net 0 for want of a choice the operator was never offered.
    QTest::newRow("tare switched off, Extrusão")
        << with([](TareInputs &in) { in.tara = 1; in.tareDisabled = true; }) << expected(0, 0);
    QTest::newRow("tare switched off, Outro all asked")
        << with([](TareInputs &in) { in.tara = 4; in.outro = {true, true, true, true}; in.tareDisabled = true; })
        << expected(0, 0);

    QTest::newRow("tare above gross: negative net kept for the recording's check")
        << with([](TareInputs &in) { in.tara = 3; in.corteChoice = CorteChoice::Pallet; in.pesoBruto = 10; })
        << [] {
               // Gross 10 less tare 21 gives net -11.
               TareResult r = expected(3, 21, [](TareResult &items) { items.pallet = {20, 1, 1}; });
               r.pesoBruto = 10;
               r.pesoLiq = -11;
               return r;
           }();

    // For KG the quantity becomes the net weight, 100 − 1.4 = 98.6, and the label unit is KG.
    QTest::newRow("KG order: the net weight is the quantity, units ignored")
        << with([](TareInputs &in) { in.tara = 1; in.extrusaoChoice = ExtrusaoChoice::Caixa; in.c2Um = QStringLiteral("KG"); })
        << expected(1, 1.4, [](TareResult &r) {
               r.caixa = {0.5, 0.1, 1};
               r.tubete = {0.2, 0, 4};
               r.qtdProd = 98.6;
               r.unidadeEtiqueta = QStringLiteral("KG");
           });
}

void TestTareComputation::computesTareByScheme()
{
    QFETCH(TareInputs, in);
    QFETCH(TareResult, want);
    const TareResult got = TareComputation::compute(in);
    // The scheme and gross weight are compared exactly; the computed weights and quantity fuzzily.
    QCOMPARE(got.tipoTara, want.tipoTara);
    QCOMPARE(got.pesoBruto, want.pesoBruto);
    QVERIFY2(qFuzzyCompare(1 + got.taraPesagem, 1 + want.taraPesagem), qPrintable(QString::number(got.taraPesagem)));
    QVERIFY2(qFuzzyCompare(1 + got.pesoLiq, 1 + want.pesoLiq), qPrintable(QString::number(got.pesoLiq)));
    QVERIFY2(qFuzzyCompare(1 + got.qtdProd, 1 + want.qtdProd), qPrintable(QString::number(got.qtdProd)));
    // expected() sets neither status nor divergencia, so these rows check that an unvalidated
    // weighing leaves both as a default TareResult has them.
    QCOMPARE(got.status, want.status);
    QCOMPARE(got.divergencia, want.divergencia);
    QCOMPARE(got.desvioPadrao, want.desvioPadrao);
    // No row expects an addition on the weighing itself.
    QCOMPARE(got.addPesoPesagem, 0.0);
    QCOMPARE(got.unidadeEtiqueta, want.unidadeEtiqueta);
    QVERIFY2(sameItem(got.caixa, want.caixa), "caixa");
    QVERIFY2(sameItem(got.tubete, want.tubete), "tubete");
    QVERIFY2(sameItem(got.pallet, want.pallet), "pallet");
    QVERIFY2(sameItem(got.divisoria, want.divisoria), "divisoria");
    QVERIFY2(sameItem(got.paleteira, want.paleteira), "paleteira");
}

void TestTareComputation::judgesQuantity_data()
{
    QTest::addColumn<TareInputs>("in");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QString>("status");
    QTest::addColumn<double>("qtdProd");

    // With D 5 the accepted ratio runs from 0.95 to 1.05: 96 / (100 × 1) = 0.96 is C, 94 gives
    // 0.94 and L.
    QTest::newRow("D 5, R 0.96: C") << validated(96) << 0.96 << "C" << 100.0;
    QTest::newRow("D 5, R 1.04: C") << validated(104) << 1.04 << "C" << 100.0;
    QTest::newRow("D 5, R 0.94: L") << validated(94) << 0.94 << "L" << 100.0;
    QTest::newRow("D 5, R 1.06: L") << validated(106) << 1.06 << "L" << 100.0;
    QTest::newRow("D 5, lower bound included") << validated(95) << 0.95 << "C" << 100.0;
    QTest::newRow("D 5, upper bound included") << validated(105) << 1.05 << "C" << 100.0;

    // Any value of CTT_X_VLD other than S skips the judgement: status C and ratio 0 even for a net
    // of 30 against 100 expected.
    QTest::newRow("CTT_X_VLD not S: C and ratio 0 whatever the weight")
        << with([](TareInputs &in) { in = validated(30); in.cttXVld = QStringLiteral("N"); }) << 0.0 << "C" << 100.0;
    QTest::newRow("CTT_X_VLD empty") << with([](TareInputs &in) { in = validated(30); in.cttXVld.clear(); })
                                     << 0.0 << "C" << 100.0;
    QTest::newRow("D 0: not judged") << with([](TareInputs &in) { in = validated(30); in.desvioPadrao = 0; })
                                     << 0.0 << "C" << 100.0;
    // With units 0 the quantity of a UN order is 0 as well.
    QTest::newRow("units 0: not judged") << with([](TareInputs &in) { in = validated(30); in.unidades = 0; })
                                         << 0.0 << "C" << 0.0;
    QTest::newRow("B1_CONV 0: not judged") << with([](TareInputs &in) { in = validated(30); in.b1Conv = 0; })
                                           << 0.0 << "C" << 100.0;

    // The ratio compares the net weight, not the gross one.
    QTest::newRow("ratio on the net weight")
        << with([](TareInputs &in) {
               in = validated(115.5);
               // 115.5 gross minus 15.5 tare leaves 100 net, so the ratio is exactly 1.
               in.tara = 3;
               in.corteChoice = CorteChoice::Paleteira; // 15 + 0.5 off
           })
        << 1.0 << "C" << 100.0;

    // U x B1_LARGURA x B1_FTCVLG x B1_CONV = 100 x 1.5 x 2 x 0.5 = 150 kg expected.
    QTest::newRow("M2 order within")
        << with([](TareInputs &in) {
               in = validated(150, QStringLiteral("M2"));
               in.b1Largura = 1.5;
               in.b1Ftcvlg = 2;
               in.b1Conv = 0.5;
           })
        << 1.0 << "C" << 100.0;
    // 120 against the 150 kg expected gives 0.8, outside 5 %, hence L.
    QTest::newRow("M2 order outside")
        << with([](TareInputs &in) {
               in = validated(120, QStringLiteral("M2"));
               in.b1Largura = 1.5;
               in.b1Ftcvlg = 2;
               in.b1Conv = 0.5;
           })
        << 0.8 << "L" << 100.0;
    // Without a width there is no expected weight: not judged rather than an infinite ratio.
    QTest::newRow("M2 order without width: not judged")
        << with([](TareInputs &in) {
               in = validated(120, QStringLiteral("M2"));
               // b1Largura keeps its TareInputs default here.
               in.b1Ftcvlg = 2;
           })
        << 0.0 << "C" << 100.0;

    // The units still set the expected weight: net 94 over 100 × 1 gives 0.94 and L, while the
    // quantity is 94.
    QTest::newRow("KG order: net weight as quantity even with units typed")
        << validated(94, QStringLiteral("KG")) << 0.94 << "L" << 94.0;
    // Units 0 leave nothing to judge, yet the quantity is still the net 94.
    QTest::newRow("KG order with units 0") << with([](TareInputs &in) {
        in = validated(94, QStringLiteral("KG"));
        in.unidades = 0;
    }) << 0.0 << "C" << 94.0;
}

void TestTareComputation::judgesQuantity()
{
    QFETCH(TareInputs, in);
    QFETCH(double, ratio);
    QFETCH(QString, status);
    QFETCH(double, qtdProd);
    const TareResult got = TareComputation::compute(in);
    // Printing 17 significant digits shows the exact ratio when the fuzzy comparison fails.
    QVERIFY2(qFuzzyCompare(1 + got.divergencia, 1 + ratio), qPrintable(QString::number(got.divergencia, 'g', 17)));
    QCOMPARE(got.status, status);
    QCOMPARE(got.qtdProd, qtdProd);
    // The allowed deviation is passed through unchanged.
    QCOMPARE(got.desvioPadrao, in.desvioPadrao);
}

void TestTareComputation::labelUnitAndDeviation()
{
    // Only M2 is renamed, to ML; compute() applies the same mapping to c2Um, as the last check
    // shows.
    QCOMPARE(TareComputation::labelUnit(QStringLiteral("M2")), QStringLiteral("ML"));
    QCOMPARE(TareComputation::labelUnit(QStringLiteral("KG")), QStringLiteral("KG"));
    QCOMPARE(TareComputation::labelUnit(QStringLiteral("UN")), QStringLiteral("UN"));
    QCOMPARE(TareComputation::compute(validated(150, QStringLiteral("M2"))).unidadeEtiqueta, QStringLiteral("ML"));

    TareResult r;
    r.divergencia = 0.9;
    // 0.9 gives 10 % and 0 gives 100 %, both matching (1 − divergencia) × 100.
    QVERIFY(qFuzzyCompare(r.desvioPercentual(), 10.0));
    r.divergencia = 0;
    QCOMPARE(r.desvioPercentual(), 100.0);
}

void TestTareComputation::unitsTakeDecimals_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("decimals");
    QTest::newRow("KG") << "KG" << true;
    QTest::newRow("M2") << "M2" << true;
    QTest::newRow("ML") << "ML" << true;
    QTest::newRow("UN") << "UN" << false;
    QTest::newRow("PC") << "PC" << false;
    // The unit is matched after trimming and regardless of case: "kg " counts as KG.
    QTest::newRow("padded lower case") << "kg " << true;
    QTest::newRow("empty") << "" << false;
}

void TestTareComputation::unitsTakeDecimals()
{
    QFETCH(QString, unit);
    // QTEST compares the result with the row's decimals column.
    QTEST(TareComputation::unitsTakeDecimals(unit), "decimals");
}

// A guiless main runs the tests on a QCoreApplication.
QTEST_GUILESS_MAIN(TestTareComputation)
#include "tst_tarecomputation.moc"
