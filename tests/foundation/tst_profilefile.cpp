/*
 * Qt tests for ProfileFile, a reader and writer of INI-style files. Each test writes raw bytes to
 * a file in a temporary folder, opens the file with ProfileFile and checks the values read, the
 * bytes written back, or the refusal of bad input. Reads must reflect the file as it is at each
 * call, including same-size rewrites within one clock tick and rewrites that restore the old
 * modification time. generation() shows whether the file was parsed again. Writes must keep every
 * other line and the file's encoding (UTF-8, Windows-1252 or UTF-16 with its byte order mark), and
 * must not change or add any other key, as compared through everything().
 */
#include "foundation/profilefile.h"

#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace balvora;

// All tests share one temporary folder, and write() always uses the name t.ini, so each call
// replaces the file left by the one before.
class TestProfileFile : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Truncates and rewrites t.ini in place, so a ProfileFile already open on that path sees the
    // new bytes at its next read.
    QString write(const QByteArray &content)
    {
        const QString path = dir.filePath(QStringLiteral("t.ini"));
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        return path;
    }
    // Returns the raw bytes, so tests compare exact encodings and line endings, not decoded text.
    QByteArray read(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    // Every key the reader sees, "section/key" (folded) to value.
    static QMap<QString, QString> everything(const QString &path)
    {
        ProfileFile file(path);
        QMap<QString, QString> all;
        for (const QString &section : file.sections())
            for (const QString &key : file.keys(section))
                all.insert(section.toCaseFolded() + u'/' + key.toCaseFolded(), file.value(section, key).value_or("<none>"));
        return all;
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
        // With duplicate keys or sections, the first occurrence is the one read;
        // writingKeepsEveryOtherLine shows it is also the one setValue changes.
        QTest::newRow("first duplicate wins") << QByteArray("[A]\nk=1\nk=2\n") << "A" << "k" << "1";
        QTest::newRow("duplicate section: first") << QByteArray("[A]\nk=1\n[A]\nk=2\n") << "A" << "k" << "1";
        QTest::newRow("no trailing newline") << QByteArray("[A]\nk=last") << "A" << "k" << "last";
        // An unclosed header, a line without '=', a line with an empty key and a line starting
        // with ';' are all passed over, and the real key below them is still found.
        QTest::newRow("garbage lines ignored") << QByteArray("\x01\x02junk\n[A\n=x\n[A]\nnoequals\n;k=comment\nk=v\n") << "A" << "k" << "v";
        QTest::newRow("key of other section") << QByteArray("[A]\nk=1\n[B]\nj=2\n") << "B" << "k" << "<missing>";
        QTest::newRow("utf8 section") << QByteArray("[S\xc3\xa1""bado]\n00:00=1\n") << "Sábado" << "00:00" << "1";
        QTest::newRow("windows-1252 value") << QByteArray("[A]\nk=Produ\xe7\xe3o\n") << "A" << "k" << "Produção";
        // Only the first '=' splits the key from the value, so any later '=' signs stay in the
        // value.
        QTest::newRow("value with equals") << QByteArray("[A]\nc=Provider Name=SQLite;Data Source=x.db\n") << "A" << "c"
                                           << "Provider Name=SQLite;Data Source=x.db";
        // A value line of 1 MiB must not stop the reader from finding the key that follows it.
        QTest::newRow("very long line") << QByteArray("[A]\nk=") + QByteArray(1 << 20, 'x') + "\nj=2\n" << "A" << "j" << "2";
    }
    void reading()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // Uses a temporary ProfileFile for each row; value() gives an empty optional when the key
        // is absent.
        const auto value = ProfileFile(write(content)).value(section, key);
        QCOMPARE(value.value_or(QStringLiteral("<missing>")), expected);
    }

    void writingKeepsEveryOtherLine()
    {
        // Holds CRLF endings, a comment, a line with bytes that are not valid UTF-8, a second
        // spelling of k, a blank line and no final newline.
        const QByteArray original("; comment\r\n[A]\r\nk=1\r\ngarbage \xff\xfe line\r\nK=dup\r\n\r\n[B]\r\nj=2");
        const QString path = write(original);
        ProfileFile file(path);
        // Section "a" matches "[A]", and key "K" matches the first line "k=1", which is rewritten;
        // the later "K=dup" line stays as it was.
        QVERIFY(file.setValue(QStringLiteral("a"), QStringLiteral("K"), QStringLiteral("changed")));
        // A new key is placed after the section's last key line, before the blank line that
        // separates [A] from [B].
        QVERIFY(file.setValue(QStringLiteral("A"), QStringLiteral("new"), QStringLiteral("n")));
        // A missing section is appended at the end: the last line first gets its CRLF, then a
        // blank line comes before "[C]".
        QVERIFY(file.setValue(QStringLiteral("C"), QStringLiteral("x"), QStringLiteral("Terça")));
        // The file's one non-ASCII line is Windows-1252, so the new text is written in it too.
        QCOMPARE(read(path), QByteArray("; comment\r\n[A]\r\nk=changed\r\ngarbage \xff\xfe line\r\nK=dup\r\nnew=n\r\n\r\n"
                                        "[B]\r\nj=2\r\n\r\n[C]\r\nx=Ter\xe7" "a\r\n"));
        // Reading back through the same object decodes the Windows-1252 text to the value that was
        // written.
        QCOMPARE(file.value(QStringLiteral("C"), QStringLiteral("x")).value(), QStringLiteral("Terça"));
    }

    void missingFileReadsNothingAndIsCreatedOnWrite()
    {
        ProfileFile file(dir.filePath(QStringLiteral("fresh.ini")));
        // A missing file gives an empty optional, not a failure.
        QVERIFY(!file.value(QStringLiteral("A"), QStringLiteral("k")));
        QVERIFY(file.setValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v")));
        QCOMPARE(file.value(QStringLiteral("A"), QStringLiteral("k")).value(), QStringLiteral("v"));
    }

    void everyReadSeesTheFileAsItIsNow()
    {
        const QString path = write("[A]\nk=1\n");
        ProfileFile file(path);
        QCOMPARE(file.value(QStringLiteral("A"), QStringLiteral("k")).value(), QStringLiteral("1"));
        // The file is rewritten in place, and the open ProfileFile must pick up the change at the
        // next value() call.
        write("[A]\nk=2\n");
        QCOMPARE(file.value(QStringLiteral("A"), QStringLiteral("k")).value(), QStringLiteral("2"));
    }

    void aChangeCountsAtTheNextRead()
    {
        // Rewritten in place (same inode), same size, as fast as it goes: several rewrites share
        // one tick of the file system's clock, so only the content can tell them apart.
        const QString path = write("[A]\nk=0\n");
        ProfileFile file(path);
        for (int i = 1; i <= 30; ++i) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.write(QStringLiteral("[A]\nk=%1\n").arg(i % 10).toUtf8());
            f.close();
            // i % 10 keeps the value to one digit, so every rewrite has the same size and only the
            // content differs.
            QCOMPARE(file.value(QStringLiteral("A"), QStringLiteral("k")).value(), QString::number(i % 10));
        }
    }

    void sameSizeRewriteWithTheOldTimeIsSeen()
    {
        // An old file (its time well before it was read) rewritten with the same size and given
        // back its old modification time, as a copy tool that keeps times would.
        const QString path = write("[A]\nk=1\n");
        // Setting the time an hour back puts the modification time well before the first read.
        const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
        auto setTime = [&] {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
        };
        setTime();
        ProfileFile file(path);
        QCOMPARE(file.value(QStringLiteral("A"), QStringLiteral("k")).value(), QStringLiteral("1"));
        // Taken after the first read, so a later change of value shows that the file was parsed
        // again.
        const quint64 generation = file.generation();
        QCOMPARE(file.generation(), generation);   // nothing changed: nothing parsed
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.write("[A]\nk=2\n");
        f.close();
        // The rewrite gets the old time back, so neither size nor time shows the change.
        setTime();
        QCOMPARE(file.value(QStringLiteral("A"), QStringLiteral("k")).value(), QStringLiteral("2"));
        // Both the new value and the changed generation show that the file was read again.
        QVERIFY(file.generation() != generation);
    }

    void utf16IsReadAndWrittenBack_data()
    {
        QTest::addColumn<bool>("littleEndian");
        QTest::newRow("UTF-16LE, as Notepad saves \"Unicode\"") << true;
        QTest::newRow("UTF-16BE") << false;
    }
    void utf16IsReadAndWrittenBack()
    {
        QFETCH(bool, littleEndian);
        // Stateless encoders add no byte order mark, so the test puts it in front of the encoded
        // text itself.
        const auto encoding = littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
        const QByteArray bom = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        QStringEncoder encoder(encoding, QStringConverter::Flag::Stateless);
        const QString original = QStringLiteral("[MAQUINA]\r\nDESC=Produção\r\n[Terça]\r\n08:00=1\r\n");
        const QString path = write(bom + QByteArray(encoder.encode(original)));
        ProfileFile file(path);
        QCOMPARE(file.value(QStringLiteral("MAQUINA"), QStringLiteral("DESC")).value(), QStringLiteral("Produção"));
        QCOMPARE(file.value(QStringLiteral("Terça"), QStringLiteral("08:00")).value(), QStringLiteral("1"));

        // Takes a list of (section, key) pairs and a list of values in the same order: ID_MAQUINA
        // gets "ZQ", and 09:00 in the new section gets "0".
        QVERIFY(file.setValues({{QStringLiteral("MAQUINA"), QStringLiteral("ID_MAQUINA")}, {QStringLiteral("Sábado"), QStringLiteral("09:00")}},
                               {QStringLiteral("ZQ"), QStringLiteral("0")}));
        const QByteArray bytes = read(path);
        // The byte order mark is kept, and the rest must decode without error in the same UTF-16
        // byte order.
        QVERIFY(bytes.startsWith(bom));
        QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(bytes.mid(2));
        QVERIFY(!decoder.hasError());
        // The new key follows DESC inside [MAQUINA]; [Sábado] is appended after a blank line, with
        // CRLF throughout.
        QCOMPARE(text, QStringLiteral("[MAQUINA]\r\nDESC=Produção\r\nID_MAQUINA=ZQ\r\n[Terça]\r\n08:00=1\r\n\r\n[Sábado]\r\n09:00=0\r\n"));
    }

    void writesNeverMixEncodings_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("UTF-8 file stays UTF-8") << QByteArray("[A]\r\nd=Produ\xc3\xa7\xc3\xa3o\r\n") << "Terça"
                                                << QByteArray("[A]\r\nd=Produ\xc3\xa7\xc3\xa3o\r\nk=Ter\xc3\xa7" "a\r\n");
        QTest::newRow("Windows-1252 file stays Windows-1252") << QByteArray("[A]\r\nd=Produ\xe7\xe3o\r\n") << "Terça"
                                                              << QByteArray("[A]\r\nd=Produ\xe7\xe3o\r\nk=Ter\xe7" "a\r\n");
        // A character that Windows-1252 cannot hold turns the whole file into UTF-8, so the
        // existing d= line is re-encoded too.
        QTest::newRow("Windows-1252 file, a character it cannot hold: all UTF-8")
            << QByteArray("[A]\r\nd=Produ\xe7\xe3o\r\n") << "Ter\u00e7a \u2192 \u4e2d"
            << QByteArray("[A]\r\nd=Produ\xc3\xa7\xc3\xa3o\r\nk=Ter\xc3\xa7" "a \xe2\x86\x92 \xe4\xb8\xad\r\n");
        // In a file that mixes both encodings, the UTF-8 line is rewritten in Windows-1252 to
        // match d=, since every character fits.
        QTest::newRow("mixed file: made one encoding") << QByteArray("[A]\r\nd=Produ\xe7\xe3o\r\ne=Ter\xc3\xa7" "a\r\n") << "x"
                                                        << QByteArray("[A]\r\nd=Produ\xe7\xe3o\r\ne=Ter\xe7" "a\r\nk=x\r\n");
        QTest::newRow("UTF-8 byte order mark kept") << QByteArray("\xEF\xBB\xBF[A]\r\n") << "ç"
                                                    << QByteArray("\xEF\xBB\xBF[A]\r\nk=\xc3\xa7\r\n");
    }
    void writesNeverMixEncodings()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, value);
        QFETCH(QByteArray, expected);
        const QString path = write(content);
        ProfileFile file(path);
        // A snapshot taken before the write; afterwards the only difference allowed is a/k holding
        // the new value.
        const QMap<QString, QString> before = everything(path);
        QVERIFY2(file.setValue(QStringLiteral("A"), QStringLiteral("k"), value), qPrintable(file.errorString()));
        QCOMPARE(read(path), expected);
        QMap<QString, QString> after = everything(path);
        QCOMPARE(after.take(QStringLiteral("a/k")), value);
        // Without a/k, the map must equal the snapshot, so re-encoding changed and lost no other
        // key.
        QCOMPARE(after, before);
    }

    void writingNeverChangesOrInventsAnotherKey_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // NUL bytes must not lead setValue to touch or create any key other than the one it was
        // given.
        QTest::newRow("NUL bytes in lines") << QByteArrayLiteral("[A]\r\nk\0=1\r\nj=\0\0\r\n\0[B]\r\nk=2\r\n") << "A" << "k" << "novo";
        QTest::newRow("NUL byte before a key") << QByteArrayLiteral("[A]\r\n\0k=1\r\n") << "A" << "k" << "2";
        QTest::newRow("Windows-1252 key, UTF-8 value") << QByteArray("[A]\r\nTer\xe7" "a=1\r\n") << "A" << "Terça" << "Produção";
        QTest::newRow("UTF-8 key, Windows-1252 value") << QByteArray("[A]\r\nTer\xc3\xa7" "a=Produ\xe7\xe3o\r\n") << "A"
                                                       << "Terça" << "São";
        QTest::newRow("Windows-1252 bytes that look like UTF-8") << QByteArray("[A]\r\nx=\xc3\xa7\r\ny=\xe7\r\n") << "A"
                                                                << "z" << "é";
        // A bare CR in the middle of a line; however the reader splits it, the only change allowed
        // is to A/j.
        QTest::newRow("carriage return inside a line") << QByteArray("[A]\r\nk=1\rj=2\r\n") << "A" << "j" << "3";
        QTest::newRow("section header with a NUL") << QByteArrayLiteral("[A\0]\r\nk=1\r\n[A]\r\nk=2\r\n") << "A" << "k" << "4";
    }
    void writingNeverChangesOrInventsAnotherKey()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QString path = write(content);
        const QMap<QString, QString> before = everything(path);
        ProfileFile file(path);
        QVERIFY2(file.setValue(section, key, value), qPrintable(file.errorString()));
        QMap<QString, QString> after = everything(path);
        QCOMPARE(after.take(section.toCaseFolded() + u'/' + key.toCaseFolded()), value);
        QMap<QString, QString> expected = before;
        // The expected map is the old one without the written key, whether or not that key existed
        // before.
        expected.remove(section.toCaseFolded() + u'/' + key.toCaseFolded());
        QCOMPARE(after, expected);
    }

    void lineBreaksAndBadNamesAreRefused_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Each row would add a line or make a name ambiguous; setValue must refuse it, set an
        // error message and leave the file byte for byte as it was.
        QTest::newRow("CR LF in a value") << "A" << "k" << "1\r\nextra=2";
        QTest::newRow("LF in a value") << "A" << "k" << "1\nextra=2";
        QTest::newRow("CR in a value") << "A" << "k" << "1\rextra=2";
        QTest::newRow("NUL in a value") << "A" << "k" << QStringLiteral("1") + QChar(u'\0') + QStringLiteral("2");
        QTest::newRow("equals in a key") << "A" << "k=x" << "1";
        QTest::newRow("key like a section") << "A" << "[B]" << "1";
        QTest::newRow("bracket in a section") << "A]x" << "k" << "1";
        QTest::newRow("empty key") << "A" << "" << "1";
    }
    void lineBreaksAndBadNamesAreRefused()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QByteArray original("[A]\r\nk=0\r\n");
        const QString path = write(original);
        ProfileFile file(path);
        QVERIFY(!file.setValue(section, key, value));
        QVERIFY(!file.errorString().isEmpty());
        // Comparing with the original bytes shows that nothing was written before the refusal.
        QCOMPARE(read(path), original);
    }

    void unwritablePathFailsCleanly()
    {
        // A path under a regular file can never be created, even by root (for whom a read-only
        // folder is no obstacle).
        const QString blocker = write("[A]\nk=1\n");
        ProfileFile file(blocker + QStringLiteral("/sub.ini"));
        QVERIFY(!file.setValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v")));
        // The error message names the file that could not be written.
        QVERIFY(file.errorString().contains(QStringLiteral("sub.ini")));
        // The file standing in the way keeps its content.
        QCOMPARE(read(blocker), QByteArray("[A]\nk=1\n"));
    }
};

QTEST_GUILESS_MAIN(TestProfileFile)
#include "tst_profilefile.moc"
