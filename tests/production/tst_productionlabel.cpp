/*
 * Checks the ZPL line lists that ProductionLabel builds from a ProductionLabelData: whole golden
 * labels for the production, tare and laboratory layouts, the layout chosen from status and tare
 * scheme, the tare lines of each scheme, the closing ^PQ copy command, and a label fed from
 * TareComputation results. Goldens are compared line by line as QStringLists. The helpers build
 * one baseline weighing, vary it per tare scheme through a callback, and cut the tare block out of
 * a built label, so a table row need only spell out those few lines.
 */
#include "devices/zpllabel.h"
#include "production/productionlabel.h"

#include <QTest>

#include <functional>

using namespace balvora;

// Lets QTest data columns hold ProductionLabelData, as the tareLines_data table does.
Q_DECLARE_METATYPE(balvora::ProductionLabelData)

namespace {

// Splits on '\n' and drops every empty element, so a raw string's leading and trailing newlines
// never become lines; nothing is trimmed, so spaces inside a golden line still count.
QStringList linesOf(const char *golden)
{
    // Decoded as UTF-8 because goldens carry accented text such as "RÁFIA" and "AÇÚCAR".
    QStringList lines = QString::fromUtf8(golden).split(u'\n');
    lines.removeAll(QString());
    return lines;
}

// A weighing of order 00123401001 on machine EXT01, 13/12/2026 at 14:05, with a product whose
// description and reference are longer than the label takes.
ProductionLabelData weighing()
{
    // Fields not set here keep ProductionLabelData's defaults; the production golden relies on
    // those defaults selecting the production layout.
    ProductionLabelData d;
    d.momento = QDateTime(QDate(2026, 12, 13), QTime(14, 5, 59));
    d.b1Cod = QStringLiteral("PR0001");
    // Longer than the label takes: the golden shows "PR0001 - " plus this text cut off after
    // "FRE".
    d.b1Desc = QStringLiteral("SACO DE RÁFIA LAMINADO COM IMPRESSÃO FRENTE E VERSO");
    d.b1Referen = QStringLiteral("REF. CLIENTE AÇÚCAR UNIÃO 50KG BRANCO");
    d.op = QStringLiteral("00123401001");
    d.h1Codigo = QStringLiteral("EXT01");
    d.c2Local = QStringLiteral("01");
    d.etiquetaOrv = QStringLiteral("ZQ0000042");
    d.c2Um = QStringLiteral("UN");
    d.qtdProd = 250;
    // Printed with a decimal comma and two places: "PESO (KG): 1234,50".
    d.pesoBruto = 1234.5;
    d.pesoLiq = 1234.5;
    // Becomes "^PQ3" at the end of the production label.
    d.copies = 3;
    return d;
}

// tipoTara is set before the callback runs, so a callback may still override the scheme or any
// other field.
ProductionLabelData withTare(int scheme, const std::function<void(ProductionLabelData &)> &change)
{
    ProductionLabelData d = weighing();
    d.tipoTara = scheme;
    change(d);
    return d;
}

// The tare lines of a tare label: what lies between the REF field and the first bar code.
QStringList tareBlock(const QStringList &label)
{
    // Markers are matched as whole lines: "^FO210,610" is the REF origin of the tare layout,
    // "^FO70,100" the origin of its first bar code.
    const qsizetype ref = label.indexOf(QStringLiteral("^FO210,610"));
    const qsizetype bar = label.indexOf(QStringLiteral("^FO70,100"));
    // A missing marker yields a single sentinel line, so QCOMPARE fails and shows it instead of
    // slicing with a negative index.
    if (ref < 0 || bar < 0)
        return {QStringLiteral("<layout not found>")};
    // The REF field is five lines long: origin, ^FW, ^A, ^FD, ^FS.
    return label.mid(ref + 5, bar - ref - 5);
}

// One rotated small-font field at column 50; x is the row's position across the label, and the
// tare rows differ only in x and text.
QStringList tareLine(int x, const QString &text)
{
    return {QStringLiteral("^FO%1,50").arg(x), QStringLiteral("^FWR"), QStringLiteral("^AR,R,15,15"),
            QStringLiteral("^FD") + text, QStringLiteral("^FS")};
}

} // namespace

class TestProductionLabel : public QObject
{
    Q_OBJECT

private slots:
    void productionLabel();
    void tareLabel();
    void laboratoryLabel();
    void choosesLayout_data();
    void choosesLayout();
    void tareLines_data();
    void tareLines();
    void copies_data();
    void copies();
    void takesComputedValues();
};

void TestProductionLabel::productionLabel()
{
    const QStringList label = ProductionLabel::build(weighing());
    QCOMPARE(label, linesOf(R"(
^XA
^CI28
^FO530,21
^GB50,1120,8,B,0
^FS
^FO540,50
^FWR
^AR,R,15,15
^FDNERB
^FS
^FO220,21
^GB260,550,8,B,0
^FS
^FO220,590
^GB260,550,8,B,0
^FS
^FO480,50
^FWR
^AT,R,20,20
^FDPR0001 - SACO DE RÁFIA LAMINADO COM IMPRESSÃO FRE
^FS
^FO416,50
^FWR
^AU,R,25,25
^FDPESO (KG): 1234,50
^FS
^FO416,610
^FWR
^AU,R,25,25
^FDETIQUETA: ZQ0000042
^FS
^FO364,50
^FWR
^AU,R,25,25
^FDQTD PROD: 250,00
^FS
^FO364,610
^FWR
^AU,R,25,25
^FDMAQUINA: EXT01
^FS
^FO312,50
^FWR
^AU,R,25,25
^FDUM: UN
^FS
^FO312,610
^FWR
^AT,R,20,20
^FDDATA/HORA: 13/12/26 14:05
^FS
^FO260,610
^FWR
^AT,R,20,20
^FDOP: 00123401001
^FS
^FO270,50
^FWR
^AR,R,15,15
^FDREF: REF. CLIENTE AÇÚCAR UNIÃO 50KG
^FS
^FO230,50
^FWR
^AR,R,15,15
^FDLOCAL: 01
^FS
^FO100,100
^BY3,4,0
^BCR,100,N,N,N,N
^FDZQ0000042
^FS
^FO60,250
^FWR
^AR,R,15,15
^FDZQ0000042
^FS
^FO100,700
^BY3,4,0
^BCR,100,N,N,N,N
^FDZQ0000042
^FS
^FO60,850
^FWR
^AR,R,15,15
^FDZQ0000042
^FS
^PQ3
^XZ
)"));
}

// The tare layout widens both boxes from 260 to 300 (origin 220 to 180) and moves the bar codes
// from 100 to 70, making room for three tare rows.
void TestProductionLabel::tareLabel()
{
    // Extrusão on the pallet path, an M2 order: the weight printed is the net one.
    const ProductionLabelData d = withTare(1, [](ProductionLabelData &w) {
        // "M2" is printed as "UM: ML" in the golden; LOCAL moves into the weight block at 312,300.
        w.c2Um = QStringLiteral("M2");
        w.pesoBruto = 1050.75;
        w.pesoLiq = 1029.35;
        w.qtdProd = 1500;
        // Only the first member is printed: "PALETT (KG): 20,00".
        w.pallet = {20, 1, 1};
        // Printed weight is weight times quantity: 0.2 × 4 = "0,80 (kg) / 4 und".
        w.tubete = {0.2, 0, 4};
        // 0.3 × 2 = "0,60"; the 0.05 second member does not appear in the printed weight.
        w.divisoria = {0.3, 0.05, 2};
        w.copies = 1;
    });
    QCOMPARE(ProductionLabel::build(d), linesOf(R"(
^XA
^CI28
^FO530,21
^GB50,1120,8,B,0
^FS
^FO540,50
^FWR
^AR,R,15,15
^FDNERB
^FS
^FO180,21
^GB300,550,8,B,0
^FS
^FO180,590
^GB300,550,8,B,0
^FS
^FO480,50
^FWR
^AT,R,25,25
^FDPR0001 - SACO DE RÁFIA LAMINADO COM IMPRESSÃO FRE
^FS
^FO416,50
^FWR
^AU,R,25,25
^FDPESO (KG): 1029,35
^FS
^FO416,610
^FWR
^AU,R,25,25
^FDETIQUETA: ZQ0000042
^FS
^FO364,50
^FWR
^AU,R,25,25
^FDQTD PROD: 1500,00
^FS
^FO364,610
^FWR
^AU,R,25,25
^FDMAQUINA: EXT01
^FS
^FO312,50
^FWR
^AU,R,25,25
^FDUM: ML
^FS
^FO312,300
^FWR
^AU,R,25,25
^FDLOCAL: 01
^FS
^FO312,610
^FWR
^AT,R,20,20
^FDDATA/HORA: 13/12/26 14:05
^FS
^FO260,610
^FWR
^AT,R,20,20
^FDOP: 00123401001
^FS
^FO210,610
^FWR
^AR,R,15,15
^FDREF: REF. CLIENTE AÇÚCAR UNIÃO 50KG
^FS
^FO270,50
^FWR
^AR,R,15,15
^FDPALETT (KG): 20,00
^FS
^FO230,50
^FWR
^AR,R,15,15
^FDTUBETE: 0,80 (kg) / 4 und
^FS
^FO190,50
^FWR
^AR,R,15,15
^FDDIVISORIA: 0,60 (kg) / 2 und
^FS
^FO70,100
^BY3,4,0
^BCR,100,N,N,N,N
^FDZQ0000042
^FS
^FO30,250
^FWR
^AR,R,15,15
^FDZQ0000042
^FS
^FO70,700
^BY3,4,0
^BCR,100,N,N,N,N
^FDZQ0000042
^FS
^FO30,850
^FWR
^AR,R,15,15
^FDZQ0000042
^FS
^PQ1
^XZ
)"));
}

// The laboratory layout has no boxes, bar codes or tare rows, although scheme 2 and a tube are
// set.
void TestProductionLabel::laboratoryLabel()
{
    // Ratio 0.9: 10 % off. Three copies configured, but a held weighing prints one.
    const ProductionLabelData d = withTare(2, [](ProductionLabelData &w) {
        w.status = QStringLiteral("L");
        w.divergencia = 0.9;
        w.pesoBruto = 91.2;
        w.pesoLiq = 90;
        w.qtdProd = 100;
        w.tubete = {0.4, 0, 3};
    });
    QCOMPARE(ProductionLabel::build(d), linesOf(R"(
^XA
^CI28
^FO530,21
^GB50,1120,8,B,0
^FS
^FO540,50
^FWR
^AR,R,15,15
^FDNERB
^FS
^FO460,50
^FWR
^AT,R,30,30
^FDPR0001 - SACO DE RÁFIA LAMINADO COM IMPRESSÃO FRE
^FS
^FO350,200
^FWR
^AV,R,70,70
^FDEM ANALISE LABORATORIO
^FS
^FO250,50
^FWR
^AT,R,25,25
^FDOP: 00123401001
^FS
^FO180,50
^FWR
^AT,R,25,25
^FDPESO LIQUIDO (KG): 90,00
^FS
^FO110,50
^FWR
^AT,R,25,25
^FDPESO BRUTO (KG): 91,20
^FS
^FO110,610
^FWR
^AT,R,25,25
^FDUM: UN
^FS
^FO180,610
^FWR
^AT,R,25,25
^FDDIVERGENCIA(%): 10,00
^FS
^FO250,610
^FWR
^AT,R,25,25
^FDUNIDADES: 100,00
^FS
^FO40,50
^FWR
^AT,R,25,25
^FDETIQUETA: ZQ0000042
^FS
^FO40,610
^FWR
^AT,R,25,25
^FDDATA/HORA: 13/12/26 14:05
^FS
^PQ1
^XZ
)"));
}

// Status "L" gives the laboratory layout whatever the scheme; with "C", scheme 0 gives the
// production layout and any scheme shown from 1 to 4 gives the tare layout.
void TestProductionLabel::choosesLayout_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("scheme");
    QTest::addColumn<int>("layout");
    QTest::newRow("C without tare") << "C" << 0 << int(ProductionLabel::Layout::Producao);
    QTest::newRow("C Extrusão") << "C" << 1 << int(ProductionLabel::Layout::Tara);
    QTest::newRow("C Outro") << "C" << 4 << int(ProductionLabel::Layout::Tara);
    QTest::newRow("L without tare") << "L" << 0 << int(ProductionLabel::Layout::Laboratorio);
    QTest::newRow("L Corte") << "L" << 3 << int(ProductionLabel::Layout::Laboratorio);
}

void TestProductionLabel::choosesLayout()
{
    QFETCH(QString, status);
    QFETCH(int, scheme);
    QFETCH(int, layout);
    ProductionLabelData d = weighing();
    d.status = status;
    d.tipoTara = scheme;
    QCOMPARE(int(ProductionLabel::layoutFor(d)), layout);
}

// Tare rows per scheme, by x position. Scheme 1 prints a box at 270 with the tube at 210; with no
// box it prints pallet 270, tube 230, divider 190; with neither box nor pallet it prints nothing,
// tube included. Scheme 2 always prints the tube at 230. Scheme 3 prints pallet or pallet jack at
// 270. Scheme 4 gives each item a fixed slot (280, 250, 220, 190) and leaves absent items' slots
// empty.
void TestProductionLabel::tareLines_data()
{
    QTest::addColumn<ProductionLabelData>("data");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("Extrusão box")
        << withTare(1, [](ProductionLabelData &d) {
               d.caixa = {0.5, 0.1, 1};
               d.tubete = {0.2, 0, 4};
           })
        << tareLine(270, QStringLiteral("CAIXA (KG): 0,50"))
               + tareLine(210, QStringLiteral("TUBETE: 0,80 (kg) / 4 und"));
    QTest::newRow("Extrusão box 0,00 and pallet 0,00: none") << withTare(1, [](ProductionLabelData &d) {
        d.tubete = {0.2, 0, 4};
    }) << QStringList();
    // A box weight that prints as 0,00 is absent: the pallet lines follow.
    QTest::newRow("Extrusão box rounding to 0,00")
        << withTare(1, [](ProductionLabelData &d) {
               // 0.004 prints as 0,00, so the box counts as absent and the pallet rows are used.
               d.caixa = {0.004, 0, 1};
               d.pallet = {1.25, 0, 1};
               d.tubete = {0.2, 0, 4};
               // Quantities print without trailing zeros: 0.3 × 1.5 = "0,45 (kg) / 1,5 und".
               d.divisoria = {0.3, 0, 1.5};
           })
        << tareLine(270, QStringLiteral("PALETT (KG): 1,25"))
               + tareLine(230, QStringLiteral("TUBETE: 0,80 (kg) / 4 und"))
               + tareLine(190, QStringLiteral("DIVISORIA: 0,45 (kg) / 1,5 und"));
    QTest::newRow("Tecelagem tube, always printed")
        << withTare(2, [](ProductionLabelData &d) { d.tubete = {0.2, 0, 2.5}; })
        << tareLine(230, QStringLiteral("TUBETE: 0,50 (kg) / 2,5 und"));
    QTest::newRow("Tecelagem without tube")
        << withTare(2, [](ProductionLabelData &) {}) << tareLine(230, QStringLiteral("TUBETE: 0,00 (kg) / 0 und"));
    QTest::newRow("Corte pallet")
        << withTare(3, [](ProductionLabelData &d) { d.pallet = {20, 1, 1}; })
        << tareLine(270, QStringLiteral("PALETT (KG): 20,00"));
    QTest::newRow("Corte pallet jack")
        << withTare(3, [](ProductionLabelData &d) { d.paleteira = {15, 0.5, 1}; })
        << tareLine(270, QStringLiteral("PALETEIRA (KG): 15,00"));
    QTest::newRow("Corte neither") << withTare(3, [](ProductionLabelData &) {}) << QStringList();
    QTest::newRow("Outro all four")
        << withTare(4, [](ProductionLabelData &d) {
               // A box quantity of 0 still prints the box row; only the weight decides.
               d.caixa = {0.5, 0.1, 0};
               d.tubete = {0.2, 0, 5};
               d.pallet = {20, 1, 1};
               d.paleteira = {1234.5, 0.5, 0};
           })
        << tareLine(280, QStringLiteral("CAIXA (KG): 0,50")) + tareLine(250, QStringLiteral("PALETT (KG): 20,00"))
               + tareLine(220, QStringLiteral("TUBETE: 1,00 (kg) / 5 und"))
               + tareLine(190, QStringLiteral("PALETEIRA (KG): 1234,50"));
    QTest::newRow("Outro box and pallet jack")
        << withTare(4, [](ProductionLabelData &d) {
               d.caixa = {0.5, 0.1, 0};
               d.paleteira = {15, 0.5, 0};
           })
        << tareLine(280, QStringLiteral("CAIXA (KG): 0,50"))
               + tareLine(190, QStringLiteral("PALETEIRA (KG): 15,00"));
}

void TestProductionLabel::tareLines()
{
    QFETCH(ProductionLabelData, data);
    QFETCH(QStringList, lines);
    // Builds the tare layout directly through ProductionLabel::tara, bypassing layoutFor, then
    // keeps only the rows between REF and the first bar code.
    QCOMPARE(tareBlock(ProductionLabel::tara(data)), lines);
}

// ^PQ appears only for a positive count on the production and tare layouts; the laboratory layout
// always ends with ^PQ1. Without ^PQ the label ends "^FS", "^XZ".
void TestProductionLabel::copies_data()
{
    QTest::addColumn<int>("scheme");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QStringList>("ending");
    const QStringList none{QStringLiteral("^FS"), QStringLiteral("^XZ")};
    QTest::newRow("production, 0 copies: no ^PQ") << 0 << "C" << 0 << none;
    QTest::newRow("production, negative: no ^PQ") << 0 << "C" << -2 << none;
    QTest::newRow("production, 3") << 0 << "C" << 3 << QStringList{"^FS", "^PQ3", "^XZ"};
    QTest::newRow("tare, 3") << 4 << "C" << 3 << QStringList{"^FS", "^PQ3", "^XZ"};
    QTest::newRow("tare, 0: no ^PQ") << 4 << "C" << 0 << none;
    QTest::newRow("laboratory, 0 configured: still 1") << 0 << "L" << 0 << QStringList{"^FS", "^PQ1", "^XZ"};
}

void TestProductionLabel::copies()
{
    QFETCH(int, scheme);
    QFETCH(QString, status);
    QFETCH(int, copies);
    QFETCH(QStringList, ending);
    ProductionLabelData d = weighing();
    d.tipoTara = scheme;
    d.status = status;
    d.copies = copies;
    const QStringList label = ProductionLabel::build(d);
    // Compares only the last ending.size() lines.
    QCOMPARE(label.mid(label.size() - ending.size()), ending);
}

void TestProductionLabel::takesComputedValues()
{
    // Worked: scheme 1 with the box choice gives 100 − (0.5 + 0.1) − 4 × 0.2 = 98.60 net, and on a
    // UN order the 10 units become "QTD PROD: 10,00".
    TareInputs in;
    in.pesoBruto = 100;
    in.unidades = 10;
    in.tara = 1;
    in.extrusaoChoice = ExtrusaoChoice::Caixa;
    in.caixa = {0.5, 0.1};
    in.tubete = {0.2, 0};
    in.qtdTubeteExtrusao = 4;
    in.c2Um = QStringLiteral("UN");
    ProductionLabelData d = weighing();
    // The label takes its weights, quantity and tare items from the computation's result rather
    // than from weighing()'s values.
    d.setComputed(TareComputation::compute(in));
    const QStringList label = ProductionLabel::build(d);
    QVERIFY(label.contains(QStringLiteral("^FDPESO (KG): 98,60")));
    QVERIFY(label.contains(QStringLiteral("^FDQTD PROD: 10,00")));
    QCOMPARE(tareBlock(label), tareLine(270, QStringLiteral("CAIXA (KG): 0,50"))
                                   + tareLine(210, QStringLiteral("TUBETE: 0,80 (kg) / 4 und")));
    // The text the screen keeps and prints: the same lines joined by CR LF.
    QCOMPARE(ZplLabel::labelText(label).count(QStringLiteral("\r\n")), label.size() - 1);
}

// Runs the slots under a non-GUI application object; the label code needs no widgets.
QTEST_GUILESS_MAIN(TestProductionLabel)
#include "tst_productionlabel.moc"
