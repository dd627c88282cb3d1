/*
 * Tests ProfileFile, an INI-style reader and writer, by putting raw bytes into a file and checking
 * what value() returns and what setValue() leaves on disk. Each case uses t.ini inside a
 * QTemporaryDir owned by the test object. The reading cases are table-driven, and an absent key
 * appears as the marker "<missing>" because value() returns an optional. The writing cases compare
 * exact bytes afterwards, so lines that were not touched, including comments and undecodable ones,
 * must survive unchanged.
 */
#include "shell/profilefile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace balvora;

class TestProfileFile : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Every call truncates and rewrites the same t.ini, so a later call replaces an earlier one's
    // content; everyReadSeesTheFileAsItIsNow depends on this.
    QString write(const QByteArray &content)
    {
        const QString path = dir.filePath(QStringLiteral("t.ini"));
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        return path;
    }
    QByteArray read(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

private Q_SLOTS:
    void reading_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");   // "<missing>" when absent
        QTest::newRow("plain") << QByteArray("[A]\r\nk=v\r\n") << "A" << "k" << "v";
        QTest::newRow("case-insensitive names") << QByteArray("[Maquina]\nFilial=01\n") << "MAQUINA" << "FILIAL" << "01";
        QTest::newRow("spaces trimmed") << QByteArray("[A]\n  k  =  v w  \n") << "A" << "k" << "v w";
        QTest::newRow("empty value is present") << QByteArray("[A]\nk=\n") << "A" << "k" << "";
        QTest::newRow("first duplicate wins") << QByteArray("[A]\nk=1\nk=2\n") << "A" << "k" << "1";
        QTest::newRow("duplicate section: first") << QByteArray("[A]\nk=1\n[A]\nk=2\n") << "A" << "k" << "1";
        QTest::newRow("no trailing newline") << QByteArray("[A]\nk=last") << "A" << "k" << "last";
        // Control bytes, an unclosed "[A", a line starting with "=", a line with no "=" and a ";"
        // line all fail to yield key k of section A, so only the final k=v under the real [A]
        // counts.
        QTest::newRow("garbage lines ignored") << QByteArray("\x01\x02junk\n[A\n=x\n[A]\nnoequals\n;k=comment\nk=v\n") << "A" << "k" << "v";
        QTest::newRow("key of other section") << QByteArray("[A]\nk=1\n[B]\nj=2\n") << "B" << "k" << "<missing>";
        QTest::newRow("utf8 section") << QByteArray("[S\xc3\xa1""bado]\n00:00=1\n") << "Sábado" << "00:00" << "1";
        // The bytes \xe7\xe3 are not valid UTF-8, yet they are expected to read as "Produção", so
        // such bytes are taken as Windows-1252.
        QTest::newRow("windows-1252 value") << QByteArray("[A]\nk=Produ\xe7\xe3o\n") << "A" << "k" << "Produção";
        // Only the first "=" separates the key from the value; the rest stays in the value.
        QTest::newRow("value with equals") << QByteArray("[A]\nc=Provider Name=SQLite;Data Source=x.db\n") << "A" << "c"
                                           << "Provider Name=SQLite;Data Source=x.db";
        // A value of 1 << 20 = 1048576 bytes comes before j, to check that the next line is still
        // found after it.
        QTest::newRow("very long line") << QByteArray("[A]\nk=") + QByteArray(1 << 20, 'x') + "\nj=2\n" << "A" << "j" << "2";
    }
    void reading()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const auto value = ProfileFile(write(content)).value(section, key);
        // value_or turns only an absent key into the marker, so a present empty value still
        // compares as "".
        QCOMPARE(value.value_or(QStringLiteral("<missing>")), expected);
    }

    void writingKeepsEveryOtherLine()
    {
        const QByteArray original("; comment\r\n[A]\r\nk=1\r\ngarbage \xff\xfe line\r\nK=dup\r\n\r\n[B]\r\nj=2");
        const QString path = write(original);
        ProfileFile file(path);
        // "a" and "K" match [A] and its first key k=1 without regard to case, so only that line
        // changes and K=dup is left as it is.
        QVERIFY(file.setValue(QStringLiteral("a"), QStringLiteral("K"), QStringLiteral("changed")));
        // A new key goes after the section's last line, before the blank line that separates it
        // from [B].
        QVERIFY(file.setValue(QStringLiteral("A"), QStringLiteral("new"), QStringLiteral("n")));
        // A new section is added at the end after a blank line, the last line gains its CRLF, and
        // the value is written as UTF-8 (\xc3\xa7).
        QVERIFY(file.setValue(QStringLiteral("C"), QStringLiteral("x"), QStringLiteral("Terça")));
        QCOMPARE(read(path), QByteArray("; comment\r\n[A]\r\nk=changed\r\ngarbage \xff\xfe line\r\nK=dup\r\nnew=n\r\n\r\n"
                                        "[B]\r\nj=2\r\n\r\n[C]\r\nx=Ter\xc3\xa7" "a\r\n"));
        QCOMPARE(file.value(QStringLiteral("C"), QStringLiteral("x")).value(), QStringLiteral("Terça"));
    }

    void missingFileReadsNothingAndIsCreatedOnWrite()
    {
        ProfileFile file(dir.filePath(QStringLiteral("fresh.ini")));
        // A file that does not exist reads as absent, not as an error.
        QVERIFY(!file.value(QStringLiteral("A"), QStringLiteral("k")));
        QVERIFY(file.setValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v")));
        QCOMPARE(file.value(QStringLiteral("A"), QStringLiteral("k")).value(), QStringLiteral("v"));
    }

    void everyReadSeesTheFileAsItIsNow()
    {
        const QString path = write("[A]\nk=1\n");
        ProfileFile file(path);
        QCOMPARE(file.value(QStringLiteral("A"), QStringLiteral("k")).value(), QStringLiteral("1"));
        // The second read must see the rewritten file, so value() cannot answer from a cached
        // copy.
        write("[A]\nk=2\n");
        QCOMPARE(file.value(QStringLiteral("A"), QStringLiteral("k")).value(), QStringLiteral("2"));
    }

    void unwritablePathFailsCleanly()
    {
        // A path under a regular file can never be created, even by root (for whom a read-only
        // folder is no obstacle).
        const QString blocker = write("[A]\nk=1\n");
        ProfileFile file(blocker + QStringLiteral("/sub.ini"));
        QVERIFY(!file.setValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v")));
        // The error text names the path that could not be written.
        QVERIFY(file.errorString().contains(QStringLiteral("sub.ini")));
        // The failed write leaves the regular file that blocks the path unchanged.
        QCOMPARE(read(blocker), QByteArray("[A]\nk=1\n"));
    }
};

QTEST_GUILESS_MAIN(TestProfileFile)
#include "tst_profilefile.moc"
