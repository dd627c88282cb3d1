// The sharing of a loss among the order's components: weight bases by unit, shares, quantities in
// each unit, the booked row and the loss's tare.
#include "foundation/brazilianformat.h"
#include "losses/losscomputation.h"

#include <QTest>

using namespace balvora;
namespace C = ComponentColumn;

namespace {

// Fills the text fields every component row carries; quantities and dimensions keep their
// ComponentValues defaults, so each test sets only what it checks.
ComponentValues component(const char *code, const char *um)
{
    ComponentValues c;
    c.d4Cod = QString::fromLatin1(code);
    c.b1Desc = QStringLiteral("COMPONENTE ") + c.d4Cod;
    c.b1Referen = QStringLiteral("REF-") + c.d4Cod;
    c.b1Um = QString::fromLatin1(um);
    c.d4Local = QStringLiteral("01");
    c.d4Data = QStringLiteral("20260301");
    c.d4Produto = QStringLiteral("PA0001");
    c.b1Locpad = QStringLiteral("02");
    return c;
}

// An unparsable cell becomes NaN, so a sum or comparison that uses it fails instead of silently
// counting 0.
double number(const ComponentRow &row, int position)
{
    const auto v = row.number(position);
    return v ? *v : qQNaN();
}

} // namespace

class TestLossComputation : public QObject
{
    Q_OBJECT

private slots:
    // The result is scaled by 1e9 and rounded so the comparison is exact: 0.084 kg of faces less
    // 0.001 kg of valve gives 0.083, or 83 000 000. The 100 in the formula is grm2 80 plus grml
    // 20.
    void bagWeightIsTwoFacesLessTheValve()
    {
        // 60 x 2 x 70 / 10 000 x 100 / 1 000 - 10 x 10 x 100 / 10 000 000
        QCOMPARE(qRound64(LossComputation::bagWeight(60, 70, 80, 20, 10, 10) * 1e9), qint64(83000000));
    }

    void formattedKeepsSixDecimalsWithBrazilianSeparators()
    {
        QCOMPARE(LossComputation::formatted(1234.5), QStringLiteral("1.234,500000"));
        QCOMPARE(LossComputation::formatted(0), QStringLiteral("0,000000"));
        ComponentRow row;
        // number() reads the Brazilian text back to the same double, so computed cells round-trip
        // through a row.
        row.values[C::Conversao] = LossComputation::formatted(1234567.25);
        QCOMPARE(number(row, C::Conversao), 1234567.25);
    }

    // The weight basis of each unit, as the list holds it.
    void weightBasis_data()
    {
        QTest::addColumn<QString>("um");
        QTest::addColumn<double>("unidades");
        QTest::addColumn<QString>("basis");
        // With the inputs below (D4_QTDEORI 30, B1_CONV 0.25, height 50, width 40 or 60 for SC),
        // M2 gives 30 x 0.25 = 7.5, UN gives 1000 x 200 / (50 x 40) = 100, and SC gives 100 bags x
        // 0.083 kg = 8.3.
        QTest::newRow("KG: the required quantity") << "KG" << 7.0 << "30,000000";
        QTest::newRow("M2: required quantity x B1_CONV") << "M2" << 7.0 << "7,500000";
        QTest::newRow("UN: 1000 x units / (height x width)") << "UN" << 200.0 << "100,000000";
        QTest::newRow("SC: units x bag weight") << "SC" << 100.0 << "8,300000";
        QTest::newRow("another unit: the required quantity") << "PC" << 7.0 << "30,000000";
    }
    void weightBasis()
    {
        QFETCH(QString, um);
        QFETCH(double, unidades);
        QFETCH(QString, basis);
        ComponentValues c = component("C1", "KG");
        c.b1Um = um;
        c.d4Qtdeori = 30;
        c.b1Conv = 0.25;
        c.b1Altura = 50;
        c.b1Largura = um == QLatin1String("SC") ? 60 : 40;
        c.b1Corte = 70;
        c.b1Grm2 = 80;
        c.b1Grml = 20;
        c.b1Larvalv = 10;
        c.b1Altvalv = 10;
        // The second argument, the number of units, enters only the UN and SC bases here; KG, M2
        // and PC ignore it.
        const ComponentListFill fill = LossComputation::Adiciona_Itens({c}, unidades);
        QVERIFY(fill.messages.isEmpty());
        QCOMPARE(fill.rows.size(), 1);
        QCOMPARE(fill.rows[0].at(C::Conversao), basis);
        // Listing never ticks a row; the rows that share a loss are ticked afterwards.
        QCOMPARE(fill.rows[0].ticked, false);
    }

    void listShowsComponentsInReverseWithStatementTexts()
    {
        ComponentValues a = component("A", "KG");
        a.d4Qtdeori = 1.5;
        a.d4Quant = 0.75;
        ComponentValues b = component("B", "KG");
        const ComponentListFill fill = LossComputation::Adiciona_Itens({a, b}, 1);
        QCOMPARE(fill.rows.size(), 2);
        QCOMPARE(fill.rows[0].at(C::Codigo), QStringLiteral("B"));
        QCOMPARE(fill.rows[1].at(C::Codigo), QStringLiteral("A"));
        // Quantities copied from the statement are shown as short Brazilian numbers, 0,75 and 1,5,
        // not in the six-decimal form of computed cells.
        QCOMPARE(fill.rows[1].at(C::Quant), QStringLiteral("0,75"));
        QCOMPARE(fill.rows[1].at(C::QuantOri), QStringLiteral("1,5"));
        QCOMPARE(fill.rows[1].at(C::QtdeOri), QStringLiteral("1,5"));
        QCOMPARE(fill.rows[1].at(C::Local), QStringLiteral("01"));
        QCOMPARE(fill.rows[1].at(C::LocPad), QStringLiteral("02"));
    }

    // An M2 component without one of its factors stops the list there; one without required
    // quantity is listed without a basis, after its message.
    void squareMetreChecks_data()
    {
        QTest::addColumn<QString>("zeroed");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("message");
        QTest::newRow("B1_CONV") << "B1_CONV" << 1 << "O campo B1_CONV está zerado.\r\nFavor verificar";
        QTest::newRow("B1_LARGURA") << "B1_LARGURA" << 1 << "O campo B1_LARGURA está zerado.\r\nFavor verificar";
        QTest::newRow("B1_CORTE") << "B1_CORTE" << 1 << "O campo B1_CORTE está zerado.\r\nFavor verificar";
        QTest::newRow("B1_GRM2") << "B1_GRM2" << 1 << "O campo B1_GRM2 está zerado.\r\nFavor verificar";
        QTest::newRow("B1_ALTURA") << "B1_ALTURA" << 1 << "O campo B1_ALTURA está zerado.\r\nFavor verificar";
        QTest::newRow("D4_QTDEORI") << "D4_QTDEORI" << 3 << "O campo de Quantidade de Origem está zerado.\r\nFavor verificar";
    }
    void squareMetreChecks()
    {
        QFETCH(QString, zeroed);
        QFETCH(int, rows);
        QFETCH(QString, message);
        ComponentValues m2 = component("M", "M2");
        m2.b1Conv = 0.1;
        m2.b1Largura = 0.8;
        m2.b1Corte = 1;
        m2.b1Grm2 = 70;
        m2.b1Altura = 1.2;
        m2.d4Qtdeori = 100;
        if (zeroed == QLatin1String("B1_CONV")) m2.b1Conv = 0;
        if (zeroed == QLatin1String("B1_LARGURA")) m2.b1Largura = 0;
        // B1_CORTE is set to -1, not 0, to show that a negative cut draws the same zerado message
        // as a missing one.
        if (zeroed == QLatin1String("B1_CORTE")) m2.b1Corte = -1;
        if (zeroed == QLatin1String("B1_GRM2")) m2.b1Grm2 = 0;
        if (zeroed == QLatin1String("B1_ALTURA")) m2.b1Altura = 0;
        if (zeroed == QLatin1String("D4_QTDEORI")) m2.d4Qtdeori = 0;
        // The M2 component sits between two KG ones: a missing factor leaves only K listed, while
        // a missing required quantity lists all three.
        const ComponentListFill fill = LossComputation::Adiciona_Itens({component("K", "KG"), m2, component("L", "KG")}, 1);
        QCOMPARE(fill.messages, QStringList{message});
        QCOMPARE(fill.rows.size(), rows);
        // With only the required quantity missing, M is listed in the middle of the reversed list
        // with an empty basis; ticking it makes the sharing refuse.
        if (rows == 3) {
            QCOMPARE(fill.rows[1].at(C::Conversao), QString());
            QList<ComponentRow> list = fill.rows;
            list[1].ticked = true;
            QVERIFY(!LossComputation::Calcula_Perda(list, 10));
        }
    }

    void unitWithoutDimensionStopsTheList()
    {
        ComponentValues un = component("U", "UN");
        un.b1Largura = 40;
        // The height check comes before any row for U is added, so only K, listed before it,
        // remains.
        const ComponentListFill fill = LossComputation::Adiciona_Itens({component("K", "KG"), un}, 10);
        QCOMPARE(fill.messages, QStringList{QStringLiteral("O campo B1_ALTURA está zerado.\r\nFavor verificar")});
        QCOMPARE(fill.rows.size(), 1);
    }

    // A dimension the unit converts by that is not above 0, or a bag whose valve is as large as its
    // faces, is refused with the field named, on the component list and on the booked row alike:
    // computed, it would book a quantity of 0 or a negative share.
    void impossibleDimensionsAreRefused_data()
    {
        QTest::addColumn<QString>("um");
        QTest::addColumn<double>("altura");
        QTest::addColumn<double>("largura");
        QTest::addColumn<double>("corte");
        QTest::addColumn<double>("grm2");
        QTest::addColumn<double>("grml");
        QTest::addColumn<double>("valve");   // width and height of the valve
        QTest::addColumn<double>("conv");
        QTest::addColumn<QString>("message");
        const auto zero = [](const char *field) {
            return QStringLiteral("O campo %1 está zerado.\r\nFavor verificar").arg(QLatin1String(field));
        };
        // UN needs both height and width above 0; SC checks width, cut, grammage and a positive
        // bag weight; M2 needs B1_CONV.
        QTest::newRow("UN without height") << "UN" << 0.0 << 40.0 << 0.0 << 0.0 << 0.0 << 0.0 << 1.0 << zero("B1_ALTURA");
        QTest::newRow("UN without width") << "UN" << 50.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 1.0 << zero("B1_LARGURA");
        QTest::newRow("UN negative width") << "UN" << 50.0 << -40.0 << 0.0 << 0.0 << 0.0 << 0.0 << 1.0 << zero("B1_LARGURA");
        QTest::newRow("SC without width") << "SC" << 0.0 << 0.0 << 70.0 << 80.0 << 20.0 << 10.0 << 1.0 << zero("B1_LARGURA");
        QTest::newRow("SC without cut") << "SC" << 0.0 << 60.0 << 0.0 << 80.0 << 20.0 << 10.0 << 1.0 << zero("B1_CORTE");
        QTest::newRow("SC without grammage") << "SC" << 0.0 << 60.0 << 70.0 << 0.0 << 0.0 << 10.0 << 1.0 << zero("B1_GRM2");
        // 60 x 2 x 70 / 10 000 x 100 / 1 000 = 0,084 kg of faces, 100 x 100 x 100 / 10 000 000 = 0,1 kg of valve.
        QTest::newRow("SC valve larger than the faces") << "SC" << 0.0 << 60.0 << 70.0 << 80.0 << 20.0 << 100.0 << 1.0
                                                       << zero("Peso do Saco");
        QTest::newRow("M2 without conversion") << "M2" << 50.0 << 40.0 << 70.0 << 80.0 << 0.0 << 0.0 << 0.0 << zero("B1_CONV");
    }
    void impossibleDimensionsAreRefused()
    {
        QFETCH(QString, um);
        QFETCH(double, altura);
        QFETCH(double, largura);
        QFETCH(double, corte);
        QFETCH(double, grm2);
        QFETCH(double, grml);
        QFETCH(double, valve);
        QFETCH(double, conv);
        QFETCH(QString, message);

        // The same product values for a component of the order and for the order's own product.
        const auto measure = [&](auto &v) {
            v.b1Um = um;
            v.b1Altura = altura;
            v.b1Largura = largura;
            v.b1Corte = corte;
            v.b1Grm2 = grm2;
            v.b1Grml = grml;
            v.b1Larvalv = valve;
            v.b1Altvalv = valve;
            v.b1Conv = conv;
        };

        // The component list stops at the component, after the one listed before it.
        ComponentValues c = component("C", "KG");
        c.d4Qtdeori = 30;
        measure(c);
        const ComponentListFill fill = LossComputation::Adiciona_Itens({component("K", "KG"), c}, 10);
        QCOMPARE(fill.messages, QStringList{message});
        QCOMPARE(fill.rows.size(), 1);
        // Input order is K then C, and the list stops at C, so the only row holds K.
        QCOMPARE(fill.rows[0].at(C::Codigo), QStringLiteral("K"));

        // The booked row of such a product is not shared either.
        BookedProductValues o;
        o.c2Produto = o.b1Cod = QStringLiteral("PA0001");
        measure(o);
        // The booked row is still built from impossible dimensions; the refusal comes from
        // zeroDimension and the sharing below.
        QList<ComponentRow> booked{LossComputation::Adiciona_Itens_Apontado(o, 12)};
        QCOMPARE(LossComputation::zeroFieldMessage(LossComputation::zeroDimension(booked[0])), message);
        const QList<ComponentRow> before = booked;
        QString why;
        // Refusing must also set the reason and leave every cell of the row as it was.
        QVERIFY(!LossComputation::Calcula_Perda_Apontado(booked, 12, &why));
        QVERIFY(!why.isEmpty());
        QCOMPARE(booked[0].values, before[0].values);
    }

    void twoKilogramComponentsShareByTheirBases()
    {
        ComponentValues a = component("A", "KG");
        a.d4Qtdeori = 30;
        ComponentValues b = component("B", "KG");
        b.d4Qtdeori = 10;
        ComponentValues c = component("C", "KG");
        c.d4Qtdeori = 99;
        QList<ComponentRow> rows = LossComputation::Adiciona_Itens({a, b, c}, 1).rows;   // C, B, A
        rows[1].ticked = true;
        rows[2].ticked = true;
        // Only ticked rows enter the total, 30 + 10 = 40, so A takes 30/40 = 75% of 8 kg = 6 and B
        // 25% = 2; C's basis of 99 is ignored.
        QVERIFY(LossComputation::Calcula_Perda(rows, 8));
        QCOMPARE(rows[2].at(C::Proporcao), QStringLiteral("75,000000"));
        QCOMPARE(rows[2].at(C::PesoProporcional), QStringLiteral("6,000000"));
        QCOMPARE(rows[2].at(C::QuantFinal), QStringLiteral("6,000000"));
        QCOMPARE(rows[1].at(C::Proporcao), QStringLiteral("25,000000"));
        QCOMPARE(rows[1].at(C::PesoProporcional), QStringLiteral("2,000000"));
        QCOMPARE(rows[1].at(C::QuantFinal), QStringLiteral("2,000000"));
        QCOMPARE(rows[0].at(C::Proporcao), QString());   // not ticked: not shared
        // A second run over the same rows replaces the values.
        QVERIFY(LossComputation::Calcula_Perda(rows, 4));
        QCOMPARE(rows[2].at(C::PesoProporcional), QStringLiteral("3,000000"));
    }

    // The final quantity of a share in each unit; the shared net weight is 12 kg over one row.
    void finalQuantity_data()
    {
        QTest::addColumn<QString>("um");
        QTest::addColumn<double>("unidades");
        QTest::addColumn<QString>("quantFinal");
        // A single ticked row takes 100% of 12 kg. M2 gives 12 / 0.25 = 48, UN gives 50 x 40 x 12
        // / 1000 = 24, and SC gives 12 / 0.083 = 144.578313.
        QTest::newRow("KG") << "KG" << 1.0 << "12,000000";
        QTest::newRow("M2: share / B1_CONV") << "M2" << 1.0 << "48,000000";
        QTest::newRow("UN: height x width x share / 1000") << "UN" << 200.0 << "24,000000";
        QTest::newRow("SC: share / bag weight") << "SC" << 100.0 << "144,578313";
    }
    void finalQuantity()
    {
        QFETCH(QString, um);
        QFETCH(double, unidades);
        QFETCH(QString, quantFinal);
        ComponentValues c = component("C", "KG");
        c.b1Um = um;
        c.d4Qtdeori = 20;
        c.b1Conv = 0.25;
        c.b1Altura = 50;
        c.b1Largura = um == QLatin1String("SC") ? 60 : 40;
        c.b1Corte = 70;
        c.b1Grm2 = 80;
        c.b1Grml = 20;
        c.b1Larvalv = 10;
        c.b1Altvalv = 10;
        QList<ComponentRow> rows = LossComputation::Adiciona_Itens({c}, unidades).rows;
        rows[0].ticked = true;
        QVERIFY(LossComputation::Calcula_Perda(rows, 12));
        QCOMPARE(rows[0].at(C::Proporcao), QStringLiteral("100,000000"));
        QCOMPARE(rows[0].at(C::QuantFinal), quantFinal);
    }

    void unShareOfThreeKilogramsIsSixUnits()
    {
        ComponentValues un = component("U", "UN");
        un.b1Altura = 50;
        un.b1Largura = 40;
        ComponentValues kg = component("K", "KG");
        kg.d4Qtdeori = 300;
        QList<ComponentRow> rows = LossComputation::Adiciona_Itens({un, kg}, 200).rows;   // K, U
        QCOMPARE(rows[1].at(C::Conversao), QStringLiteral("100,000000"));
        rows[0].ticked = rows[1].ticked = true;
        QVERIFY(LossComputation::Calcula_Perda(rows, 12));   // U takes 100/400 of 12 kg
        QCOMPARE(rows[1].at(C::PesoProporcional), QStringLiteral("3,000000"));
        // The 3 kg share turns back into units as 50 x 40 x 3 / 1000 = 6.
        QCOMPARE(rows[1].at(C::QuantFinal), QStringLiteral("6,000000"));
    }

    void sharesAddUpToTheNetWeight()
    {
        QList<ComponentValues> three;
        for (double q : {1.0, 2.0, 4.0}) {
            ComponentValues c = component("K", "KG");
            c.d4Qtdeori = q;
            three << c;
        }
        QList<ComponentRow> rows = LossComputation::Adiciona_Itens(three, 1).rows;
        for (ComponentRow &r : rows)
            r.ticked = true;
        QVERIFY(LossComputation::Calcula_Perda(rows, 10));
        double weights = 0, percents = 0;
        for (const ComponentRow &r : rows) {
            weights += number(r, C::PesoProporcional);
            percents += number(r, C::Proporcao);
        }
        // Each cell is rounded to six decimals, for example 10 x 1/7 = 1,428571, so the sums are
        // checked within 1e-5 rather than exactly.
        QVERIFY(qAbs(weights - 10) < 1e-5);
        QVERIFY(qAbs(percents - 100) < 1e-5);
    }

    // The sharing refuses, leaving the rows untouched, whatever would record a wrong share.
    void sharingRefuses_data()
    {
        QTest::addColumn<QString>("um");
        QTest::addColumn<double>("qtdeori");
        QTest::addColumn<double>("conv");
        // Each row reaches the sharing with something the result cannot use: a total basis of 0 to
        // divide by, a unit with no conversion, or a bag weight of 0.
        QTest::newRow("bases add up to 0") << "KG" << 0.0 << 1.0;
        QTest::newRow("unit without conversion") << "PC" << 5.0 << 1.0;
        QTest::newRow("SC bag weight 0") << "SC" << 5.0 << 1.0;
    }
    void sharingRefuses()
    {
        QFETCH(QString, um);
        QFETCH(double, qtdeori);
        QFETCH(double, conv);
        ComponentValues c = component("C", "KG");
        c.b1Um = um;
        c.d4Qtdeori = qtdeori;
        c.b1Conv = conv;
        // The list refuses a bag without dimensions: the row is listed as a kilogram one and then
        // measured in bags, with a basis but no bag.
        c.b1Um = um == QLatin1String("SC") ? QStringLiteral("KG") : um;
        QList<ComponentRow> rows = LossComputation::Adiciona_Itens({c}, 10).rows;
        // Only the unit cell changes, so the row keeps its KG basis while the sharing reads it as
        // SC with no bag dimensions.
        rows[0].values[C::Um] = um;
        rows[0].ticked = true;
        const QList<ComponentRow> before = rows;
        QString why;
        QVERIFY(!LossComputation::Calcula_Perda(rows, 10, &why));
        QVERIFY(!why.isEmpty());
        QCOMPARE(rows[0].values, before[0].values);
    }

    void bookedRowOfTheOrdersProduct()
    {
        BookedProductValues o;
        o.c2Produto = QStringLiteral("TEC-RAF-080    ");
        o.b1Cod = QStringLiteral("TEC-RAF-080");
        o.b1Desc = QStringLiteral("TECIDO");
        o.b1Um = QStringLiteral("M2");
        o.b1Conv = 250;
        o.c2Local = QStringLiteral("02");
        o.b1Locpad = QStringLiteral("03");
        QList<ComponentRow> rows{LossComputation::Adiciona_Itens_Apontado(o, 5)};
        // Both code cells read TEC-RAF-080, without the trailing blanks of c2Produto.
        QCOMPARE(rows[0].at(C::Codigo), QStringLiteral("TEC-RAF-080"));
        QCOMPARE(rows[0].at(C::Quant), QStringLiteral("0"));
        QCOMPARE(rows[0].at(C::QuantOri), QStringLiteral("5,000000"));
        QCOMPARE(rows[0].at(C::QtdeOri), QStringLiteral("5,000000"));
        QCOMPARE(rows[0].at(C::DataComponente), QStringLiteral("0"));
        // The location comes from C2_LOCAL (02), not from B1_LOCPAD (03).
        QCOMPARE(rows[0].at(C::Local), QStringLiteral("02"));
        QCOMPARE(rows[0].at(C::ProdutoComponente), QStringLiteral("TEC-RAF-080"));
        QCOMPARE(rows[0].at(C::Conversao), QStringLiteral("0,000000"));
        // A lone booked row takes 100% even though its basis is 0. In M2 it converts as 1000 x
        // share / B1_CONV, unlike a component, which divides the share by B1_CONV.
        QVERIFY(LossComputation::Calcula_Perda_Apontado(rows, 5));
        QCOMPARE(rows[0].at(C::Proporcao), QStringLiteral("100,000000"));
        QCOMPARE(rows[0].at(C::PesoProporcional), QStringLiteral("5,000000"));
        QCOMPARE(rows[0].at(C::QuantFinal), QStringLiteral("20,000000"));   // 1000 x 5 / 250
    }

    void bookedFinalQuantity_data()
    {
        QTest::addColumn<QString>("um");
        QTest::addColumn<QString>("quantFinal");
        // Same dimensions and 12 kg as the component case, so the same results; M2 is not repeated
        // because the booked row converts it differently.
        QTest::newRow("KG") << "KG" << "12,000000";
        QTest::newRow("UN") << "UN" << "24,000000";
        QTest::newRow("SC") << "SC" << "144,578313";
    }
    void bookedFinalQuantity()
    {
        QFETCH(QString, um);
        QFETCH(QString, quantFinal);
        BookedProductValues o;
        o.b1Um = um;
        o.b1Altura = 50;
        o.b1Largura = um == QLatin1String("SC") ? 60 : 40;
        o.b1Corte = 70;
        o.b1Grm2 = 80;
        o.b1Grml = 20;
        o.b1Larvalv = 10;
        o.b1Altvalv = 10;
        QList<ComponentRow> rows{LossComputation::Adiciona_Itens_Apontado(o, 12)};
        QVERIFY(LossComputation::Calcula_Perda_Apontado(rows, 12));
        QCOMPARE(rows[0].at(C::QuantFinal), quantFinal);
    }

    // The loss's tare: only the box, pallet and pallet-jack lists, no tube or divider.
    void tare_data()
    {
        QTest::addColumn<int>("tara");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<int>("choice");   // Extrusão or Corte: 0 none, 1 first, 2 second
        QTest::addColumn<int>("outro");    // bit 0 caixa, 1 pallet, 2 paleteira
        QTest::addColumn<double>("tare");
        QTest::addColumn<double>("liquido");
        QTest::addColumn<QList<double>>("counts");   // caixa, tubete, pallet, divisoria, paleteira
        using L = QList<double>;
        // Each item's two values add up to its tare: box 0.5 + 0.1 = 0.6, pallet 20 + 1 = 21,
        // pallet jack 15 + 0.5 = 15.5, taken from a weighing of 50.
        QTest::newRow("switched off") << 1 << true << 1 << 0 << 0.0 << 50.0 << L{0, 0, 0, 0, 0};
        QTest::newRow("none") << 0 << false << 0 << 0 << 0.0 << 50.0 << L{0, 0, 0, 0, 0};
        QTest::newRow("Extrusão box") << 1 << false << 1 << 0 << 0.6 << 49.4 << L{1, 0, 0, 0, 0};
        QTest::newRow("Extrusão pallet") << 1 << false << 2 << 0 << 21.0 << 29.0 << L{0, 0, 1, 0, 0};
        // An Extrusão tare with no item chosen gives 0 for tare, net and gross alike, not the full
        // 50.
        QTest::newRow("Extrusão unchosen") << 1 << false << 0 << 0 << 0.0 << 0.0 << L{0, 0, 0, 0, 0};
        QTest::newRow("Tecelagem") << 2 << false << 0 << 0 << 0.0 << 50.0 << L{0, 0, 0, 0, 0};
        QTest::newRow("Corte pallet jack") << 3 << false << 1 << 0 << 15.5 << 34.5 << L{0, 0, 0, 0, 1};
        QTest::newRow("Corte pallet") << 3 << false << 2 << 0 << 21.0 << 29.0 << L{0, 0, 1, 0, 0};
        // For Outro, the tare takes one item, the first set in the order box, pallet, pallet jack:
        // 7 gives 0.6, 6 gives 21, and 4 alone gives 15.5. The pallet count is 1 in every Outro
        // row.
        QTest::newRow("Outro box") << 4 << false << 0 << 7 << 0.6 << 49.4 << L{0, 0, 1, 0, 0};
        QTest::newRow("Outro pallet") << 4 << false << 0 << 6 << 21.0 << 29.0 << L{0, 0, 1, 0, 0};
        QTest::newRow("Outro pallet jack") << 4 << false << 0 << 4 << 15.5 << 34.5 << L{0, 0, 1, 0, 0};
    }
    void tare()
    {
        QFETCH(int, tara);
        QFETCH(bool, disabled);
        QFETCH(int, choice);
        QFETCH(int, outro);
        QFETCH(double, tare);
        QFETCH(double, liquido);
        QFETCH(QList<double>, counts);
        LossTareInputs in;
        in.peso = 50;
        in.tara = tara;
        // The disabled flag wins over tara 1 with a chosen box, giving no tare and the full 50 as
        // net.
        in.tareDisabled = disabled;
        // The second OutroItems flag is set in every row, and no row's tare or counts include a
        // tube or divider.
        in.outro = OutroItems{bool(outro & 1), true, bool(outro & 2), bool(outro & 4)};
        in.caixa = {0.5, 0.1};
        in.pallet = {20, 1};
        in.paleteira = {15, 0.5};
        // Only the choice belonging to the selected tara is set; the other keeps its default.
        if (tara == 1)
            in.extrusaoChoice = choice == 1 ? ExtrusaoChoice::Caixa : choice == 2 ? ExtrusaoChoice::Pallet : ExtrusaoChoice::None;
        if (tara == 3)
            in.corteChoice = choice == 1 ? CorteChoice::Paleteira : choice == 2 ? CorteChoice::Pallet : CorteChoice::None;
        const TareResult r = LossComputation::Calcula_Tara(in);
        QCOMPARE(r.taraPesagem, tare);
        QCOMPARE(r.pesoLiq, liquido);
        // Gross weight is the 50 weighed whenever a net weight was found, and 0 together with it
        // otherwise.
        QCOMPARE(r.pesoBruto, liquido == 0 ? 0.0 : 50.0);
        QCOMPARE((QList<double>{r.caixa.quantidade, r.tubete.quantidade, r.pallet.quantidade, r.divisoria.quantidade,
                                r.paleteira.quantidade}),
                 counts);
        QCOMPARE(r.tubete.peso, 0.0);
        if (tara == 4 && outro == 7)
            QCOMPARE(r.pallet.peso, 0.0);   // the pallet counted, its weight not
    }
};

QTEST_GUILESS_MAIN(TestLossComputation)
#include "tst_losscomputation.moc"
