/*
 * Checks the ZPL label splitter by feeding each row's pieces in order to one splitter, joining the
 * labels every feed returns, and comparing that list and the bytes left pending with the row. The
 * rows cover labels spread over pieces, noise before and between labels, lower-case commands, an
 * unended label and a hex-escaped caret inside field data.
 */
#include "devices/zpllabelsplitter.h"

#include <QTest>

using balvora::ZplLabelSplitter;

class TestZplLabelSplitter : public QObject
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
};

void TestZplLabelSplitter::split_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QList<QByteArray>>("labels");
    QTest::addColumn<QByteArray>("pending");

    const QByteArray label = "^XA\r\n^CI28\r\n^FDA\xc3\xa7\xc3\xa3o^FS\r\n^XZ";
    QTest::newRow("one label") << QList<QByteArray>{label} << QList<QByteArray>{label} << QByteArray();
    QTest::newRow("two labels in one piece, CR LF between")
        << QList<QByteArray>{label + "\r\n" + label} << QList<QByteArray>{label, label} << QByteArray();
    // Every byte of ^XA and ^XZ arrives in its own piece, so the splitter must hold a partial
    // marker across feeds.
    QTest::newRow("split at every place of the markers")
        << QList<QByteArray>{"^", "X", "A\r\n^FDx^FS\r\n^", "X", "Z"}
        << QList<QByteArray>{"^XA\r\n^FDx^FS\r\n^XZ"} << QByteArray();
    // The explicit length keeps the leading zero byte, which would otherwise end the literal.
    QTest::newRow("noise before and between")
        << QList<QByteArray>{QByteArray("\x00\xff noise", 7) + label + "junk" + label}
        << QList<QByteArray>{label, label} << QByteArray();
    QTest::newRow("lower case commands") << QList<QByteArray>{"^xa^FDx^FS^xz"}
                                         << QList<QByteArray>{"^xa^FDx^FS^xz"} << QByteArray();
    QTest::newRow("label not yet ended") << QList<QByteArray>{label, "^XA^FDhalf"}
                                         << QList<QByteArray>{label} << QByteArray("^XA^FDhalf");
    // The trailing caret stays pending because it could begin ^XA in the next piece; the letters
    // before it are dropped.
    QTest::newRow("only noise") << QList<QByteArray>{"abc", "def^"} << QList<QByteArray>{} << QByteArray("^");
    // The XZ inside the data has no caret before it, so it must not end the label.
    QTest::newRow("escaped caret inside data stays") << QList<QByteArray>{"^XA^FH^FDa_5EXZb^FS^XZ"}
                                                     << QList<QByteArray>{"^XA^FH^FDa_5EXZb^FS^XZ"} << QByteArray();
}

void TestZplLabelSplitter::split()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QList<QByteArray>, labels);
    QFETCH(QByteArray, pending);
    ZplLabelSplitter splitter;
    QList<QByteArray> got;
    for (const QByteArray &piece : pieces)
        got += splitter.feed(piece);
    QCOMPARE(got, labels);
    QCOMPARE(splitter.pending(), pending);
}

QTEST_GUILESS_MAIN(TestZplLabelSplitter)
#include "tst_zpllabelsplitter.moc"
