/*
 * Checks the ZPL command lines that ZplLabel builds. Inicia_Etiqueta opens a label with ^XA and an
 * encoding line. While a label is open, Texto_ZPL, Caixa_ZPL and Barras_ZPL each add one field
 * that runs from ^FO to ^FS. Finaliza_Etiqueta adds the quantity and ^XZ, returns the lines, and
 * closes and empties the label. labelText joins a list into one string.
 */
#include "devices/zpllabel.h"

#include <QTest>

#include <functional>

using balvora::ZplLabel;
using Build = std::function<void(ZplLabel &)>;
// Registering the std::function type lets each data row carry the calls that build its fields.
Q_DECLARE_METATYPE(Build)

class TestZplLabel : public QObject
{
    Q_OBJECT

private slots:
    void fieldLines_data();
    void fieldLines();
    void wholeLabel();
    void copies_data();
    void copies();
    void nothingOutsideALabel();
    void startingAgainEmptiesTheList();
    void labelTextJoinsWithCrLf();
};

void TestZplLabel::fieldLines_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<QStringList>("lines");

    // The fourth and fifth arguments come out swapped: 30 and 40 give ^A0,N,40,30, and the
    // orientation also feeds ^FW.
    QTest::newRow("text") << Build([](ZplLabel &l) { l.Texto_ZPL(10, 20, "PRODUTO", 30, 40, "0", "N", false); })
                          << QStringList{"^FO10,20", "^FWN", "^A0,N,40,30", "^FDPRODUTO", "^FS"};
    // A true last argument adds ^FR before the data line.
    QTest::newRow("text reversed") << Build([](ZplLabel &l) { l.Texto_ZPL(0, 0, "X", 1, 2, "A", "R", true); })
                                   << QStringList{"^FO0,0", "^FWR", "^AA,R,2,1", "^FR", "^FDX", "^FS"};
    QTest::newRow("text accented") << Build([](ZplLabel &l) {
        l.Texto_ZPL(5, 6, "Ação ÇÃÉÔ não é só", 20, 25, "0", "N", false);
    }) << QStringList{"^FO5,6", "^FWN", "^A0,N,25,20", "^FDAção ÇÃÉÔ não é só", "^FS"};
    QTest::newRow("text empty") << Build([](ZplLabel &l) { l.Texto_ZPL(1, 2, "", 3, 4, "0", "B", false); })
                                << QStringList{"^FO1,2", "^FWB", "^A0,B,4,3", "^FD", "^FS"};
    // Caixa_ZPL(5,6,700,"B",3,2,400) gives ^GB700,400,3,B,2: the third and last arguments lead,
    // followed by the fifth, fourth and sixth.
    QTest::newRow("box") << Build([](ZplLabel &l) { l.Caixa_ZPL(5, 6, 700, "B", 3, 2, 400); })
                         << QStringList{"^FO5,6", "^GB700,400,3,B,2", "^FS"};
    // The last two arguments, 4 and 3, come out reversed as ^BY3,4,0; type C selects ^BC with the
    // orientation, height and interpretation flag.
    QTest::newRow("code 128") << Build([](ZplLabel &l) {
        l.Barras_ZPL(50, 60, 100, "R", false, "N", "ZQ0000001", "C", 4, 3);
    }) << QStringList{"^FO50,60", "^BY3,4,0", "^BCR,100,N,N,N,N", "^FDZQ0000001", "^FS"};
    QTest::newRow("code 128 reversed, interpreted") << Build([](ZplLabel &l) {
        l.Barras_ZPL(1, 2, 80, "N", true, "Y", "123", "C", 2, 2);
    }) << QStringList{"^FO1,2", "^BY2,2,0", "^BCN,80,Y,N,N,N", "^FR", "^FD123", "^FS"};
    // Type X writes ^BX with the height and no ^BY line, so the last two arguments do not appear.
    QTest::newRow("data matrix") << Build([](ZplLabel &l) {
        l.Barras_ZPL(7, 8, 10, "N", false, "N", "ABC", "X", 3, 2);
    }) << QStringList{"^FO7,8", "^BXN,10,200,,,,", "^FDABC", "^FS"};
    // Type letters are case-sensitive: any letter other than C or X leaves only the position and
    // the data, plus ^FR when reversed.
    QTest::newRow("lower-case type draws no bar code") << Build([](ZplLabel &l) {
        l.Barras_ZPL(7, 8, 10, "N", false, "N", "ABC", "c", 3, 2);
    }) << QStringList{"^FO7,8", "^FDABC", "^FS"};
    QTest::newRow("unknown type, reversed") << Build([](ZplLabel &l) {
        l.Barras_ZPL(7, 8, 10, "N", true, "N", "ABC", "Q", 3, 2);
    }) << QStringList{"^FO7,8", "^FR", "^FDABC", "^FS"};

    // Data that could end the field, start a command or, on the spooler path, be read as an
    // escape goes out hex-escaped under ^FH and prints as written.
    QTest::newRow("text with ZPL prefixes") << Build([](ZplLabel &l) {
        // ^ becomes _5E and ~ becomes _7E; once ^FH is on, the underscore is itself the escape
        // sign, so the literal _ also becomes _5F.
        l.Texto_ZPL(1, 1, "A^XZ~JR_b", 9, 9, "0", "N", false);
    }) << QStringList{"^FO1,1", "^FWN", "^A0,N,9,9", "^FH", "^FDA_5EXZ_7EJR_5Fb", "^FS"};
    QTest::newRow("text with backslash") << Build([](ZplLabel &l) {
        l.Texto_ZPL(1, 1, "C\\ALÇA 10\\20", 9, 9, "0", "N", false);
    }) << QStringList{"^FO1,1", "^FWN", "^A0,N,9,9", "^FH", "^FDC_5CALÇA 10_5C20", "^FS"};
    QTest::newRow("text with line break") << Build([](ZplLabel &l) {
        l.Texto_ZPL(1, 1, "A\r\nB", 9, 9, "0", "N", false);
    }) << QStringList{"^FO1,1", "^FWN", "^A0,N,9,9", "^FH", "^FDA_0D_0AB", "^FS"};
    // With no character that needs escaping, no ^FH is written, so an underscore stays as it is.
    QTest::newRow("underscore alone stays") << Build([](ZplLabel &l) {
        l.Texto_ZPL(1, 1, "A_B", 9, 9, "0", "N", false);
    }) << QStringList{"^FO1,1", "^FWN", "^A0,N,9,9", "^FDA_B", "^FS"};
    QTest::newRow("bar code data with caret") << Build([](ZplLabel &l) {
        l.Barras_ZPL(1, 2, 80, "N", false, "N", "1^2", "C", 2, 2);
    }) << QStringList{"^FO1,2", "^BY2,2,0", "^BCN,80,N,N,N,N", "^FH", "^FD1_5E2", "^FS"};
}

void TestZplLabel::fieldLines()
{
    QFETCH(Build, build);
    QFETCH(QStringList, lines);
    ZplLabel label;
    label.Inicia_Etiqueta();
    build(label);
    // Every open label starts with ^XA and the encoding line, which wholeLabel shows to be ^CI28.
    const QStringList header{"^XA", ZplLabel::Utf8Encoding};
    QCOMPARE(label.lines(), header + lines);
}

void TestZplLabel::wholeLabel()
{
    ZplLabel label;
    label.Inicia_Etiqueta();
    QVERIFY(label.isOpen());
    label.Caixa_ZPL(10, 10, 780, "B", 3, 0, 580);
    label.Texto_ZPL(30, 40, "Saco Válvula", 30, 30, "0", "N", false);
    label.Barras_ZPL(30, 400, 100, "N", false, "N", "ZQ0000042", "C", 3, 2);
    const QStringList lines = label.Finaliza_Etiqueta(1);
    QCOMPARE(lines, (QStringList{"^XA", "^CI28",
                                 "^FO10,10", "^GB780,580,3,B,0", "^FS",
                                 "^FO30,40", "^FWN", "^A0,N,30,30", "^FDSaco Válvula", "^FS",
                                 "^FO30,400", "^BY2,3,0", "^BCN,100,N,N,N,N", "^FDZQ0000042", "^FS",
                                 "^PQ1", "^XZ"}));
    QVERIFY(!label.isOpen());
    QVERIFY(label.lines().isEmpty());
}

void TestZplLabel::copies_data()
{
    QTest::addColumn<int>("copies");
    QTest::addColumn<QStringList>("tail");
    QTest::newRow("one") << 1 << QStringList{"^PQ1", "^XZ"};
    QTest::newRow("three") << 3 << QStringList{"^PQ3", "^XZ"};
    // Zero or negative copies drop the ^PQ line and leave only ^XZ.
    QTest::newRow("zero") << 0 << QStringList{"^XZ"};
    QTest::newRow("negative") << -2 << QStringList{"^XZ"};
}

void TestZplLabel::copies()
{
    QFETCH(int, copies);
    QFETCH(QStringList, tail);
    ZplLabel label;
    label.Inicia_Etiqueta();
    QCOMPARE(label.Finaliza_Etiqueta(copies), QStringList({"^XA", ZplLabel::Utf8Encoding}) + tail);
}

void TestZplLabel::nothingOutsideALabel()
{
    ZplLabel label;
    // Before Inicia_Etiqueta every field call is ignored, and Finaliza_Etiqueta returns an empty
    // list.
    label.Texto_ZPL(1, 2, "antes", 3, 4, "0", "N", false);
    label.Caixa_ZPL(1, 2, 3, "B", 1, 0, 4);
    label.Barras_ZPL(1, 2, 3, "N", false, "N", "1", "C", 2, 2);
    QVERIFY(label.lines().isEmpty());
    QVERIFY(label.Finaliza_Etiqueta(1).isEmpty());

    label.Inicia_Etiqueta();
    // Finishing closes the label again, so later fields are dropped until the next
    // Inicia_Etiqueta.
    label.Finaliza_Etiqueta(0);
    label.Texto_ZPL(1, 2, "depois", 3, 4, "0", "N", false);
    QVERIFY(label.lines().isEmpty());
    QVERIFY(label.Finaliza_Etiqueta(2).isEmpty());
}

void TestZplLabel::startingAgainEmptiesTheList()
{
    ZplLabel label;
    label.Inicia_Etiqueta();
    label.Texto_ZPL(1, 2, "abandonada", 3, 4, "0", "N", false);
    // A second Inicia_Etiqueta discards the unfinished fields and restarts from the header alone.
    label.Inicia_Etiqueta();
    QCOMPARE(label.lines(), (QStringList{"^XA", ZplLabel::Utf8Encoding}));
}

void TestZplLabel::labelTextJoinsWithCrLf()
{
    QCOMPARE(ZplLabel::labelText({"^XA", "^CI28", "^XZ"}), QStringLiteral("^XA\r\n^CI28\r\n^XZ"));
    // An empty list gives an empty string, with no trailing CR LF.
    QCOMPARE(ZplLabel::labelText({}), QString());
}

QTEST_GUILESS_MAIN(TestZplLabel)
#include "tst_zpllabel.moc"
