// The reading paths fed with bytes, no port: how each model turns what one read cycle delivered
// into weights, and what it refuses.
#include "devices/scaledecoder.h"
#include "devices/scalesettings.h"

#include <QTest>

using namespace balvora;

namespace {
// STX, then "012", the six weight digits 001250, six more digits and CR; with Precisao 2, whose
// factor is 0,1, 1250 × 0,1 gives 125.
const QByteArray Frame125("\x02" "012001250000000\r");
const QByteArray Frame200("\x02" "012002000000000\r");
} // namespace

class TestScaleDecoder : public QObject
{
    Q_OBJECT

private slots:
    void p03_data();
    void p03();
    void p03LineSurvivesBetweenFeeds();
    void p03AccumulatorIsBounded();
    void z_data();
    void z();
    void zBrokenWindowIsNoReadingAndNoError();
    void reversed_data();
    void reversed();
    void libraryText_data();
    void libraryText();
    void factorTable_data();
    void factorTable();
    void weightText_data();
    void weightText();
};

void TestScaleDecoder::p03_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("precisao");
    QTest::addColumn<QList<double>>("weights");
    // Lines that ended but were no frame; P03 only counts them, it never lists them as failed.
    QTest::addColumn<int>("rejected");

    QTest::newRow("001250, Precisao 2") << Frame125 << 2 << QList<double>{125.0} << 0;
    QTest::newRow("001250, Precisao 0") << Frame125 << 0 << QList<double>{12500.0} << 0;
    QTest::newRow("001250, Precisao 5") << Frame125 << 5 << QList<double>{0.125} << 0;
    // Precisao 6 has no factor, so the one complete frame is counted as rejected instead of giving
    // a weight.
    QTest::newRow("no factor: ignored") << Frame125 << 6 << QList<double>{} << 1;
    QTest::newRow("two lines, in order") << Frame125 + Frame200 << 2 << QList<double>{125.0, 200.0} << 0;
    QTest::newRow("CR LF: the empty line changes nothing") << QByteArray("\x02" "012001250000000\r\n") << 2
                                                           << QList<double>{125.0} << 0;
    QTest::newRow("LF alone ends a line") << QByteArray("\x02" "012001250000000\n") << 2 << QList<double>{125.0} << 0;
    QTest::newRow("empty lines only") << QByteArray("\r\n\r\n") << 2 << QList<double>{} << 0;
    QTest::newRow("Z characters removed too") << QByteArray("\x02" "012001250000000\x0cx\xbb\r") << 2
                                              << QList<double>{125.0} << 0;
    // Blanks in place of leading zeros still read as the weight 001250.
    QTest::newRow("blank-padded weight") << QByteArray("\x02" "012  1250000000\r") << 2 << QList<double>{125.0} << 0;
    QTest::newRow("truncated frame") << QByteArray("\x02" "01200125000\r") << 2 << QList<double>{} << 1;
    QTest::newRow("tail of a frame: no weight from its tare") << QByteArray("250000000\r") << 2 << QList<double>{} << 1;
    QTest::newRow("over-long frame") << QByteArray("\x02" "01200125000000077777\r") << 2 << QList<double>{} << 1;
    // A byte before the STX, here 0x7F, makes the whole line no frame.
    QTest::newRow("noise before the frame") << QByteArray("\x7f\x02" "012001250000000\r") << 2 << QList<double>{} << 1;
    QTest::newRow("letters in the weight") << QByteArray("\x02" "0120012A0000000\r") << 2 << QList<double>{} << 1;
    QTest::newRow("comma in the weight") << QByteArray("\x02" "01200,125000000\r") << 2 << QList<double>{} << 1;
    QTest::newRow("binary") << QByteArray("\xde\xad\xbe\xef\x00\x01\x7f\x80\x90\xa0\xb0\xc0\xd0\xe0\xf0\r", 16) << 2
                            << QList<double>{} << 1;
    // A rejected line does not stop the lines after it in the same feed from giving weights.
    QTest::newRow("garbage then a good frame") << QByteArray("ABCDEFGHIJKLMNOP\r") + Frame125 << 2
                                               << QList<double>{125.0} << 1;
}

void TestScaleDecoder::p03()
{
    QFETCH(QByteArray, data);
    QFETCH(int, precisao);
    ScaleDecoder decoder;
    // The factor is passed as text, as precisaoFactorText writes it; the check below holds for
    // every row that P03 never fills failedLines.
    const ScaleDecoder::Cycle cycle = decoder.feedP03(data, precisaoFactorText(precisao));
    QTEST(cycle.weights, "weights");
    QTEST(cycle.rejectedLines, "rejected");
    QVERIFY(cycle.failedLines.isEmpty());
}

void TestScaleDecoder::p03LineSurvivesBetweenFeeds()
{
    ScaleDecoder decoder;
    const QString factor = precisaoFactorText(2);
    QVERIFY(decoder.feedP03("\x02" "012001", factor).weights.isEmpty());
    // A line without CR or LF is kept in pending() and is completed by the next feed on the same
    // decoder.
    QCOMPARE(decoder.pending(), QByteArray("\x02" "012001"));
    QCOMPARE(decoder.feedP03("250000000\r", factor).weights, QList<double>{125.0});
    QVERIFY(decoder.pending().isEmpty());
}

void TestScaleDecoder::p03AccumulatorIsBounded()
{
    // An indicator that never ends a line must not grow the screen's memory, and the endless line
    // is no frame even if a good frame's characters sit at its start.
    ScaleDecoder decoder;
    const QString factor = precisaoFactorText(2);
    decoder.feedP03("\x02" "012001250000000", factor);
    for (int i = 0; i < 1000; ++i)
        QVERIFY(decoder.feedP03(QByteArray(100, '7'), factor).weights.isEmpty());
    // 1000 feeds of 100 bytes add 100000 bytes, yet pending() never holds more than MaxLineLength.
    QVERIFY(decoder.pending().size() <= ScaleDecoder::MaxLineLength);
    const ScaleDecoder::Cycle end = decoder.feedP03("\r" + Frame200, factor);
    QCOMPARE(end.weights, QList<double>{200.0});
    // The CR that finally ends the endless line rejects it once; the frame that follows still
    // decodes to 200.
    QCOMPARE(end.rejectedLines, 1);
}

void TestScaleDecoder::z_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("p03z");
    QTest::addColumn<int>("precisao");
    QTest::addColumn<QList<double>>("weights");
    QTest::addColumn<int>("failed");

    // 001250 000000 with 7-bit even parity: 1, 2 arrive as 0xB1, 0xB2; 0 and 5 unchanged.
    const QByteArray zLine("\x02" "00\xb1\xb2" "50000000\r");
    QTest::newRow("parity digits, weight first") << zLine << true << 2 << QList<double>{125.0} << 0;
    // With P03_Z false the six digits from the fourth character on are taken, 250000, and 250000 ×
    // 0,1 gives 25000.
    QTest::newRow("P03_Z false splits from position 4") << zLine << false << 2 << QList<double>{25000.0} << 0;
    // Here the first six digits are status and the digits from the fourth on are 001250, so P03_Z
    // false reads 125.
    QTest::newRow("status first, P03_Z false") << QByteArray("\x02" "0\xb1\xb2" "00\xb1\xb2" "50000\r") << false << 2
                                               << QList<double>{125.0} << 0;
    // Noise bytes before the STX and inside the frame are dropped, and the remaining characters
    // still give 125.
    QTest::newRow("noise removed") << QByteArray("?\xff\x02" "00\xb1\xbb\xb2" "5000;0000\r") << true << 2
                                   << QList<double>{125.0} << 0;
    QTest::newRow("line end missing: the appended CR ends it") << QByteArray("\x02" "00\xb1\xb2" "50000000") << true
                                                              << 2 << QList<double>{125.0} << 0;
    // Three whole lines in one feed still give one weight: only one 16-character window is read
    // per cycle.
    QTest::newRow("only the 16-character window counts") << zLine + zLine + zLine << true << 2
                                                         << QList<double>{125.0} << 0;
    // Eleven characters after the STX do not fill the window, so there is neither a weight nor an
    // error.
    QTest::newRow("11 characters: no line") << QByteArray("\x02" "00\xb1\xb2" "5000000\r") << true << 2
                                            << QList<double>{} << 0;
    // Unlike P03, a Z line that cannot become a weight goes to failedLines, one entry per line.
    QTest::newRow("no factor: error per line") << zLine << true << 9 << QList<double>{} << 1;
    QTest::newRow("letters in the weight: error") << QByteArray("\x02" "0A\xb1\xb2" "50000000\r") << true << 2
                                                  << QList<double>{} << 1;
    QTest::newRow("nothing but noise") << QByteArray("??\xff\xfe") << true << 2 << QList<double>{} << 0;
    QTest::newRow("empty") << QByteArray() << true << 2 << QList<double>{} << 0;
}

void TestScaleDecoder::z()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, p03z);
    QFETCH(int, precisao);
    ScaleDecoder decoder;
    // Each feedZ here follows startPress, as within a press.
    decoder.startPress();
    int asked = 0;
    // The P03_Z callback counts its calls, so the check below can compare them with the lines
    // split.
    const ScaleDecoder::Cycle cycle = decoder.feedZ(data, precisaoFactorText(precisao), [&] {
        ++asked;
        return p03z;
    });
    QTEST(cycle.weights, "weights");
    QTEST(int(cycle.failedLines.size()), "failed");
    // P03_Z is asked for each line that is split, never cached.
    QCOMPARE(asked, int(cycle.weights.size() + cycle.failedLines.size()));
}

// That the weight of the press's last good line stands after a broken window is the reader's
// part: TestScaleReader::zBrokenWindowKeepsTheLastGoodLine.
void TestScaleDecoder::zBrokenWindowIsNoReadingAndNoError()
{
    ScaleDecoder decoder;
    const QString factor = precisaoFactorText(2);
    // P03_Z true throughout, so the weight digits are read first.
    const auto p03z = [] { return true; };
    decoder.startPress();
    QCOMPARE(decoder.feedZ("\x02" "00\xb1\xb2" "50000000\r", factor, p03z).weights, QList<double>{125.0});
    // A later cycle with a broken window re-sets the field from the digits at hand, without
    // counting them as a new reading and without an error.
    const ScaleDecoder::Cycle broken = decoder.feedZ("\x02" "00\xb1", factor, p03z);
    QVERIFY(broken.weights.isEmpty());
    QVERIFY(broken.failedLines.isEmpty());
    QCOMPARE(broken.rejectedLines, 0);
    // Nothing of the broken window is left to spoil the next good line.
    QCOMPARE(decoder.feedZ("\x02" "00\xb2" "000000000\r", factor, p03z).weights, QList<double>{200.0});
}

void TestScaleDecoder::reversed_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QList<double>>("weights");
    QTest::addColumn<int>("failed");
    QTest::newRow("=0.52100 is 125") << QByteArray("=0.52100") << QList<double>{125.0} << 0;
    // The bytes before the first '=' are skipped, and only the first frame counts: =4.52000 read
    // backwards is 00025.4=, so 25.4.
    QTest::newRow("first frame of several") << QByteArray("00=4.52000=0.52100") << QList<double>{25.4} << 0;
    // Read backwards, =12.4500 is 0054.21=, so both decimals stay: 54.21.
    QTest::newRow("two decimals kept whole") << QByteArray("=12.4500") << QList<double>{54.21} << 0;
    // Fewer than eight characters is no frame yet, so there is neither a weight nor a failure.
    QTest::newRow("frame cut short: nothing") << QByteArray("=0.521") << QList<double>{} << 0;
    QTest::newRow("no point: unparsable") << QByteArray("=0052100") << QList<double>{} << 1;
    QTest::newRow("no = : unparsable") << QByteArray("12345.78") << QList<double>{} << 1;
    QTest::newRow("letters: unparsable") << QByteArray("=0.5A100") << QList<double>{} << 1;
    QTest::newRow("binary: unparsable") << QByteArray("=\xff\x80.\x01\x7f\x90\x91") << QList<double>{} << 1;
    QTest::newRow("empty cycle") << QByteArray() << QList<double>{} << 0;
}

void TestScaleDecoder::reversed()
{
    QFETCH(QByteArray, data);
    // decodeReversed is static and takes no factor, so the frame's own point alone places the
    // decimals.
    const ScaleDecoder::Cycle cycle = ScaleDecoder::decodeReversed(data);
    QTEST(cycle.weights, "weights");
    QTEST(int(cycle.failedLines.size()), "failed");
}

void TestScaleDecoder::libraryText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<double>>("weights");
    QTest::newRow("point decimal") << QByteArray("125.0") << QList<double>{125.0};
    QTest::newRow("integer") << QByteArray("40") << QList<double>{40.0};
    QTest::newRow("empty") << QByteArray() << QList<double>{};
    QTest::newRow("garbage") << QByteArray("peso?") << QList<double>{};
    // Only a point separates decimals; a comma, a control byte, nan or inf makes the whole text
    // fail.
    QTest::newRow("comma is no decimal point here") << QByteArray("1,250.5") << QList<double>{};
    QTest::newRow("not a number") << QByteArray("nan") << QList<double>{};
    QTest::newRow("infinity") << QByteArray("inf") << QList<double>{};
    QTest::newRow("control bytes") << QByteArray("12\x01" "5") << QList<double>{};
}

void TestScaleDecoder::libraryText()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<double>, weights);
    const ScaleDecoder::Cycle cycle = ScaleDecoder::decodeLibraryText(text);
    QCOMPARE(cycle.weights, weights);
    // Each text gives either one weight or one failed line, never both.
    QCOMPARE(cycle.failedLines.size(), weights.isEmpty() ? 1 : 0);
}

void TestScaleDecoder::factorTable_data()
{
    QTest::addColumn<int>("precisao");
    QTest::addColumn<QString>("factor");
    QTest::addColumn<double>("weightOf001250");
    QTest::newRow("0") << 0 << "10" << 12500.0;
    QTest::newRow("1") << 1 << "1" << 1250.0;
    // The factor is written with a decimal comma, and 001250 × 0,1 gives 125.
    QTest::newRow("2") << 2 << "0,1" << 125.0;
    QTest::newRow("3") << 3 << "0,01" << 12.5;
    QTest::newRow("4") << 4 << "0,001" << 1.25;
    QTest::newRow("5") << 5 << "0,0001" << 0.125;
    // Precisao outside 0 to 5 has no factor: the text is empty and scaledWeight gives no value.
    QTest::newRow("6") << 6 << "" << -1.0;
    QTest::newRow("-1") << -1 << "" << -1.0;
}

void TestScaleDecoder::factorTable()
{
    QFETCH(int, precisao);
    QFETCH(double, weightOf001250);
    QTEST(precisaoFactorText(precisao), "factor");
    const auto w = scaledWeight(QStringLiteral("001250"), precisaoFactorText(precisao));
    QCOMPARE(w.has_value(), weightOf001250 >= 0);
    if (w)
        QCOMPARE(*w, weightOf001250);
}

void TestScaleDecoder::weightText_data()
{
    QTest::addColumn<double>("weight");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 125.0 << "125";
    // weightText writes a decimal comma, no thousands grouping and no trailing zeros.
    QTest::newRow("decimal comma") << 25.4 << "25,4";
    QTest::newRow("no grouping") << 12500.0 << "12500";
    QTest::newRow("four decimals") << 0.125 << "0,125";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative") << -1.5 << "-1,5";
}

void TestScaleDecoder::weightText()
{
    QFETCH(double, weight);
    QTEST(balvora::weightText(weight), "text");
}

QTEST_GUILESS_MAIN(TestScaleDecoder)
#include "tst_scaledecoder.moc"
