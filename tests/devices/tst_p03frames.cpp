/*
 * Table-driven checks of the P03 frame helpers, run against both P03_Unit and P03_Unit_Z wherever
 * both offer a helper, so the rows pin down where the two units agree and where they differ. A
 * frame is cleaned by Limpa_Frame and split by Separa_Frame into three status words (as bit
 * strings), a weight and a tare. The status words are then decoded by Status_A, Status_B and
 * Status_C. Corrige_Paridade exists only on the Z unit. Each _data slot builds rows that its
 * matching slot fetches by column name.
 */
#include "devices/p03frames.h"

#include <QTest>

using namespace balvora;

class TestP03Frames : public QObject
{
    Q_OBJECT

private slots:
    void intToBin_data();
    void intToBin();
    void limpaFrame_data();
    void limpaFrame();
    void separaFrame_data();
    void separaFrame();
    void statusA_data();
    void statusA();
    void statusBC();
    void corrigeParidade_data();
    void corrigeParidade();
};

void TestP03Frames::intToBin_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("top");
    QTest::addColumn<QString>("bits");
    // The result has top+1 characters, most significant first: 0x41 with top 7 gives "01000001",
    // and 0x0A with top 3 gives "1010".
    QTest::newRow("A") << 0x41 << 7 << "01000001";
    QTest::newRow("digit 0") << 0x30 << 7 << "00110000";
    QTest::newRow("high byte") << 0xFF << 7 << "11111111";
    // 0x141 yields the same string as 0x41, since only bits top..0 are rendered.
    QTest::newRow("only the low 8 bits") << 0x141 << 7 << "01000001";
    QTest::newRow("top bit 3") << 0x0A << 3 << "1010";
    QTest::newRow("top bit 0") << 1 << 0 << "1";
}

void TestP03Frames::intToBin()
{
    QFETCH(int, code);
    QFETCH(int, top);
    QFETCH(QString, bits);
    QCOMPARE(P03_Unit::IntToBin(code, top), bits);
    // Both units must render identically.
    QCOMPARE(P03_Unit_Z::IntToBin(code, top), bits);
}

void TestP03Frames::limpaFrame_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("standard");
    QTest::addColumn<QByteArray>("z");
    QTest::newRow("standard frame") << QByteArray("\x02" "012001250000000\r") << QByteArray("012001250000000")
                                    << QByteArray("012001250000000");
    // The explicit length 9 keeps the embedded NUL; without it QByteArray would stop at the first
    // zero byte. Both units keep only the letters.
    QTest::newRow("standard set") << QByteArray("a\x00" "b\x02\x0a\x0d\x11`c", 9) << QByteArray("abc") << QByteArray("abc");
    // Here the Z unit strips bytes that the standard unit keeps.
    QTest::newRow("Z set only") << QByteArray("1\x0c" "2x3\xbb" "4") << QByteArray("1\x0c" "2x3\xbb" "4")
                                << QByteArray("1234");
    // Bytes neither unit strips survive in their original order.
    QTest::newRow("others kept in order") << QByteArray("\xb1?;X") << QByteArray("\xb1?;X") << QByteArray("\xb1?;X");
    QTest::newRow("empty") << QByteArray() << QByteArray() << QByteArray();
}

void TestP03Frames::limpaFrame()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, standard);
    QFETCH(QByteArray, z);
    QCOMPARE(P03_Unit::Limpa_Frame(line), standard);
    QCOMPARE(P03_Unit_Z::Limpa_Frame(line), z);
}

void TestP03Frames::separaFrame_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("unit");   // 0 standard, 1 Z with P03_Z false, 2 Z with P03_Z true
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("c");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("tare");

    const QByteArray frame("012001250000000");
    // In the 15 characters, characters 0, 1 and 2 become the status words ('0' is 0x30, giving
    // "00110000"), characters 3 to 8 give the weight "001250", and characters 9 to 14 give the
    // tare "000000".
    QTest::newRow("standard frame") << frame << 0 << "00110000" << "00110001" << "00110010" << "001250" << "000000";
    QTest::newRow("Z, P03_Z false splits as standard") << frame << 1 << "00110000" << "00110001" << "00110010"
                                                       << "001250" << "000000";
    // With P03_Z true a 12-character line still yields three status words and a weight of six
    // characters, but a tare of only three.
    QTest::newRow("Z, P03_Z true, 12 characters") << QByteArray("001250000000") << 2 << "00110000" << "00110000"
                                                  << "00110001" << "001250" << "000";
    // Short lines give truncated fields instead of failing: 7 characters leave weight "0012" and
    // no tare, and 2 characters leave status C empty.
    QTest::newRow("short: 7 characters") << QByteArray("0120012") << 0 << "00110000" << "00110001" << "00110010"
                                         << "0012" << "";
    QTest::newRow("short: 2 characters") << QByteArray("01") << 0 << "00110000" << "00110001" << "" << "" << "";
    QTest::newRow("empty line") << QByteArray() << 0 << "" << "" << "" << "" << "";
    QTest::newRow("empty line, Z") << QByteArray() << 2 << "" << "" << "" << "" << "";
    // Characters beyond the 15th are ignored.
    QTest::newRow("over-long: fields keep their width") << QByteArray("012001250000000999") << 0 << "00110000"
                                                        << "00110001" << "00110010" << "001250" << "000000";
    // Bytes above 0x7F still give full eight-bit strings.
    QTest::newRow("high byte status") << QByteArray("\xff\x80\x01") << 0 << "11111111" << "10000000" << "00000001"
                                      << "" << "";
}

void TestP03Frames::separaFrame()
{
    QFETCH(QByteArray, line);
    QFETCH(int, unit);
    // The second argument to the Z unit is true only for rows with unit 2.
    const P03Fields f = unit == 0 ? P03_Unit::Separa_Frame(line) : P03_Unit_Z::Separa_Frame(line, unit == 2);
    QTEST(f.statusA, "a");
    QTEST(f.statusB, "b");
    QTEST(f.statusC, "c");
    QTEST(f.weight, "weight");
    QTEST(f.tare, "tare");
}

void TestP03Frames::statusA_data()
{
    QTest::addColumn<QString>("bits");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<QString>("increment");
    QTest::addColumn<QString>("factor");
    // The rows fit bit 7 as the flag, bits 4 and 3 as the increment ("01" gives 1, "10" gives 2,
    // "11" gives 5, "00" gives none), and bits 2 to 0 as the factor code. The leftmost character
    // is bit 7.
    QTest::newRow("character 0") << "00110000" << false << "2" << "";
    QTest::newRow("increment 1, factor 10") << "10001001" << true << "1" << "10";
    QTest::newRow("increment 5, factor 1") << "00011010" << false << "5" << "1";
    QTest::newRow("factor 0,1") << "00000011" << false << "" << "0,1";
    QTest::newRow("factor 0,01") << "00000100" << false << "" << "0,01";
    QTest::newRow("factor 0,001") << "00000101" << false << "" << "0,001";
    QTest::newRow("factor 0,0001") << "00000110" << false << "" << "0,0001";
    QTest::newRow("factor code 111 unset") << "00000111" << false << "" << "";
    // An empty string must decode to all-empty fields without reading past its end.
    QTest::newRow("empty bit string") << "" << false << "" << "";
}

void TestP03Frames::statusA()
{
    QFETCH(QString, bits);
    const P03StatusA a = P03_Unit::Status_A(bits);
    QTEST(a.flag, "flag");
    QTEST(a.increment, "increment");
    QTEST(a.factor, "factor");
    const P03StatusA z = P03_Unit_Z::Status_A(bits);
    // Only the factor is compared for the Z unit; its flag and increment are not checked.
    QCOMPARE(z.factor, a.factor);
}

void TestP03Frames::statusBC()
{
    // Bits 7, 6, 3, 2, 1, 0 of word B; bits 5 and 4 are not read.
    const P03StatusB b = P03_Unit::Status_B(QStringLiteral("10110101"));
    // "10110101" sets bits 7, 2 and 0 among those read, hence true, false, false, true, false,
    // true.
    QCOMPARE((QList<bool>{b.bit7, b.bit6, b.bit3, b.bit2, b.bit1, b.bit0}),
             (QList<bool>{true, false, false, true, false, true}));
    const P03StatusB none = P03_Unit::Status_B(QStringLiteral("00110000"));
    QVERIFY(!none.bit7 && !none.bit6 && !none.bit3 && !none.bit2 && !none.bit1 && !none.bit0);
    // Word C: bits 2, 3 and 0 (characters 6, 5 and 8).
    const P03StatusC c = P03_Unit_Z::Status_C(QStringLiteral("11110101"));
    QCOMPARE((QList<bool>{c.bit2, c.bit3, c.bit0}), (QList<bool>{true, false, true}));
    // An empty word decodes to all false.
    const P03StatusC empty = P03_Unit::Status_C(QString());
    QVERIFY(!empty.bit2 && !empty.bit3 && !empty.bit0);
}

void TestP03Frames::corrigeParidade_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<QByteArray>("repaired");
    // Digits with the high bit set lose it, so "\xb1\xb2\x33\xb4" becomes "1234".
    QTest::newRow("high-bit digits") << QByteArray("\xb1\xb2\x33\xb4") << QByteArray("1234");
    // 0xB0 is dropped outright rather than turned into '0'.
    QTest::newRow("0xB0 is noise") << QByteArray("\xb0\x31") << QByteArray("1");
    QTest::newRow("every noise byte") << QByteArray("?\xbb\xc3\xc2\xb0\xe2\xa2\x84\xf5\x82\xf0\xbc\xf2\xfe\x1b\x93\xff" "pf;7")
                                      << QByteArray("7");
    // Every occurrence of a noise byte is removed, not just the first.
    QTest::newRow("all occurrences") << QByteArray("??1?2??") << QByteArray("12");
    // Control bytes and ordinary letters pass through unchanged.
    QTest::newRow("others untouched") << QByteArray("\x02" "A\xb9\r") << QByteArray("\x02" "A9\r");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestP03Frames::corrigeParidade()
{
    QFETCH(QByteArray, received);
    QTEST(P03_Unit_Z::Corrige_Paridade(received), "repaired");
}

QTEST_GUILESS_MAIN(TestP03Frames)
#include "tst_p03frames.moc"
