/*
 * Table-driven checks of the Brazilian number text: formatFloat with picture strings,
 * formatGeneral without one, and parseBrazilianNumber both reading and refusing texts. Output
 * groups thousands with '.' and marks decimals with ',', rounding half away from zero on the
 * decimal text. One test sets a United States default locale to show that neither formatting nor
 * parsing follows it.
 */
#include "foundation/brazilianformat.h"

#include <QLocale>
#include <QTest>

#include <limits>

using namespace balvora;

class TestBrazilianFormat : public QObject
{
    Q_OBJECT

private slots:
    void formatsPictures_data();
    void formatsPictures();
    void ignoresMachineLocale();
    void formatsGeneral_data();
    void formatsGeneral();
    void parsesBrazilianNumbers_data();
    void parsesBrazilianNumbers();
    void refusesOtherTexts_data();
    void refusesOtherTexts();
};

void TestBrazilianFormat::formatsPictures_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // The pictures the station uses.
    QTest::newRow("0.00 whole") << "0.00" << 12.0 << "12,00";
    QTest::newRow("0.00 no grouping") << "0.00" << 1234.5 << "1234,50";
    QTest::newRow("0.00 zero") << "0.00" << 0.0 << "0,00";
    QTest::newRow("0.00 below one") << "0.00" << 0.5 << "0,50";
    QTest::newRow("0.00 negative") << "0.00" << -1.25 << "-1,25";
    // 0.9 * 100 is computed in binary and need not be exactly 90, yet the deviation must still
    // print as 10,00.
    QTest::newRow("0.00 deviation of ratio 0.9") << "0.00" << 100 - 0.9 * 100 << "10,00";
    QTest::newRow("#,##0.00 grouping") << "#,##0.00" << 1234567.891 << "1.234.567,89";
    QTest::newRow("#,##0.00 small") << "#,##0.00" << 12.3 << "12,30";
    QTest::newRow("#,##0.00 zero") << "#,##0.00" << 0.0 << "0,00";
    QTest::newRow("#,##0.00 negative grouped") << "#,##0.00" << -1234.5 << "-1.234,50";
    QTest::newRow("#,##0.000000") << "#,##0.000000" << 1234.5 << "1.234,500000";
    // 0.1234565 rounds half up at the sixth decimal, giving 0,123457.
    QTest::newRow("#,##0.000000 rounds") << "#,##0.000000" << 0.1234565 << "0,123457";
    // The first '.' is the decimal point: "#.##0" asks for three decimals, no integer digit.
    QTest::newRow("#.##0 minimum weight") << "#.##0" << 5.0 << "5,000";
    // With no required integer digit, a zero integer part prints nothing, so the text starts with
    // the comma.
    QTest::newRow("#.##0 below one") << "#.##0" << 0.5 << ",500";
    QTest::newRow("#.##0 large") << "#.##0" << 12345.0 << "12345,000";
    // ',' after the point still asks for grouping; the decimals are required up to the last '0'.
    QTest::newRow("0.00#,## one") << "0.00#,##" << 1.0 << "1,00";
    // Optional decimals show when present, so 1234.5678 keeps all four, and the ',' still groups
    // the integer part.
    QTest::newRow("0.00#,## optional decimals") << "0.00#,##" << 1234.5678 << "1.234,5678";
    QTest::newRow("0.00#,## five decimals at most") << "0.00#,##" << 0.123456 << "0,12346";
    // Optional digits.
    QTest::newRow("#.## whole") << "#.##" << 1234.0 << "1234";
    QTest::newRow("#.## half") << "#.##" << 0.5 << ",5";
    // With only optional digits, zero prints as the empty text.
    QTest::newRow("#.## zero is empty") << "#.##" << 0.0 << "";
    QTest::newRow("0 rounds") << "0" << 2.5 << "3";
    QTest::newRow("000 pads") << "000" << 7.0 << "007";
    // Half away from zero on the decimal text.
    QTest::newRow("half up") << "0.00" << 2.675 << "2,68";
    // The double nearest 1.005 lies just below it, yet it rounds up because rounding works on the
    // decimal text.
    QTest::newRow("half up 1.005") << "0.00" << 1.005 << "1,01";
    QTest::newRow("half away negative") << "0.00" << -2.675 << "-2,68";
    QTest::newRow("just below half") << "0.00" << 2.6749 << "2,67";
    // 999.999 rounds to 1000, which gains a digit and a group separator.
    QTest::newRow("carry into new digit") << "#,##0.00" << 999.999 << "1.000,00";
    QTest::newRow("carry from below the first digit") << "0.00" << 0.005 << "0,01";
    QTest::newRow("far below the last place") << "0.00" << 0.0004 << "0,00";
    // -0.001 rounds to zero, and the sign is dropped rather than printing -0,00.
    QTest::newRow("negative rounding to zero has no sign") << "0.00" << -0.001 << "0,00";
    QTest::newRow("large value") << "0.00" << 123456789012.345 << "123456789012,35";
    // Sections and literals.
    QTest::newRow("negative section") << "#,##0.00;(#,##0.00)" << -1234.0 << "(1.234,00)";
    // The second section is empty and the third, used for zero, is the literal Zero.
    QTest::newRow("zero section") << "#,##0.00;;Zero" << 0.0 << "Zero";
    // With the negative section empty, the first section is used and a minus sign is put before
    // it.
    QTest::newRow("empty negative section uses the first") << "0.0;;zero" << -1.5 << "-1,5";
    QTest::newRow("literal prefix and suffix") << "R$ #,##0.00 kg" << 1500.0 << "R$ 1.500,00 kg";
    // Characters inside double quotes are copied as they stand, so the '#' there is not a digit.
    QTest::newRow("quoted literal") << "0.0\" (#)\"" << 2.0 << "2,0 (#)";
    // An empty picture gives 2,5, the same text formatGeneral gives for 2.5 below.
    QTest::newRow("empty picture") << "" << 2.5 << "2,5";
}

void TestBrazilianFormat::formatsPictures()
{
    QFETCH(QString, picture);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(formatFloat(picture, value), expected);
}

void TestBrazilianFormat::ignoresMachineLocale()
{
    // The default is restored before the checks, since a failing QCOMPARE returns at once and
    // would leave the United States locale set for the tests after it.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString text = formatFloat(QStringLiteral("#,##0.00"), 1234.5);
    const auto parsed = parseBrazilianNumber(QStringLiteral("1.234,5"));
    QLocale::setDefault(before);
    QCOMPARE(text, QStringLiteral("1.234,50"));
    QVERIFY(parsed);
    QCOMPARE(*parsed, 1234.5);
}

void TestBrazilianFormat::formatsGeneral_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("whole") << 4.0 << "4";
    QTest::newRow("decimal") << 2.5 << "2,5";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative") << -12.75 << "-12,75";
    QTest::newRow("small, no exponent") << 0.000001 << "0,000001";
    QTest::newRow("large, no exponent, no grouping") << 1e16 << "10000000000000000";
    // 0.1 + 0.2 is not exactly 0.3 in binary, so this shows the general format hides that
    // last-digit error.
    QTest::newRow("binary noise hidden") << 0.1 + 0.2 << "0,3";
}

void TestBrazilianFormat::formatsGeneral()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(formatGeneral(value), expected);
}

void TestBrazilianFormat::parsesBrazilianNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("whole") << "12" << 12.0;
    QTest::newRow("decimal comma") << "1,5" << 1.5;
    QTest::newRow("grouped") << "1.234,56" << 1234.56;
    QTest::newRow("two groups") << "1.234.567" << 1234567.0;
    QTest::newRow("no integer digit") << ",5" << 0.5;
    QTest::newRow("negative") << "-0,25" << -0.25;
    QTest::newRow("plus sign") << "+3" << 3.0;
    QTest::newRow("spaces") << "  7,0 " << 7.0;
    // The picture gives 98.765,432100, grouped and with six decimals, which must read back to the
    // same value.
    QTest::newRow("formatter output reads back") << formatFloat(QStringLiteral("#,##0.000000"), 98765.4321)
                                                 << 98765.4321;
}

void TestBrazilianFormat::parsesBrazilianNumbers()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    const auto value = parseBrazilianNumber(text);
    QVERIFY2(value, qPrintable(text));
    QCOMPARE(*value, expected);
}

void TestBrazilianFormat::refusesOtherTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("sign only") << "-";
    QTest::newRow("comma only") << ",";
    // Here '.' is only a group separator, so a single digit after it is refused.
    QTest::newRow("decimal point") << "1.5";
    QTest::newRow("group of two") << "1.23,4";
    // A group separator may follow at most three digits, so 1234.567 is refused though 1.234.567
    // is read.
    QTest::newRow("group after four digits") << "1234.567";
    QTest::newRow("two commas") << "1,2,3";
    QTest::newRow("letters") << "12kg";
    QTest::newRow("infinity") << "inf";
    QTest::newRow("exponent") << "1e5";
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("\u0661\u0662");
    // A comma must have digits after it, though ',5' with none before it is read.
    QTest::newRow("trailing comma") << "5,";
}

void TestBrazilianFormat::refusesOtherTexts()
{
    QFETCH(QString, text);
    QVERIFY2(!parseBrazilianNumber(text), qPrintable(text));
}

QTEST_GUILESS_MAIN(TestBrazilianFormat)
#include "tst_brazilianformat.moc"
