/*
 * Qt Test cases for the text helpers and the audit log: character removal, the check that a folder
 * holds no .sql scripts, the Encripta/Decripta pair (output length and alphabet, exact bit layout,
 * round trips across byte values, keys and lengths) and AuditLog's monthly files. AuditLog is
 * given a temporary folder, a ScriptedDialogs that records the messages it is asked to show, and a
 * clock lambda over a local QDateTime. That lets a test move time and see which file and which
 * line prefix each write gets.
 */
#include "shell/auditlog.h"
#include "shell/textutils.h"
#include "support/scripteddialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace balvora;
using balvora::test::ScriptedDialogs;

class TestTextUtils : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void removeCaractere()
    {
        // Every occurrence is removed, not just the first; an empty input stays empty, and an
        // input made only of that character becomes empty.
        QCOMPARE(Remove_Caractere(u'/', QStringLiteral("13/12/2026")), QStringLiteral("13122026"));
        QCOMPARE(Remove_Caractere(u'x', QString()), QString());
        QCOMPARE(Remove_Caractere(u'a', QStringLiteral("aaa")), QString());
    }

    void semScripts()
    {
        QTemporaryDir dir;
        // An empty folder and a folder that does not exist both count as having no scripts.
        QVERIFY(Sem_Scripts(dir.path()));
        QVERIFY(Sem_Scripts(dir.filePath(QStringLiteral("missing"))));
        // A directory whose name ends in .sql is not counted as a script.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.sql")));
        QVERIFY(Sem_Scripts(dir.path()));
        // A hidden file ending in .sql does count, and a trailing slash on the folder path gives
        // the same answer.
        QFile hidden(dir.filePath(QStringLiteral(".hidden.sql")));
        QVERIFY(hidden.open(QIODevice::WriteOnly));
        hidden.close();
        QVERIFY(!Sem_Scripts(dir.path()));
        QVERIFY(!Sem_Scripts(dir.path() + u'/'));
    }

    // The lengths fit each byte adding 8 bits to a stream written six bits per character with no
    // padding. One byte is 8 bits, so 2 characters; four bytes are 32 bits, so ceil(32/6) = 6
    // characters.
    void scrambledLengths_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<int>("length");
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("one byte") << QByteArray("a") << 2;
        QTest::newRow("two bytes") << QByteArray("ab") << 3;
        QTest::newRow("three bytes") << QByteArray("abc") << 4;
        QTest::newRow("four bytes") << QByteArray("abcd") << 6;
    }
    void scrambledLengths()
    {
        QFETCH(QByteArray, plain);
        // Every output character must come from the 64-character alphabet checked below, so no
        // padding character may appear.
        const QByteArray scrambled = Encripta(plain, PasswordKey);
        QTEST(int(scrambled.size()), "length");
        for (char c : scrambled)
            QVERIFY(QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/").contains(c));
    }

    // Pins the exact encoded form for key 0, so a change to the bit order shows up even when round
    // trips still pass.
    void bitLayoutIsTheStationsOwn()
    {
        // Key 0 leaves the first byte as it is: 0x01 gives v = 1, low six bits first.
        QCOMPARE(Encripta(QByteArray("\x01", 1), 0), QByteArray("BA"));
        QCOMPARE(Decripta(QByteArray("BA"), 0), QByteArray("\x01", 1));
        // Characters outside the alphabet count as index 0; a lone last character gives nothing.
        QCOMPARE(Decripta(QByteArray("B"), 0), QByteArray());
    }

    void roundTripEveryByteValue()
    {
        // All 256 byte values, including zero and values above 127, must come back under the
        // smallest, the default and the largest 16-bit key.
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        for (quint16 key : {quint16(0), PasswordKey, quint16(65535)})
            QCOMPARE(Decripta(Encripta(all, key), key), all);
    }

    void roundTripLengths()
    {
        // The formula spreads varied byte values over 65535 bytes. Every prefix length up to 1024
        // walks the 6-bit grouping through all its remainders, and the later lengths test sizes
        // around 4096 and up to 65535.
        QByteArray text;
        for (int i = 0; i < 65535; ++i)
            text.append(char((i * 131 + 7) & 0xFF));
        for (int n = 0; n <= 1024; ++n)
            QCOMPARE(Decripta(Encripta(text.left(n), PasswordKey), PasswordKey), text.left(n));
        for (int n : {4095, 4096, 4097, 65533, 65534, 65535})
            QCOMPARE(Decripta(Encripta(text.left(n), PasswordKey), PasswordKey), text.left(n));
    }

    void textForms()
    {
        // The QString overloads with the default key bring non-ASCII text back intact, and the
        // encoded form differs from the plain text.
        QCOMPARE(Decripta(Encripta(QStringLiteral("senha çã"))), QStringLiteral("senha çã"));
        QVERIFY(Encripta(QStringLiteral("60718")) != QStringLiteral("60718"));
    }

    void logFileMonthlyWithHeader()
    {
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        QDateTime now(QDate(2026, 3, 9), QTime(7, 5, 3));
        // The lambda captures now by reference, so each later assignment to now changes the time
        // the log sees on its next write.
        AuditLog log(dir.path(), dialogs, [&now] { return now; });
        // The file name takes the clock's month and four-digit year, so March 2026 gives
        // ORVLog032026.log.
        QCOMPARE(QFileInfo(log.currentFileName()).fileName(), QStringLiteral("ORVLog032026.log"));
        // The second argument decides whether the line starts with date and time; false writes
        // blanks in their place, as the expected text below shows.
        log.Grava_Log(QStringLiteral("Erro :: primeira"), true);
        log.Grava_Log(QStringLiteral("Msg  :: segunda"), false);
        // A new day in the same month appends to the same file, and the header appears only once,
        // at the top.
        now = now.addDays(1);
        log.Grava_Log(QStringLiteral("terceira"), true);
        QFile file(log.currentFileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray(".LOG\r\nORV Software\r\nArquivo de LOG - Auditoria\r\n \r\n"
                                            "09/03/2026 07:05:03 - Erro :: primeira\r\n"
                                            "                  - Msg  :: segunda\r\n"
                                            "10/03/2026 07:05:03 - terceira\r\n"));
        // Moving to April switches to a new file, which gets its own header.
        now = QDateTime(QDate(2026, 4, 1), QTime(0, 0, 0));
        log.Grava_Log(QStringLiteral("abril"), true);
        QFile april(dir.filePath(QStringLiteral("ORVLog042026.log")));
        QVERIFY(april.open(QIODevice::ReadOnly));
        QVERIFY(april.readAll().startsWith(".LOG\r\n"));
        // Successful writes raise no dialog.
        QVERIFY(dialogs.shown().isEmpty());
    }

    void logFailureNamesTheFile()
    {
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        const QString folder = dir.filePath(QStringLiteral("missing/deeper"));
        // The folder does not exist two levels deep, so the write fails. The log then shows one
        // error dialog that names the full file path.
        AuditLog log(folder, dialogs);
        log.Grava_Log(QStringLiteral("x"), true);
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.shown()[0].caption, QStringLiteral("Atenção"));
        QCOMPARE(dialogs.shown()[0].icon, SystemIcon::Error);
        QCOMPARE(dialogs.shown()[0].text, QStringLiteral("Erro ao tentar gravar registro de LOG no arquivo: \r") + log.currentFileName());
    }
};

QTEST_GUILESS_MAIN(TestTextUtils)
#include "tst_textutils.moc"
