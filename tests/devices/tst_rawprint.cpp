/*
 * Checks rawBytes, which turns a label text into printer bytes. Ordinary characters become UTF-8,
 * and a backslash escape becomes one raw byte. The first escape that cannot be read stops the
 * conversion, leaving the bytes before it and the escape's index in the text. Imprime_Raw must
 * refuse such a text before it sends anything.
 */
#include "devices/rawprint.h"

#include <QTest>

using balvora::rawBytes;

class TestRawPrint : public QObject
{
    Q_OBJECT

private slots:
    void escapes_data();
    void escapes();
    void unreadableEscapeSendsNothing();
};

void TestRawPrint::escapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // Index in the text of the backslash that starts the first unreadable escape, or -1 when every
    // escape was read; bytes then holds only what came before that backslash.
    QTest::addColumn<int>("unreadableAt");

    QTest::newRow("plain") << "^XA^XZ" << QByteArray("^XA^XZ") << -1;
    QTest::newRow("empty") << "" << QByteArray() << -1;
    QTest::newRow("hex") << "A\\x41B" << QByteArray("AAB") << -1;
    // The X and the hex digits are read in either case: 4a gives 0x4A, 'J'.
    QTest::newRow("hex upper X, lower digits") << "A\\X4aB" << QByteArray("AJB") << -1;
    QTest::newRow("decimal") << "A\\065B" << QByteArray("AAB") << -1;
    // A decimal escape takes three digits and keeps their low 8 bits: 256 gives 0, and 999 is 3 ×
    // 256 + 231, so it gives 231, 0xE7.
    QTest::newRow("decimal low 8 bits of 256") << "\\256" << QByteArray(1, '\0') << -1;
    QTest::newRow("decimal low 8 bits of 999") << "\\999" << QByteArray("\xe7") << -1;
    QTest::newRow("control and high bytes") << "\\x00\\x01\\xFF" << QByteArray("\x00\x01\xff", 3) << -1;
    QTest::newRow("hex escapes are raw bytes, not UTF-8") << "\\xe9" << QByteArray("\xe9") << -1;
    QTest::newRow("escaped UTF-8 sequence") << "\\xC3\\xA7" << QByteArray("\xc3\xa7") << -1;
    QTest::newRow("escape at the very end") << "AB\\x41" << QByteArray("ABA") << -1;
    QTest::newRow("two escapes back to back") << "\\x5E\\088" << QByteArray("^X") << -1;

    // In "A\\xZZB" the backslash is character 1, so unreadableAt is 1 and only "A" is kept, with
    // the B after it dropped too.
    QTest::newRow("unreadable hex") << "A\\xZZB" << QByteArray("A") << 1;
    QTest::newRow("unreadable decimal") << "A\\0x1B" << QByteArray("A") << 1;
    QTest::newRow("signed decimal") << "A\\-12B" << QByteArray("A") << 1;
    QTest::newRow("space in decimal") << "A\\ 65B" << QByteArray("A") << 1;
    QTest::newRow("rest dropped after unreadable") << "A\\x4GBCD\\x41" << QByteArray("A") << 1;
    // An escape cut short by the end of the text is unreadable as well, reported at the index of
    // its backslash.
    QTest::newRow("lone backslash at end") << "AB\\" << QByteArray("AB") << 2;
    QTest::newRow("hex cut by end") << "AB\\x4" << QByteArray("AB") << 2;
    QTest::newRow("decimal cut by end") << "AB\\06" << QByteArray("AB") << 2;
    QTest::newRow("non-ASCII digit") << "A\\٠٦٥" << QByteArray("A") << 1;

    // Characters go out as UTF-8, the encoding every label declares: nothing is cut to a byte.
    QTest::newRow("accents") << "ção ÉÔ" << QByteArray("\xc3\xa7\xc3\xa3o \xc3\x89\xc3\x94") << -1;
    QTest::newRow("above U+00FF") << "5€" << QByteArray("5\xe2\x82\xac") << -1;
    QTest::newRow("outside the basic plane") << QString::fromUtf8("\xf0\x9f\x98\x80") << QByteArray("\xf0\x9f\x98\x80") << -1;
    QTest::newRow("accent then escape") << "é\\x41é" << QByteArray("\xc3\xa9" "A" "\xc3\xa9") << -1;
}

void TestRawPrint::escapes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(int, unreadableAt);
    const balvora::RawText raw = rawBytes(text);
    QCOMPARE(raw.bytes, bytes);
    // unreadableAt is a qsizetype, so the int column is widened before comparing; complete() must
    // agree with it in every row.
    QCOMPARE(raw.unreadableAt, qsizetype(unreadableAt));
    QCOMPARE(raw.complete(), unreadableAt < 0);
}

// A label cut at an unreadable escape would reach the printer as "^XA..." without "^XZ" and merge
// with the next label: nothing is sent, not even a document is begun (the printer named does not
// exist, and the error is the escape's, not the printer's).
void TestRawPrint::unreadableEscapeSendsNothing()
{
    QString error;
    QVERIFY(!balvora::Imprime_Raw(QStringLiteral("impressora-inexistente"), QStringLiteral("^XA^FDok^FS\\xZZ^FS^XZ"), &error));
    // The backslash of \xZZ sits at index 11 (after ^XA, ^FD, ok and ^FS), the same 0-based index
    // rawBytes reports.
    QVERIFY2(error.contains(QStringLiteral("\"\\xZZ\"")) && error.contains(QStringLiteral("posição 11")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("nada foi enviado")), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestRawPrint)
#include "tst_rawprint.moc"
