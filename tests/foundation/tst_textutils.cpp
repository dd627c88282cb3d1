#include "foundation/auditlog.h"
#include "foundation/textutils.h"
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
        QCOMPARE(Remove_Caractere(u'/', QStringLiteral("13/12/2026")), QStringLiteral("13122026"));
        QCOMPARE(Remove_Caractere(u'x', QString()), QString());
        QCOMPARE(Remove_Caractere(u'a', QStringLiteral("aaa")), QString());
    }

    void semScripts()
    {
        QTemporaryDir dir;
        QVERIFY(Sem_Scripts(dir.path()));
        QVERIFY(Sem_Scripts(dir.filePath(QStringLiteral("missing"))));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.sql")));
        QVERIFY(Sem_Scripts(dir.path()));
        QFile hidden(dir.filePath(QStringLiteral(".hidden.sql")));
        QVERIFY(hidden.open(QIODevice::WriteOnly));
        hidden.close();
        QVERIFY(!Sem_Scripts(dir.path()));
        QVERIFY(!Sem_Scripts(dir.path() + u'/'));
    }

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
        const QByteArray scrambled = Encripta(plain, PasswordKey);
        QTEST(int(scrambled.size()), "length");
        for (char c : scrambled)
            QVERIFY(QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/").contains(c));
    }

    // Worked by hand from the algorithm with the station's M = 52845 and A = 22719: each cipher
    // byte is b XOR (k >> 8), then k = ((c + k) * M + A) mod 65536 with the cipher byte c; three
    // cipher bytes c0 c1 c2 make v = c0 + c1*256 + c2*65536, written low six bits first.
    void fixedExamples_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<int>("key");
        QTest::addColumn<QByteArray>("scrambled");
        // k 0x0000: 'a' 61^00 = 61, k 0x900C; 'b' 62^90 = F2, k 0x78E5; 'c' 63^78 = 1B.
        // v 0x1BF261 = 000110 111111 001001 100001: 33 9 63 6.
        QTest::newRow("three bytes, key 0") << QByteArray("abc") << 0 << QByteArray("hJ/G");
        // k 0x6B63: '6' 36^6B = 5D, k 0xB97F; '0' 30^B9 = 89, k 0xFE27; '7' 37^FE = C9, k 0x04EF;
        // '1' 31^04 = 35, k 0x8113; '8' 38^81 = B9. v 0xC9895D: 29 37 24 50; last two bytes
        // v 0xB935: 53 36 11.
        QTest::newRow("five bytes, the password key") << QByteArray("60718") << int(PasswordKey) << QByteArray("dlYy1kL");
        // A last group of one byte: k 0x0000, 01^00 = 01; v 1: 1 0.
        QTest::newRow("one byte, key 0") << QByteArray("\x01", 1) << 0 << QByteArray("BA");
        // k 0xFFFF: 00^FF = FF, k ((FF + FFFF) * M + A) = 0x28E5; FF^28 = D7. v 0xD7FF: 63 31 13.
        // The key moves on with the cipher byte FF, not the plain 00.
        QTest::newRow("two bytes, key 65535") << QByteArray("\x00\xff", 2) << 65535 << QByteArray("/fN");
    }
    void fixedExamples()
    {
        QFETCH(QByteArray, plain);
        QFETCH(int, key);
        QFETCH(QByteArray, scrambled);
        QCOMPARE(Encripta(plain, quint16(key)), scrambled);
        QCOMPARE(Decripta(scrambled, quint16(key)), plain);
    }

    void charactersOutsideTheAlphabet()
    {
        // Characters outside the alphabet count as index 0; a lone last character gives nothing.
        QCOMPARE(Decripta(QByteArray("B"), 0), QByteArray());
        QCOMPARE(Decripta(QByteArray("h*/G"), 0), Decripta(QByteArray("hA/G"), 0));
    }

    void roundTripEveryByteValue()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        for (quint16 key : {quint16(0), PasswordKey, quint16(65535)})
            QCOMPARE(Decripta(Encripta(all, key), key), all);
    }

    void roundTripLengths()
    {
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
        QCOMPARE(Decripta(Encripta(QStringLiteral("senha çã"))), QStringLiteral("senha çã"));
        QVERIFY(Encripta(QStringLiteral("60718")) != QStringLiteral("60718"));
    }

    void logFileMonthlyWithHeader()
    {
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        QDateTime now(QDate(2026, 3, 9), QTime(7, 5, 3));
        AuditLog log(dir.path(), dialogs, [&now] { return now; });
        QCOMPARE(QFileInfo(log.currentFileName()).fileName(), QStringLiteral("ORVLog032026.log"));
        log.Grava_Log(QStringLiteral("Erro :: primeira"), true);
        log.Grava_Log(QStringLiteral("Msg  :: segunda"), false);
        now = now.addDays(1);
        log.Grava_Log(QStringLiteral("terceira"), true);
        QFile file(log.currentFileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray(".LOG\r\nORV Software\r\nArquivo de LOG - Auditoria\r\n \r\n"
                                            "09/03/2026 07:05:03 - Erro :: primeira\r\n"
                                            "                  - Msg  :: segunda\r\n"
                                            "10/03/2026 07:05:03 - terceira\r\n"));
        now = QDateTime(QDate(2026, 4, 1), QTime(0, 0, 0));
        log.Grava_Log(QStringLiteral("abril"), true);
        QFile april(dir.filePath(QStringLiteral("ORVLog042026.log")));
        QVERIFY(april.open(QIODevice::ReadOnly));
        QVERIFY(april.readAll().startsWith(".LOG\r\n"));
        QVERIFY(dialogs.shown().isEmpty());
    }

    void logFailureNamesTheFile()
    {
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        const QString folder = dir.filePath(QStringLiteral("missing/deeper"));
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
