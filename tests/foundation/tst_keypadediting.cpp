/*
 * Table-driven Qt tests for KeypadEditing. press_data lists a starting field (text, kind, fresh
 * flag, maximum length), a string of keys and the text expected at the end. press replays those
 * keys one at a time through KeypadEditing::press and carries each returned text into the next
 * press. Between presses it clears fresh only after an accepted key, so the rule that the first
 * key replaces the field is tested the way a keypad sees it. datesAndTimes checks the date and
 * time parsing and formatting helpers, and commaOfferedOnlyForDecimals checks which kinds offer
 * the comma key.
 */
#include "foundation/keypadediting.h"

#include <QTest>

using namespace balvora;
using Kind = KeypadEditing::Kind;

// Registers Kind as a metatype so it can serve as a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(KeypadEditing::Kind)

class TestKeypadEditing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void press_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("fresh");
        QTest::addColumn<int>("maxLength");
        // In the key strings, press() turns '<' into KeypadEditing::Erase, so a row such as "<4"
        // means erase, then type 4.
        QTest::addColumn<QString>("keys");   // ',' comma, '<' erase
        QTest::addColumn<QString>("result");

        // The first key after the keypad opens replaces what the field held.
        QTest::newRow("first digit replaces") << "1" << Kind::Count << true << 32767 << "5" << "5";
        QTest::newRow("first digit replaces a weight") << "118,5" << Kind::Decimal << true << 32767 << "3" << "3";
        QTest::newRow("then digits append") << "1" << Kind::Count << true << 32767 << "25" << "25";
        QTest::newRow("not fresh appends") << "2" << Kind::Count << false << 32767 << "5" << "25";
        // "0" then "5" is 5: no leading zero in a number.
        QTest::newRow("zero then digit") << "0" << Kind::Count << false << 32767 << "5" << "5";
        // On the fresh field "7", the '0' replaces the text with "0" and fresh is cleared; the '5'
        // then replaces the lone zero, giving "5".
        QTest::newRow("zero typed then digit") << "7" << Kind::Count << true << 32767 << "05" << "5";
        QTest::newRow("zero then comma") << "" << Kind::Decimal << true << 32767 << "0,5" << "0,5";
        // A code keeps every digit as typed.
        QTest::newRow("code keeps leading zero") << "" << Kind::Code << true << 5 << "0123" << "0123";
        // The comma only where decimals are taken, and once.
        QTest::newRow("comma refused in a count") << "2" << Kind::Count << false << 32767 << ",5" << "25";
        QTest::newRow("comma refused in a code") << "2" << Kind::Code << false << 32767 << "," << "2";
        QTest::newRow("comma in a weight") << "32" << Kind::Decimal << false << 32767 << ",5" << "32,5";
        // On a fresh decimal field the comma replaces "9" with "0,", and the 7 and 5 append,
        // giving "0,75".
        QTest::newRow("comma first gives zero comma") << "9" << Kind::Decimal << true << 32767 << ",75" << "0,75";
        // The second comma is refused, leaving "3,2", and the 1 after it still appends, so a
        // refused key does not block later digits.
        QTest::newRow("second comma refused") << "3,2" << Kind::Decimal << false << 32767 << ",1" << "3,21";
        QTest::newRow("six decimals at most") << "1,123456" << Kind::Decimal << false << 32767 << "7" << "1,123456";
        QTest::newRow("nine integer digits at most") << "123456789" << Kind::Count << false << 32767 << "1" << "123456789";
        // Erase takes the last digit, also as the first key.
        QTest::newRow("erase last digit") << "125" << Kind::Count << false << 32767 << "<" << "12";
        // On a fresh field, erase removes the last digit ("125" becomes "12") instead of clearing
        // the text; because the erase was accepted, the 4 then appends.
        QTest::newRow("erase first keeps the rest") << "125" << Kind::Count << true << 32767 << "<4" << "124";
        QTest::newRow("erase comma") << "3," << Kind::Decimal << false << 32767 << "<" << "3";
        QTest::newRow("erase on empty") << "" << Kind::Count << false << 32767 << "<<" << "";
        // The field's own length holds.
        QTest::newRow("TRB at five digits") << "1234" << Kind::Code << false << 5 << "56" << "12345";
        // Dates and times take their separators as the digits come, and no more digits than fit.
        QTest::newRow("date day and month") << "" << Kind::Date << true << 10 << "0503" << "05/03";
        QTest::newRow("date whole") << "13/12/2026" << Kind::Date << true << 10 << "05032026" << "05/03/2026";
        QTest::newRow("date full refuses a ninth digit") << "05/03/2026" << Kind::Date << false << 10 << "7" << "05/03/2026";
        // Erasing the "2" of "05/03/2" also drops the slash left at the end, giving "05/03".
        QTest::newRow("date erase drops the slash") << "05/03/2" << Kind::Date << false << 10 << "<" << "05/03";
        QTest::newRow("date comma refused") << "05" << Kind::Date << false << 10 << "," << "05";
        QTest::newRow("time whole") << "16:20" << Kind::Time << true << 5 << "0745" << "07:45";
        QTest::newRow("time full refuses a fifth digit") << "07:45" << Kind::Time << false << 5 << "1" << "07:45";
        // The two erases take away the minute digits, and the 3 then starts the minutes again
        // behind the colon, giving "07:3".
        QTest::newRow("time erase as the first key") << "07:45" << Kind::Time << true << 5 << "<<3" << "07:3";
    }
    void datesAndTimes()
    {
        QCOMPARE(KeypadEditing::dateOf("05/03/2026"), QDate(2026, 3, 5));
        QCOMPARE(KeypadEditing::dateText(QDate(2026, 3, 5)), QStringLiteral("05/03/2026"));
        // 31 February is not a real date, and a two-digit year is refused, so dateOf gives an
        // invalid QDate for both.
        QVERIFY(!KeypadEditing::dateOf("31/02/2026").isValid());
        QVERIFY(!KeypadEditing::dateOf("05/03/26").isValid());
        QCOMPARE(KeypadEditing::timeOf("07:45"), QTime(7, 45));
        // timeText drops the seconds and does not round, so 07:45:59 is shown as "07:45".
        QCOMPARE(KeypadEditing::timeText(QTime(7, 45, 59)), QStringLiteral("07:45"));
        QVERIFY(!KeypadEditing::timeOf("24:00").isValid());
        QVERIFY(!KeypadEditing::timeOf("07:4").isValid());
    }
    void press()
    {
        QFETCH(QString, text);
        QFETCH(Kind, kind);
        QFETCH(bool, fresh);
        QFETCH(int, maxLength);
        QFETCH(QString, keys);
        KeypadEditing::Field field{text, kind, fresh, maxLength};
        for (const QChar key : keys) {
            // Only '<' is mapped, to the Erase key; every other character is pressed as written.
            const QChar pressed = key == u'<' ? KeypadEditing::Erase : key;
            const KeypadEditing::Result result = KeypadEditing::press(field, pressed);
            // fresh stays true after a refused key, so the next key may still replace the text.
            if (result.accepted)
                field.fresh = false;
            // The returned text is taken even when the key was refused; the rows expect it to
            // equal the old text in that case.
            field.text = result.text;
        }
        QTEST(field.text, "result");
    }

    void commaOfferedOnlyForDecimals()
    {
        QVERIFY(KeypadEditing::offersComma(Kind::Decimal));
        QVERIFY(!KeypadEditing::offersComma(Kind::Count));
        QVERIFY(!KeypadEditing::offersComma(Kind::Code));
    }
};

QTEST_GUILESS_MAIN(TestKeypadEditing)
#include "tst_keypadediting.moc"
