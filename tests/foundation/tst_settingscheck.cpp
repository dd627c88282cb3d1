// The rules beside the defaults, as SettingsCheck applies them where a value is used: every key
// that decides a weight, a check, a label, a printer or the station's identity, with its bad forms.
#include "foundation/auditlog.h"
#include "foundation/settingscheck.h"
#include "foundation/stationconfig.h"
#include "support/teststation.h"

#include <QFile>
#include <QTest>

using namespace balvora;

namespace {

// One configuration key, with sample values that SettingsCheck must refuse and values it must
// accept.
struct KeyForms
{
    const char *section;
    const char *key;
    QStringList bad;
    QStringList good;
};

// Integers refuse empty text, non-digits, negatives, decimals, hex, and values at or above the int
// maximum; each key's list adds its own limits.
const QStringList BadInteger{"", "abc", "nan", "-1", "2147483647", "99999999999", "1,0", "1.0", "0x1"};
// Numbers take only a decimal comma: a point, an exponent, a thousands separator, nan and inf are
// refused, while "4,5" and ",5" are accepted for Peso_Minimo.
const QStringList BadNumber{"", "abc", "nan", "inf", "-inf", "-1", "1e3", "1.5", "1.000,5", "99999999999"};
// The good lists show that truth values accept only "0" and "1".
const QStringList BadTruth{"", "nao", "sim", "2", "-1", "nan", "1,0"};
// Codes refuse empty text, three characters, symbols, spaces and non-ASCII letters; one or two
// letters or digits pass.
const QStringList BadCode{"", "ZQX", "Z-", "Z Q", "Ç1"};

QList<KeyForms> keys()
{
    return {
        {"BANCO_DADOS", "Conexao_Remota", BadTruth, {"0", "1"}},
        {"BALANCA", "PortName", {"", "   "}, {"COM3", "/dev/ttyUSB0"}},
        {"BALANCA", "Peso_Minimo", BadNumber + QStringList{"100000"}, {"0", "5", "4,5", ",5", "99999"}},
        {"BALANCA", "Num_Leitura", BadInteger + QStringList{"51"}, {"0", "3", "50"}},
        {"BALANCA", "Precisao", BadInteger + QStringList{"6", "2,0"}, {"0", "5"}},
        {"BALANCA", "Tipo_Pesagem", BadInteger + QStringList{"2"}, {"0", "1"}},
        {"BALANCA", "Impressao_Digital", BadInteger + QStringList{"2"}, {"0", "1"}},
        {"BALANCA", "Modelo_Balanca", BadInteger + QStringList{"4"}, {"0", "3"}},
        {"BALANCA", "P03_Z", BadTruth, {"0", "1"}},
        {"IMPRESSAO", "Tipo_Conexao", BadInteger + QStringList{"3", "7"}, {"0", "1", "2"}},
        {"IMPRESSAO", "PortName", {"", "   "}, {"COM1"}},
        {"IMPRESSAO", "Qtd_Etiquetas", BadInteger + QStringList{"100"}, {"0", "1", "99"}},
        {"IMPRESSAO", "Qtd_Etiquetas_Perdas", BadInteger + QStringList{"100"}, {"0", "1", "99"}},
        {"IMPRESSAO", "Nome_Impressora", {"", "   "}, {"Zebra ZT230"}},
        {"MAQUINA", "FILIAL", BadCode, {"01", "1"}},
        {"MAQUINA", "ID_MAQUINA", BadCode, {"ZQ", "Z1", "A"}},
        {"MAQUINA", "DESVIO_PADRAO", BadNumber + QStringList{"100,5"}, {"0", "1", "2,5", "100"}},
        {"MAQUINA", "TARA", BadInteger + QStringList{"5"}, {"0", "4"}},
        {"MAQUINA", "LIM_QTD_APONT", BadNumber, {"1", "1000", "0,5"}},
        {"DESATIVA_TARA", "DESATIVA_TARA_APONTAMENTO", BadTruth, {"0", "1"}},
        {"MAQUINA_TARA_OUTRO", "TUBETE", BadTruth, {"0", "1"}},
    };
}

} // namespace

class TestSettingsCheck : public QObject
{
    Q_OBJECT

    using Station = balvora::test::TestStation;

private Q_SLOTS:
    void everyKeyWithItsForms_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("valid");
        // Each bad form becomes a row that expects a refusal and each good form a row that expects
        // acceptance, named after section, key and value.
        for (const KeyForms &k : keys()) {
            for (const QString &v : k.bad)
                QTest::addRow("%s %s \"%s\"", k.section, k.key, qPrintable(v)) << k.section << k.key << v << false;
            for (const QString &v : k.good)
                QTest::addRow("%s %s \"%s\" is valid", k.section, k.key, qPrintable(v)) << k.section << k.key << v << true;
        }
    }
    void everyKeyWithItsForms()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, valid);
        Station s;
        QVERIFY(s.config.writeString(section, key, value));
        SettingsCheck check(s.config);
        // Even a plain text() read applies the key's rule, so a numeric key holding a bad value is
        // refused here.
        check.text(section, key, QStringLiteral("fallback"));
        QCOMPARE(check.ok(), valid);
        if (valid)
            return;
        const ConfigRefusal &r = *check.refusal();
        QCOMPARE(r.section, section);
        QCOMPARE(r.key, key);
        QCOMPARE(r.value, value.trimmed());   // the reader trims what surrounds a value
        const QString message = r.message();
        // The message must name the section, the key, the configuration file's path and the
        // trimmed value in quotes.
        for (const QString &word : {section, key, s.path(), u'"' + value.trimmed() + u'"'})
            QVERIFY2(message.contains(word), qPrintable(message));
        // Written to the station's log at once, whether or not an action then shows it.
        QVERIFY(s.dialogs.shown().isEmpty());
        QFile log(s.log.currentFileName());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("[%1] %2 = ").arg(section, key)));
    }

    void typedReadsGiveTheValueOrTheRefusal()
    {
        Station s;
        QVERIFY(s.config.writeString("BALANCA", "Peso_Minimo", "4,5"));
        QVERIFY(s.config.writeString("BALANCA", "Precisao", "abc"));
        SettingsCheck check(s.config);
        QCOMPARE(check.number("BALANCA", "Peso_Minimo", 10), 4.5);
        // Num_Leitura was not written, yet 3 comes back rather than the fallback 10: the default
        // the station's file holds.
        QCOMPARE(check.integer("BALANCA", "Num_Leitura", 10), 3);
        QVERIFY(check.ok());
        // Precisao "abc" is the first refusal.
        check.integer("BALANCA", "Precisao", 0);
        QVERIFY(!check.ok());
        QVERIFY(s.config.writeString("MAQUINA", "TARA", "9"));
        // TARA "9" is also refused (5 is already bad), but the refusal kept is still the first
        // one.
        check.integer("MAQUINA", "TARA", 0);
        QCOMPARE(check.refusal()->key, QStringLiteral("Precisao"));   // the first one stays
    }

    void missingKeyKeepsTheFallback()
    {
        // The file cannot be written: the keys stay missing.
        balvora::test::UnwritableStation s;
        SettingsCheck check(s.config);
        // A missing key is not a refusal: the fallback comes back and ok() stays true.
        QCOMPARE(check.number("BALANCA", "Peso_Minimo", 10), 10.0);
        QCOMPARE(check.integer("BALANCA", "Num_Leitura", 10), 10);
        QVERIFY(check.ok());
    }

    void secretsAreNeverShown()
    {
        ConfigRefusal r{"BANCO_DADOS", "ConnectString_Remoto", "Password=s3cret", "/x/BalvoraConfig.ini",
                        StationConfig::rule("BANCO_DADOS", "ConnectString_Remoto")};
        // The rule for this key marks it secret, so its value is kept out of the message.
        QVERIFY(!r.message().contains("s3cret"));
        // The section and key are given in lower case here, so rule lookup ignores case.
        QVERIFY(StationConfig::rule("usu_senha", "senha_config").secret);
    }

    void longOrControlValuesAreShownShort()
    {
        ConfigRefusal r{"BALANCA", "Precisao", QString(5000, u'9') + u'\r', "/x/BalvoraConfig.ini",
                        StationConfig::rule("BALANCA", "Precisao")};
        // A 5000-character value is cut so that the whole message stays under 400 characters.
        QVERIFY(r.message().size() < 400);
        ConfigRefusal c{"BALANCA", "Precisao", QStringLiteral("1\r2"), "/x", StationConfig::rule("BALANCA", "Precisao")};
        // Control characters are shown as \x escapes, a CR as \x0d.
        QVERIFY2(c.message().contains(QStringLiteral("\"1\\x0d2\"")), qPrintable(c.message()));
    }
};

QTEST_GUILESS_MAIN(TestSettingsCheck)
#include "tst_settingscheck.moc"
