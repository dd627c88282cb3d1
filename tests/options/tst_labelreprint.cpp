// Labels printed again from stored rows: the production, tare and laboratory labels of pesagem_orv,
// the laboratory's release label from its view and the loss label of pesagem_perdas_orv. Each is
// compared with the label written out here from the printed layouts, field by field, and with the
// label the weighing printed: the same lines, but for the date, whose year a reprint prints in
// four digits.
#include <QSqlField>
#include <QSqlRecord>
#include <QTest>

#include "data/localschema.h"
#include "data/perdastable.h"
#include "data/pesagemtable.h"
#include "support/rowfactory.h"
#include "data/stationcontext.h"
#include "data/tdm1.h"
#include "losses/losslabel.h"
#include "options/labelreprint.h"
#include "options/labelreprintsearch.h"
#include "production/productionlabel.h"
#include "support/datastation.h"

using namespace balvora;

namespace {

// The same moment with a two-digit and a four-digit year. withFourDigitYear swaps the first for
// the second.
const QString TwoDigitDate = QStringLiteral("01/08/18 07:05");
const QString FourDigitDate = QStringLiteral("01/08/2018 07:05");

// A test station that writes its INI and then opens only the local database.
struct LocalStation : test::DataStation<>
{
    [[nodiscard]] bool open()
    {
        // The INI is written first; open() returns whatever openLocal reports.
        config.CreateIniFile();
        return openLocal();
    }
};

// The weighing as the recording handed it to the label, on 1 August 2018 at 07:05.
ProductionLabelData weighing(const QString &status, int tipoTara)
{
    ProductionLabelData d;
    d.momento = QDateTime(QDate(2018, 8, 1), QTime(7, 5));
    d.b1Cod = QStringLiteral("PA0001");
    d.b1Desc = QStringLiteral("SACO RAFIA LAMINADO 60X90 IMPRESSO 4 CORES COM FOLE");   // cut to 40
    d.b1Referen = QStringLiteral("REFERENCIA DO PRODUTO COM MAIS DE TRINTA");
    d.op = QStringLiteral("00020101001");
    d.h1Codigo = QStringLiteral("EXT001");
    d.c2Local = QStringLiteral("01");
    d.etiquetaOrv = QStringLiteral("ZQ0000042");
    d.c2Um = QStringLiteral("M2");
    d.qtdProd = 125.5;
    d.pesoBruto = 34.25;
    // tipoTara 0 leaves the net weight equal to the gross weight of 34.25. Any other type uses
    // 31.75.
    d.pesoLiq = tipoTara == 0 ? 34.25 : 31.75;
    d.divergencia = 0.9;
    d.status = status;
    d.tipoTara = tipoTara;
    // The box, the tube and the divider carry weights and counts; the pallet and the pallet truck
    // stay zero.
    d.caixa = {1.25, 0, 1};
    d.tubete = {0.5, 0, 2};
    d.pallet = {0, 0, 0};
    d.divisoria = {0.2, 0, 3};
    d.paleteira = {0, 0, 0};
    // The reprint does not read this count. The tests write it to Qtd_Etiquetas, where labelLines
    // takes the copies from.
    d.copies = 2;
    return d;
}

// Maps the label data back onto pesagem_orv's columns: DTAPONT as "20180801" and HORAINI as
// "07:05". fullRow fills the remaining columns of the layout.
QVariantHash storedRow(const ProductionLabelData &d)
{
    QVariantHash v{
        {QStringLiteral("DTAPONT"), d.momento.toString(QStringLiteral("yyyyMMdd"))},
        {QStringLiteral("HORAINI"), d.momento.toString(QStringLiteral("HH:mm"))},
        {QStringLiteral("PRODUTO"), d.b1Cod},           {QStringLiteral("DESCPROD"), d.b1Desc},
        {QStringLiteral("REFERENCIA"), d.b1Referen},    {QStringLiteral("ORDEM_PROD"), d.op},
        {QStringLiteral("FERRAM"), d.h1Codigo},         {QStringLiteral("LOCAL"), d.c2Local},
        {QStringLiteral("ETIQUETA_ORV"), d.etiquetaOrv}, {QStringLiteral("UN_MEDIDA"), d.c2Um},
        {QStringLiteral("QTDPROD"), d.qtdProd},         {QStringLiteral("PESOBRUTO"), d.pesoBruto},
        {QStringLiteral("PESOLIQ"), d.pesoLiq},         {QStringLiteral("DIVERGENCIA"), d.divergencia},
        {QStringLiteral("STATUS"), d.status},           {QStringLiteral("TIPO_TARA"), d.tipoTara},
    };
    // Each tare item becomes TARA_<kind> with its weight and QTD_<kind> with its count, for
    // example TARA_TUBETE 0.5 and QTD_TUBETE 2.
    const auto tare = [&v](const char *kind, const TareItemRecord &item) {
        v.insert(QStringLiteral("TARA_") + QLatin1String(kind), item.peso);
        v.insert(QStringLiteral("QTD_") + QLatin1String(kind), item.quantidade);
    };
    tare("CAIXA", d.caixa);
    tare("TUBETE", d.tubete);
    tare("PALLET", d.pallet);
    tare("DIVISORIA", d.divisoria);
    tare("PALETEIRA", d.paleteira);
    return test::fullRow(PesagemTable::layout(), v);
}

// Takes the list by value and returns the edited copy. Lines that lack the two-digit moment are
// left unchanged.
QStringList withFourDigitYear(QStringList lines)
{
    for (QString &line : lines)
        line.replace(TwoDigitDate, FourDigitDate);
    return lines;
}

// The label's elements as the layouts list them.
QStringList text(int x, int y, char font, int size, const QString &data)
{
    // One ZPL text field as five lines: origin ^FO, rotated orientation ^FWR, font ^A with equal
    // height and width, data ^FD and separator ^FS.
    return {QStringLiteral("^FO%1,%2").arg(x).arg(y), QStringLiteral("^FWR"),
            QStringLiteral("^A%1,R,%2,%2").arg(QLatin1Char(font)).arg(size), QStringLiteral("^FD") + data,
            QStringLiteral("^FS")};
}

QStringList box(int x, int y, int width, int height)
{
    // A ZPL graphic box of the given width and height, with a border 8 dots thick.
    return {QStringLiteral("^FO%1,%2").arg(x).arg(y), QStringLiteral("^GB%1,%2,8,B,0").arg(width).arg(height),
            QStringLiteral("^FS")};
}

QStringList barCode(int x, int y, const QString &data)
{
    // A rotated Code 128 bar code 100 dots high with no interpretation line. The readable number
    // under it is a separate text field.
    return {QStringLiteral("^FO%1,%2").arg(x).arg(y), QStringLiteral("^BY3,4,0"),
            QStringLiteral("^BCR,100,N,N,N,N"), QStringLiteral("^FD") + data, QStringLiteral("^FS")};
}

// The reprint of weighing(): product code, " - " and 40 characters of the description; 30 of the
// reference; an M2 order prints ML; the stored date with its four-digit year.
const QString Product = QStringLiteral("PA0001 - SACO RAFIA LAMINADO 60X90 IMPRESSO 4 COR");
// "REF: " followed by the reference cut to 30 characters, ending at "MAIS".
const QString Reference = QStringLiteral("REF: REFERENCIA DO PRODUTO COM MAIS");

// Builds the expected reprint for one layout in order: start, UTF-8 encoding, header box and
// "NERB", then the layout's own fields, the copy count and the end.
QStringList expectedReprint(int layout)
{
    QStringList l{QStringLiteral("^XA"), QStringLiteral("^CI28")};
    l += box(530, 21, 50, 1120);
    l += text(540, 50, 'R', 15, QStringLiteral("NERB"));
    switch (ProductionLabel::Layout(layout)) {
    case ProductionLabel::Layout::Producao:
        l += box(220, 21, 260, 550);
        l += box(220, 590, 260, 550);
        l += text(480, 50, 'T', 20, Product);
        l += text(416, 50, 'U', 25, QStringLiteral("PESO (KG): 34,25"));
        l += text(416, 610, 'U', 25, QStringLiteral("ETIQUETA: ZQ0000042"));
        l += text(364, 50, 'U', 25, QStringLiteral("QTD PROD: 125,50"));
        l += text(364, 610, 'U', 25, QStringLiteral("MAQUINA: EXT001"));
        // The stored unit M2 prints as ML on production and tare reprints.
        l += text(312, 50, 'U', 25, QStringLiteral("UM: ML"));
        l += text(312, 610, 'T', 20, QStringLiteral("DATA/HORA: ") + FourDigitDate);
        l += text(260, 610, 'T', 20, QStringLiteral("OP: 00020101001"));
        l += text(270, 50, 'R', 15, Reference);
        l += text(230, 50, 'R', 15, QStringLiteral("LOCAL: 01"));
        l += barCode(100, 100, QStringLiteral("ZQ0000042"));
        l += text(60, 250, 'R', 15, QStringLiteral("ZQ0000042"));
        l += barCode(100, 700, QStringLiteral("ZQ0000042"));
        l += text(60, 850, 'R', 15, QStringLiteral("ZQ0000042"));
        // Two copies, matching the Qtd_Etiquetas value each test writes before reading the lines.
        l << QStringLiteral("^PQ2");
        break;
    case ProductionLabel::Layout::Tara:
        l += box(180, 21, 300, 550);
        l += box(180, 590, 300, 550);
        l += text(480, 50, 'T', 25, Product);
        l += text(416, 50, 'U', 25, QStringLiteral("PESO (KG): 31,75"));
        l += text(416, 610, 'U', 25, QStringLiteral("ETIQUETA: ZQ0000042"));
        l += text(364, 50, 'U', 25, QStringLiteral("QTD PROD: 125,50"));
        l += text(364, 610, 'U', 25, QStringLiteral("MAQUINA: EXT001"));
        l += text(312, 50, 'U', 25, QStringLiteral("UM: ML"));
        l += text(312, 300, 'U', 25, QStringLiteral("LOCAL: 01"));
        l += text(312, 610, 'T', 20, QStringLiteral("DATA/HORA: ") + FourDigitDate);
        l += text(260, 610, 'T', 20, QStringLiteral("OP: 00020101001"));
        l += text(210, 610, 'R', 15, Reference);
        // A placeholder that withTareLines replaces with the data row's tare lines, between the
        // reference and the bar codes.
        l << QStringLiteral("<tare lines>");
        l += barCode(70, 100, QStringLiteral("ZQ0000042"));
        l += text(30, 250, 'R', 15, QStringLiteral("ZQ0000042"));
        l += barCode(70, 700, QStringLiteral("ZQ0000042"));
        l += text(30, 850, 'R', 15, QStringLiteral("ZQ0000042"));
        l << QStringLiteral("^PQ2");
        break;
    case ProductionLabel::Layout::Laboratorio:
        l += text(460, 50, 'T', 30, Product);
        l += text(350, 200, 'V', 70, QStringLiteral("EM ANALISE LABORATORIO"));
        l += text(250, 50, 'T', 25, QStringLiteral("OP: 00020101001"));
        l += text(180, 50, 'T', 25, QStringLiteral("PESO LIQUIDO (KG): 31,75"));
        l += text(110, 50, 'T', 25, QStringLiteral("PESO BRUTO (KG): 34,25"));
        l += text(110, 610, 'T', 25, QStringLiteral("UM: ML"));
        l += text(180, 610, 'T', 25, QStringLiteral("DIVERGENCIA(%): 10,00"));
        l += text(250, 610, 'T', 25, QStringLiteral("UNIDADES: 125,50"));
        l += text(40, 50, 'T', 25, QStringLiteral("ETIQUETA: ZQ0000042"));
        l += text(40, 610, 'T', 25, QStringLiteral("DATA/HORA: ") + FourDigitDate);
        l << QStringLiteral("^PQ1");   // a held weighing prints one copy whatever is configured
        break;
    }
    l << QStringLiteral("^XZ");
    return l;
}

// Tare lines in font R 15 at y 50. The stored row has box 1,25, tube 0,5 × 2 and divider 0,2 × 3.
QStringList tareLines(const QList<QPair<int, QString>> &lines)
{
    // Each pair is an x position and a text; every tare line uses y 50, font R and size 15.
    QStringList l;
    for (const auto &[x, data] : lines)
        l += text(x, 50, 'R', 15, data);
    return l;
}

QStringList withTareLines(QStringList label, const QStringList &lines)
{
    // Replaces the placeholder in place, keeping the order of the lines. Labels without it, such
    // as production and laboratory, come back unchanged, and an empty list simply removes it.
    const qsizetype at = label.indexOf(QStringLiteral("<tare lines>"));
    if (at >= 0) {
        label.removeAt(at);
        for (qsizetype i = 0; i < lines.size(); ++i)
            label.insert(at + i, lines.at(i));
    }
    return label;
}

LossLabelData lossWeighing()
{
    LossLabelData d;
    d.prodOrigem = QStringLiteral("SACO RAFIA LAMINADO 60X90 IMPRESSO 4 CORES");
    d.codOrigem = QStringLiteral("PA0001");
    d.qtdOrigem = QStringLiteral("12,50");
    // Origin and destination quantities are the same "12,50", which matches the stored PESOLIQ of
    // 12.5.
    d.qtdDest = d.qtdOrigem;
    d.localOrigem = QStringLiteral("01");
    d.prodDest = QStringLiteral("APARA DE RAFIA");
    d.codDest = QStringLiteral("AP0002");
    d.localDest = QStringLiteral("02");
    d.lote = QStringLiteral("ZQ0000007");
    d.nome = QStringLiteral("CARLOS EDUARDO LIMA");
    d.maquina = QStringLiteral("EXT001");
    d.turma = QStringLiteral("C");
    d.turno = QStringLiteral("1");
    // data and hora together make "01/08/18 07:05", the TwoDigitDate that withFourDigitYear
    // widens.
    d.data = QStringLiteral("01/08/18");
    d.hora = QStringLiteral("07:05");
    d.copies = 3;
    return d;
}

// The date is always stored as 20180801, whatever the data holds. The component code tells apart
// the rows that share one label.
QVariantHash storedLossRow(const LossLabelData &d, const QString &component)
{
    return test::fullRow(PerdasTable::layout(), {
        {QStringLiteral("DTAPONT"), QStringLiteral("20180801")}, {QStringLiteral("HORAINI"), d.hora},
        {QStringLiteral("PRODUTO"), d.codOrigem},                {QStringLiteral("DESCPROD"), d.prodOrigem},
        {QStringLiteral("PESOLIQ"), 12.5},                       {QStringLiteral("FILIAL_ORIGEM"), d.localOrigem},
        {QStringLiteral("DESCR_DESTINO"), d.prodDest},           {QStringLiteral("COD_DESTINO"), d.codDest},
        {QStringLiteral("FILIAL_DESTINO"), d.localDest},         {QStringLiteral("ETIQUETA_ORV"), d.lote},
        {QStringLiteral("OPERADOR"), d.nome},                    {QStringLiteral("RECURSO"), d.maquina},
        {QStringLiteral("TURMA"), d.turma},                      {QStringLiteral("TURNO"), d.turno},
        {QStringLiteral("COD_COMPONENTE"), component},
    });
}

} // namespace

class TestLabelReprint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void productionReprintIsTheWeighingsLabel_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("tipoTara");
        QTest::addColumn<int>("layout");
        QTest::addColumn<QStringList>("tare");
        // A 0.5 kg tube times 2 prints as 1,00 kg. The divider, 0.2 times 3, appears in neither
        // row's expected lines.
        const QString tube = QStringLiteral("TUBETE: 1,00 (kg) / 2 und");
        // A completed weighing with tare type 0 takes the production layout, with no tare lines.
        QTest::newRow("production label") << QStringLiteral("C") << 0 << int(ProductionLabel::Layout::Producao)
                                          << QStringList();
        QTest::newRow("tare label, Extrusão: box and tube")
            << QStringLiteral("C") << 1 << int(ProductionLabel::Layout::Tara)
            << tareLines({{270, QStringLiteral("CAIXA (KG): 1,25")}, {210, tube}});
        // Tare types 1 and 4 both take the tare layout, but the box and tube lines sit at x 270
        // and 210 for one and at 280 and 220 for the other.
        QTest::newRow("tare label, Outro: what is present")
            << QStringLiteral("C") << 4 << int(ProductionLabel::Layout::Tara)
            << tareLines({{280, QStringLiteral("CAIXA (KG): 1,25")}, {220, tube}});
        // Status "L" selects the laboratory layout, which prints one copy.
        QTest::newRow("laboratory label") << QStringLiteral("L") << 1 << int(ProductionLabel::Layout::Laboratorio)
                                          << QStringList();
    }
    void productionReprintIsTheWeighingsLabel()
    {
        QFETCH(QString, status);
        QFETCH(int, tipoTara);
        QFETCH(int, layout);
        QFETCH(QStringList, tare);
        LocalStation s;
        QVERIFY(s.open());
        const ProductionLabelData printed = weighing(status, tipoTara);
        // The data row's layout must be the one layoutFor picks for this weighing, so each row is
        // known to test the intended layout.
        QCOMPARE(int(ProductionLabel::layoutFor(printed)), layout);
        PesagemTable table(s.dm.UniConnection_Local.database());
        // The other weighing takes code 1, which leaves the printed one as code 2.
        table.insert(storedRow(weighing(QStringLiteral("C"), 0)));   // another weighing first
        table.insert(storedRow(printed));

        LabelReprintSearch search(LabelReprintSearch::Kind::Production, s.context);
        // The weighing code, not the label number: the second row is code 2.
        const auto panel = search.search(QStringLiteral("2"));
        QVERIFY(panel);
        QCOMPARE(panel->codigo, printed.b1Cod);
        QCOMPARE(panel->produto, printed.b1Desc);
        QCOMPARE(panel->etiqueta, printed.etiquetaOrv);
        // Qtd_Etiquetas is written before labelLines, which reads the copy count when it builds
        // the lines.
        s.config.writeInteger(QStringLiteral("IMPRESSAO"), QStringLiteral("Qtd_Etiquetas"), printed.copies);
        const QStringList reprint = search.labelLines();

        // Checked twice: against the field list written out here, then against the weighing's own
        // label with only the year widened.
        QCOMPARE(reprint, withTareLines(expectedReprint(layout), tare));
        const QStringList original = ProductionLabel::build(printed);
        // Guards the comparison below: without the two-digit moment in the original, the
        // replacement would change nothing and prove nothing.
        QVERIFY(original.join(u'\n').contains(TwoDigitDate));
        QCOMPARE(reprint, withFourDigitYear(original));
    }

    void searchesThatFindNothing()
    {
        LocalStation s;
        QVERIFY(s.open());
        LabelReprintSearch search(LabelReprintSearch::Kind::Production, s.context);
        bool notANumber = false;
        // Text that is not a number finds nothing and sets notANumber.
        QVERIFY(!search.search(QStringLiteral("ZQ0000042"), &notANumber));
        QVERIFY(notANumber);
        // A number with no matching row finds nothing and clears notANumber.
        QVERIFY(!search.search(QStringLiteral("99"), &notANumber));
        QVERIFY(!notANumber);
        // With no search hit, labelLines returns an empty list.
        QVERIFY(search.labelLines().isEmpty());
        QCOMPARE(search.initialField(), QString());
        // A loss search starts from the configured ID_MAQUINA, while a production search starts
        // with an empty field.
        QCOMPARE(LabelReprintSearch(LabelReprintSearch::Kind::Loss, s.context).initialField(),
                 s.config.readString(QStringLiteral("MAQUINA"), QStringLiteral("ID_MAQUINA"), QString()));
    }

    void copiesThatBreakTheirRuleRefuseTheLabel()
    {
        LocalStation s;
        QVERIFY(s.open());
        PesagemTable(s.dm.UniConnection_Local.database()).insert(storedRow(weighing(QStringLiteral("C"), 0)));
        LabelReprintSearch search(LabelReprintSearch::Kind::Production, s.context);
        QVERIFY(search.search(QStringLiteral("1")));
        // "muitas" is not a number, so the copy count breaks its rule.
        s.config.writeString(QStringLiteral("IMPRESSAO"), QStringLiteral("Qtd_Etiquetas"), QStringLiteral("muitas"));
        std::optional<ConfigRefusal> refusal;
        // The label is refused: the lines come back empty and the refusal is filled in.
        QVERIFY(search.labelLines(&refusal).isEmpty());
        QVERIFY(refusal);
    }

    void lossReprintPrintsTheStoredCrewAndShift_data()
    {
        QTest::addColumn<QString>("turma");
        QTest::addColumn<QString>("turno");
        QTest::newRow("crew C, shift 1 as recorded") << QStringLiteral("C") << QStringLiteral("1");
        // A crew and shift that differ from lossWeighing's defaults, so the label must take them
        // from the stored row.
        QTest::newRow("crew B, shift 3") << QStringLiteral("B") << QStringLiteral("3");
    }
    void lossReprintPrintsTheStoredCrewAndShift()
    {
        QFETCH(QString, turma);
        QFETCH(QString, turno);
        LocalStation s;
        QVERIFY(s.open());
        LossLabelData printed = lossWeighing();
        printed.turma = turma;
        printed.turno = turno;
        PerdasTable table(s.dm.UniConnection_Local.database());
        // One row per component of the loss, all under the same label.
        table.insert(storedLossRow(printed, QStringLiteral("MP0001")));
        table.insert(storedLossRow(printed, QStringLiteral("MP0002")));
        // Three copies from Qtd_Etiquetas_Perdas, which the expected ^PQ3 below reflects.
        s.config.writeInteger(QStringLiteral("IMPRESSAO"), QStringLiteral("Qtd_Etiquetas_Perdas"), printed.copies);

        LabelReprintSearch search(LabelReprintSearch::Kind::Loss, s.context);
        const auto panel = search.search(printed.lote);
        QVERIFY(panel);
        QCOMPARE(panel->etiqueta, printed.lote);
        const QStringList reprint = search.labelLines();
        QStringList expected{QStringLiteral("^XA"), QStringLiteral("^CI28")};
        expected += box(550, 21, 60, 1120);
        expected += box(50, 21, 510, 1120);
        expected += text(560, 50, 'R', 15, QStringLiteral("NERB"));
        expected += text(460, 50, 'V', 70, QStringLiteral("ORIGEM"));
        expected += text(480, 420, 'T', 25, QStringLiteral("LOTE: ZQ0000007"));
        expected += text(460, 810, 'V', 25, QStringLiteral("MOTIVO"));
        // The origin description is cut to 30 characters, ending at "IMPR".
        expected += text(416, 50, 'T', 25, QStringLiteral("PROD ORIG: PA0001 - SACO RAFIA LAMINADO 60X90 IMPR"));
        expected += text(364, 50, 'T', 25, QStringLiteral("QUANT (KG): 12,50"));
        expected += text(312, 50, 'T', 25, QStringLiteral("LOCAL ORIG: 01"));
        expected += text(312, 610, 'T', 25, QStringLiteral("NOME: CARLOS EDUARDO LIMA"));
        expected += text(260, 610, 'T', 25, QStringLiteral("EQUIP: EXT001"));
        expected += text(208, 610, 'T', 25, QStringLiteral("TURMA / TURNO: ") + turma + QStringLiteral(" / ") + turno);
        expected += text(220, 50, 'V', 70, QStringLiteral("DESTINO"));
        expected += text(160, 50, 'T', 25, QStringLiteral("PROD DEST: AP0002 - APARA DE RAFIA"));
        expected += text(108, 50, 'T', 25, QStringLiteral("QUANT (KG): 12,50"));
        expected += text(56, 50, 'T', 25, QStringLiteral("LOC DEST: 02"));
        // The date field prints the stored date with its four-digit year.
        expected += text(56, 610, 'T', 25, FourDigitDate);
        expected << QStringLiteral("^PQ3") << QStringLiteral("^XZ");
        QCOMPARE(reprint, expected);
        // Matches the label the loss weighing printed, once its two-digit year is widened.
        QCOMPARE(reprint, withFourDigitYear(LossLabel::GerarEtiqueta(printed)));
    }

    void laboratoryReleaseIsTheProductionLabel()
    {
        // A record built field by field, standing in for one row of the laboratory view.
        QSqlRecord view;
        const QList<QPair<QString, QVariant>> values{
            {QStringLiteral("ZE_ETIQUET"), QStringLiteral("ZQ0000042")}, {QStringLiteral("ZE_FILIAL"), QStringLiteral("01")},
            {QStringLiteral("ZE_PRODUTO"), QStringLiteral("PA0001")},   {QStringLiteral("ZE_DESCPRO"), QStringLiteral("SACO RAFIA")},
            {QStringLiteral("ZE_DTAPONT"), QStringLiteral("20180801")}, {QStringLiteral("ZE_HORAINI"), QStringLiteral("07:05")},
            {QStringLiteral("ZE_PESOLIQ"), 31.75},                      {QStringLiteral("ZE_QTDPROD"), 125.5},
            {QStringLiteral("UM"), QStringLiteral("M2")},               {QStringLiteral("ZE_FERRAM"), QStringLiteral("EXT001")},
            {QStringLiteral("ZE_REFEREN"), QStringLiteral("REF 9")},    {QStringLiteral("ZE_LOCAL"), QStringLiteral("01")},
            {QStringLiteral("ORDEM_PROD"), QStringLiteral("00020101001")},
        };
        for (const auto &[name, value] : values) {
            // Each field takes its value's type, for example double for ZE_PESOLIQ and QString for
            // ZE_ETIQUET.
            QSqlField field(name, value.metaType());
            field.setValue(value);
            view.append(field);
        }
        // Asks for two copies; the label must end in ^PQ2.
        const QStringList label = LabelReprint::laboratoryRelease(RowReader(view, QStringLiteral("VW_TORVAL_SZE010")), 2);
        const QString joined = label.join(u'\n');
        QVERIFY(joined.contains(QStringLiteral("^FDPESO (KG): 31,75")));
        QVERIFY(joined.contains(QStringLiteral("^FDQTD PROD: 125,50")));
        QVERIFY2(joined.contains(QStringLiteral("^FDUM: M2")), "the view's unit as it stands");
        QVERIFY(joined.contains(QStringLiteral("^FDDATA/HORA: ") + FourDigitDate));
        QVERIFY(joined.contains(QStringLiteral("^FDETIQUETA: ZQ0000042")));
        // Two bar codes, as on the production layout.
        QCOMPARE(label.filter(QStringLiteral("^BC")).size(), 2);
        QCOMPARE(label.mid(label.size() - 2), (QStringList{QStringLiteral("^PQ2"), QStringLiteral("^XZ")}));
    }

    void storedMoment()
    {
        // Joins a yyyyMMdd date and an HH:mm time into one local moment.
        QCOMPARE(LabelReprint::storedMoment(QStringLiteral("20180801"), QStringLiteral("07:05")),
                 QDateTime(QDate(2018, 8, 1), QTime(7, 5)));
        // A date written with dashes does not parse and gives an invalid QDateTime.
        QVERIFY(!LabelReprint::storedMoment(QStringLiteral("2018-08-01"), QStringLiteral("07:05")).isValid());
    }
};

QTEST_GUILESS_MAIN(TestLabelReprint)
#include "tst_labelreprint.moc"
