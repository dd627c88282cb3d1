/*
 * Table-driven tests pin down the three decisions of TarePageFlow: which tare page follows the
 * resource page, which page next gives from the current one, and which page previous returns to.
 * Small builders make a TarePageState for a tare scheme and inner page, and make the expected
 * TareStep, so each row reads as state in and step out. The toString specialisation lets QCOMPARE
 * print a failing step field by field. A last test walks the Outro pages from start to end,
 * feeding each returned inner page back into the state, to check that the single steps chain
 * together.
 */
#include "weighing/tarepageflow.h"

#include <QTest>

using namespace balvora;
using namespace balvora::TareInner;

// Registering these types lets them be stored in QTest data columns and read back with QFETCH.
Q_DECLARE_METATYPE(balvora::TarePageState)
Q_DECLARE_METATYPE(balvora::TareStep)
Q_DECLARE_METATYPE(balvora::OutroItems)

namespace {

// Builds a state that sets only the tare scheme and the current inner page. Every other field
// keeps the TarePageState defaults, so each row states only what matters to it.
TarePageState at(int tara, int inner)
{
    TarePageState s;
    s.tara = tara;
    s.inner = inner;
    return s;
}

// Builds an Extrusão state, scheme 1 as the row names show, with the box or pallet choice and the
// tube and divider quantities. The quantities default to 0, which the rows use as an empty field.
TarePageState extrusao(int inner, ExtrusaoChoice choice, double tubes = 0, double dividers = 0)
{
    TarePageState s = at(1, inner);
    s.extrusaoChoice = choice;
    s.qtdTubeteExtrusao = tubes;
    s.qtdDivisoria = dividers;
    return s;
}

// Builds an Outro state, scheme 4, with the set of Outro items asked for and the quantity on the
// Outro tube page.
TarePageState outro(int inner, OutroItems items, double tubes = 0)
{
    TarePageState s = at(4, inner);
    s.outro = items;
    s.qtdTubeteOutro = tubes;
    return s;
}

// All four Outro items are on. As the rows use them, the fields are in the order box, tube,
// pallet, pallet jack; for example, {false, true, true, true} is the row named "without box".
const OutroItems All{true, true, true, true};

// Builds the expected step that shows an inner page. The two flags say whether that page arrives
// with its tube or divider quantity preset. An inner value of -1 is used for a tare page shown
// with nothing chosen yet.
TareStep show(int inner, bool presetTube = false, bool presetDivider = false)
{
    return {TareStep::ShowInner, inner, presetTube, presetDivider};
}
// Builds the expected step when the current page's quantity is empty: the flow stays on that same
// inner page and does not move on.
TareStep missing(int inner)
{
    return {TareStep::QuantityMissing, inner, false, false};
}
// Steps that leave the tare pages, forward to weighing or back to the resource page, carry inner
// -1 and no presets.
const TareStep Weighing{TareStep::EnterWeighing, -1, false, false};
const TareStep Resource{TareStep::BackToResource, -1, false, false};

} // namespace

namespace QTest {
// QCOMPARE prints mismatched values through QTest::toString. This specialisation prints each
// TareStep field, and qstrdup gives QTest a heap copy that it frees after printing.
template<>
char *toString(const TareStep &step)
{
    return qstrdup(QStringLiteral("kind %1 inner %2 tube %3 divider %4")
                       .arg(step.kind)
                       .arg(step.inner)
                       .arg(step.presetTubeQuantity)
                       .arg(step.presetDividerQuantity)
                       .toUtf8()
                       .constData());
}
} // namespace QTest

class TestTarePageFlow : public QObject
{
    Q_OBJECT

private slots:
    void fromResourcePage_data();
    void fromResourcePage();
    void next_data();
    void next();
    void previous_data();
    void previous();
    void outroWalkWithAllFour();
};

// Rows expect weighing directly for no tare, for a disabled tare and for an unknown scheme.
// Extrusão and Corte wait for a choice. Tecelagem and Outro open their first page, with the tube
// quantity preset when that first page is a tube list.
void TestTarePageFlow::fromResourcePage_data()
{
    QTest::addColumn<int>("tara");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<OutroItems>("items");
    QTest::addColumn<TareStep>("step");
    QTest::newRow("no tare") << 0 << false << All << Weighing;
    QTest::newRow("tare switched off, Extrusão") << 1 << true << All << Weighing;
    QTest::newRow("tare switched off, Outro") << 4 << true << All << Weighing;
    QTest::newRow("Extrusão waits for a choice") << 1 << false << All << show(-1);
    QTest::newRow("Corte waits for a choice") << 3 << false << All << show(-1);
    QTest::newRow("Tecelagem: tube list, quantity 1") << 2 << false << All << show(0, true);
    QTest::newRow("Outro all: box first") << 4 << false << All << show(OutroCaixa);
    QTest::newRow("Outro without box: tube, quantity 1")
        << 4 << false << OutroItems{false, true, true, true} << show(OutroTubete, true);
    QTest::newRow("Outro pallet jack only") << 4 << false << OutroItems{false, false, false, true}
                                            << show(OutroPaleteira);
    // When no Outro item is asked for, the expected step still shows the tare page with nothing
    // selected; it does not go to weighing.
    QTest::newRow("Outro nothing asked") << 4 << false << OutroItems{} << show(-1);
    QTest::newRow("unknown scheme") << 7 << false << All << Weighing;
}

void TestTarePageFlow::fromResourcePage()
{
    QFETCH(int, tara);
    QFETCH(bool, disabled);
    QFETCH(OutroItems, items);
    QFETCH(TareStep, step);
    QCOMPARE(TarePageFlow::fromResourcePage(tara, disabled, items), step);
}

// In Extrusão, box or pallet leads to the tube page, then Caixa ends at weighing and Pallet goes
// on to the divider page. A zero quantity on any quantity page gives QuantityMissing for that
// page. In Outro, items not asked for are skipped, and weighing follows the last item that is
// asked for.
void TestTarePageFlow::next_data()
{
    QTest::addColumn<TarePageState>("state");
    QTest::addColumn<TareStep>("step");

    QTest::newRow("Extrusão box -> tube") << extrusao(ExtrusaoCaixa, ExtrusaoChoice::Caixa) << show(ExtrusaoTubete);
    QTest::newRow("Extrusão pallet -> tube") << extrusao(ExtrusaoPallet, ExtrusaoChoice::Pallet)
                                             << show(ExtrusaoTubete);
    QTest::newRow("Extrusão tube, Caixa, 4 tubes -> weighing")
        << extrusao(ExtrusaoTubete, ExtrusaoChoice::Caixa, 4) << Weighing;
    QTest::newRow("Extrusão tube, Caixa, empty quantity")
        << extrusao(ExtrusaoTubete, ExtrusaoChoice::Caixa, 0) << missing(ExtrusaoTubete);
    // After the tube page, a Pallet choice opens the divider page with only the divider quantity
    // preset.
    QTest::newRow("Extrusão tube, Pallet -> divider preset 1")
        << extrusao(ExtrusaoTubete, ExtrusaoChoice::Pallet, 2) << show(ExtrusaoDivisoria, false, true);
    QTest::newRow("Extrusão tube, Pallet, empty quantity")
        << extrusao(ExtrusaoTubete, ExtrusaoChoice::Pallet, 0) << missing(ExtrusaoTubete);
    QTest::newRow("Extrusão divider -> weighing") << extrusao(ExtrusaoDivisoria, ExtrusaoChoice::Pallet, 2, 1)
                                                 << Weighing;
    QTest::newRow("Extrusão divider, empty quantity")
        << extrusao(ExtrusaoDivisoria, ExtrusaoChoice::Pallet, 2, 0) << missing(ExtrusaoDivisoria);

    // The own sector's check only: the Extrusão tube field (empty) does not stop these stations.
    QTest::newRow("Tecelagem, 3 tubes -> weighing") << [] {
        TarePageState s = at(2, 0);
        s.qtdTubeteTecelagem = 3;
        return s;
    }() << Weighing;
    QTest::newRow("Tecelagem, empty quantity") << at(2, 0) << missing(0);
    // The Corte rows carry no quantity, and both Corte pages still lead straight to weighing.
    QTest::newRow("Corte pallet jack -> weighing") << at(3, CortePaleteira) << Weighing;
    QTest::newRow("Corte pallet -> weighing") << at(3, CortePallet) << Weighing;

    // Only the Outro tube page is entered with a preset. The pallet and pallet jack pages are
    // shown without one.
    QTest::newRow("Outro box -> tube preset 1") << outro(OutroCaixa, All) << show(OutroTubete, true);
    QTest::newRow("Outro box, no tube -> pallet") << outro(OutroCaixa, {true, false, true, true})
                                                  << show(OutroPallet);
    QTest::newRow("Outro box, pallet jack only after") << outro(OutroCaixa, {true, false, false, true})
                                                       << show(OutroPaleteira);
    QTest::newRow("Outro box only -> weighing") << outro(OutroCaixa, {true, false, false, false}) << Weighing;
    QTest::newRow("Outro tube -> pallet") << outro(OutroTubete, All, 2) << show(OutroPallet);
    QTest::newRow("Outro tube, empty quantity") << outro(OutroTubete, All, 0) << missing(OutroTubete);
    // The empty-quantity check also holds on the last page asked for, so weighing is not reached
    // with a blank tube count.
    QTest::newRow("Outro tube last, empty quantity") << outro(OutroTubete, {true, true, false, false}, 0)
                                                     << missing(OutroTubete);
    QTest::newRow("Outro tube last -> weighing") << outro(OutroTubete, {true, true, false, false}, 1) << Weighing;
    QTest::newRow("Outro pallet -> pallet jack") << outro(OutroPallet, All, 2) << show(OutroPaleteira);
    QTest::newRow("Outro pallet last -> weighing") << outro(OutroPallet, {true, true, true, false}, 2) << Weighing;
    QTest::newRow("Outro pallet jack -> weighing") << outro(OutroPaleteira, All, 2) << Weighing;
    // A Tecelagem station never meets the Outro rules, whatever the Outro inner set holds.
    QTest::newRow("Outro flags do not move another sector") << [] {
        TarePageState s = outro(OutroCaixa, All);
        s.tara = 2;
        s.qtdTubeteTecelagem = 1;
        return s;
    }() << Weighing;
}

void TestTarePageFlow::next()
{
    QFETCH(TarePageState, state);
    QFETCH(TareStep, step);
    QCOMPARE(TarePageFlow::next(state), step);
}

// previous walks back over the same order. The Extrusão tube page returns to whichever of box or
// pallet was chosen. An Outro page returns to the nearest earlier item asked for, and the first
// item returns to the resource page.
void TestTarePageFlow::previous_data()
{
    QTest::addColumn<TarePageState>("state");
    QTest::addColumn<TareStep>("step");

    QTest::newRow("Extrusão tube, Caixa -> box") << extrusao(ExtrusaoTubete, ExtrusaoChoice::Caixa)
                                                 << show(ExtrusaoCaixa);
    QTest::newRow("Extrusão tube, Pallet -> pallet") << extrusao(ExtrusaoTubete, ExtrusaoChoice::Pallet)
                                                     << show(ExtrusaoPallet);
    QTest::newRow("Extrusão divider -> tube") << extrusao(ExtrusaoDivisoria, ExtrusaoChoice::Pallet)
                                              << show(ExtrusaoTubete);
    QTest::newRow("Extrusão box -> resource") << extrusao(ExtrusaoCaixa, ExtrusaoChoice::Caixa) << Resource;
    // With ExtrusaoChoice::None, even the tube page leads back to the resource page, because no
    // box or pallet page was chosen to return to.
    QTest::newRow("Extrusão no choice -> resource") << extrusao(ExtrusaoTubete, ExtrusaoChoice::None) << Resource;
    // Tecelagem and Corte have no earlier tare page here, so previous goes back to the resource
    // page.
    QTest::newRow("Tecelagem -> resource") << at(2, 0) << Resource;
    QTest::newRow("Corte -> resource") << at(3, CortePallet) << Resource;
    QTest::newRow("Outro pallet jack -> pallet") << outro(OutroPaleteira, All) << show(OutroPallet);
    QTest::newRow("Outro pallet jack, no pallet -> tube") << outro(OutroPaleteira, {true, true, false, true})
                                                          << show(OutroTubete);
    QTest::newRow("Outro pallet jack, box only before") << outro(OutroPaleteira, {true, false, false, true})
                                                        << show(OutroCaixa);
    QTest::newRow("Outro pallet jack alone -> resource") << outro(OutroPaleteira, {false, false, false, true})
                                                         << Resource;
    QTest::newRow("Outro pallet -> tube") << outro(OutroPallet, All) << show(OutroTubete);
    QTest::newRow("Outro pallet, no tube -> box") << outro(OutroPallet, {true, false, true, true})
                                                  << show(OutroCaixa);
    QTest::newRow("Outro tube -> box") << outro(OutroTubete, All) << show(OutroCaixa);
    QTest::newRow("Outro tube, no box -> resource") << outro(OutroTubete, {false, true, true, true}) << Resource;
    QTest::newRow("Outro box -> resource") << outro(OutroCaixa, All) << Resource;
    // The Extrusão rules do not act on an Outro station whose Extrusão set stands on its tube list.
    QTest::newRow("Extrusão choice does not move another sector") << [] {
        TarePageState s = outro(OutroCaixa, All);
        s.extrusaoChoice = ExtrusaoChoice::Caixa;
        return s;
    }() << Resource;
}

void TestTarePageFlow::previous()
{
    QFETCH(TarePageState, state);
    QFETCH(TareStep, step);
    QCOMPARE(TarePageFlow::previous(state), step);
}

// Chains fromResourcePage and next. Each ShowInner step's inner page becomes the state's current
// page. When the step presets the tube quantity, the quantity is set to 1, so next does not report
// the tube page as missing.
void TestTarePageFlow::outroWalkWithAllFour()
{
    // Box, tube (preset 1), pallet, pallet jack, then the weighing page.
    TareStep step = TarePageFlow::fromResourcePage(4, false, All);
    TarePageState s = outro(step.inner, All);
    QList<int> visited{s.inner};
    // The guard caps the walk at ten steps, so a flow that never leaves ShowInner fails the
    // comparison below instead of looping forever.
    for (int guard = 0; guard < 10; ++guard) {
        if (step.presetTubeQuantity)
            s.qtdTubeteOutro = 1;
        step = TarePageFlow::next(s);
        // Any step other than ShowInner ends the walk, and the final check then requires that step
        // to be weighing.
        if (step.kind != TareStep::ShowInner)
            break;
        s.inner = step.inner;
        visited << s.inner;
    }
    QCOMPARE(visited, (QList<int>{OutroCaixa, OutroTubete, OutroPallet, OutroPaleteira}));
    QCOMPARE(step, Weighing);
}

// Runs the test slots with a QCoreApplication; no GUI is needed.
QTEST_GUILESS_MAIN(TestTarePageFlow)
#include "tst_tarepageflow.moc"
