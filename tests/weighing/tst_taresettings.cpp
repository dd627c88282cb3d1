/*
 * Tests how TareSettings::read turns a station's configuration into tare settings. The cases cover
 * the defaults for a new file, the values of a filled file, and how applyTo copies those values
 * into TareInputs. They also cover how the screen picks which tare switch is read, and how a bad
 * value is refused with its section, key and raw text. Each test builds its own TestStation and
 * writes keys through its config before reading. Some tests also check that no dialog was shown.
 */
#include "weighing/taresettings.h"
#include "foundation/auditlog.h"
#include "foundation/stationconfig.h"
#include "support/scripteddialogs.h"
#include "support/teststation.h"

#include <QTemporaryDir>
#include <QTest>

using namespace balvora;
using balvora::test::ScriptedDialogs;

class TestTareSettings : public QObject
{
    Q_OBJECT

    using Station = balvora::test::TestStation;

private slots:
    // A fresh TestStation has none of the keys, so every field comes from the defaults of read:
    // scheme 0, a deviation of 1.0, tare enabled and no Outro item.
    void newFileGivesTheDefaults()
    {
        Station s;
        const TareSettings t = TareSettings::read(s.config);
        QCOMPARE(t.tara, 0);
        QCOMPARE(t.desvioPadrao, 1.0);
        QCOMPARE(t.tareDisabled, false);
        QVERIFY(!t.outro.caixa && !t.outro.tubete && !t.outro.pallet && !t.outro.paleteira);
        QVERIFY(s.dialogs.shown().isEmpty());
    }

    void readsTheStationsValues()
    {
        Station s;
        QVERIFY(s.config.writeInteger(QStringLiteral("MAQUINA"), QStringLiteral("TARA"), 4));
        // The deviation is written with a decimal comma, "2,5", and read as 2.5. The refusal rows
        // below show that "1.5", written with a point, is rejected.
        QVERIFY(s.config.writeString(QStringLiteral("MAQUINA"), QStringLiteral("DESVIO_PADRAO"), QStringLiteral("2,5")));
        QVERIFY(s.config.writeBool(QStringLiteral("DESATIVA_TARA"), QStringLiteral("DESATIVA_TARA_APONTAMENTO"), true));
        QVERIFY(s.config.writeBool(QStringLiteral("MAQUINA_TARA_OUTRO"), QStringLiteral("TUBETE"), true));
        QVERIFY(s.config.writeBool(QStringLiteral("MAQUINA_TARA_OUTRO"), QStringLiteral("PALETEIRA"), true));
        const TareSettings t = TareSettings::read(s.config);
        QCOMPARE(t.tara, 4);
        QCOMPARE(t.desvioPadrao, 2.5);
        QCOMPARE(t.tareDisabled, true);
        QVERIFY(!t.outro.caixa && t.outro.tubete && !t.outro.pallet && t.outro.paleteira);

        // applyTo copies the settings just read into TareInputs. The checks cover the scheme, the
        // deviation, the disabled switch and the Outro items.
        TareInputs in;
        t.applyTo(in);
        QCOMPARE(in.tara, 4);
        QCOMPARE(in.desvioPadrao, 2.5);
        QCOMPARE(in.tareDisabled, true);
        QVERIFY(in.outro.tubete && in.outro.paleteira && !in.outro.caixa);
    }

    // Each weighing screen reads its own tare switch; the loss screen, which has no tube list,
    // never asks for tubes.
    void eachScreenReadsItsOwnSwitch_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("productionSwitch");
        QTest::addColumn<QString>("lossSwitch");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<bool>("tubes");
        // The two text columns are the values under DESATIVA_TARA_APONTAMENTO and
        // DESATIVA_TARA_APONT_PERDAS, and "1" switches the tare off for that screen. Each row sets
        // the other screen's switch to the opposite value, so reading the wrong key would flip the
        // result.
        QTest::newRow("production, off") << int(TareSettings::Screen::Production) << "1" << "0" << true << true;
        QTest::newRow("production, on") << int(TareSettings::Screen::Production) << "0" << "1" << false << true;
        QTest::newRow("losses, off") << int(TareSettings::Screen::Loss) << "0" << "1" << true << false;
        QTest::newRow("losses, on") << int(TareSettings::Screen::Loss) << "1" << "0" << false << false;
    }
    void eachScreenReadsItsOwnSwitch()
    {
        QFETCH(int, screen);
        QFETCH(QString, productionSwitch);
        QFETCH(QString, lossSwitch);
        QFETCH(bool, disabled);
        QFETCH(bool, tubes);
        Station s;
        QVERIFY(s.config.writeInteger(QStringLiteral("MAQUINA"), QStringLiteral("TARA"), 4));
        QVERIFY(s.config.writeString(QStringLiteral("DESATIVA_TARA"), QStringLiteral("DESATIVA_TARA_APONTAMENTO"), productionSwitch));
        QVERIFY(s.config.writeString(QStringLiteral("DESATIVA_TARA"), QStringLiteral("DESATIVA_TARA_APONT_PERDAS"), lossSwitch));
        // TUBETE and PALLET are both switched on. On the Loss screen, tubete still reads false
        // while pallet stays true.
        QVERIFY(s.config.writeBool(QStringLiteral("MAQUINA_TARA_OUTRO"), QStringLiteral("TUBETE"), true));
        QVERIFY(s.config.writeBool(QStringLiteral("MAQUINA_TARA_OUTRO"), QStringLiteral("PALLET"), true));
        // The rows hold the screen as an int, so the value is cast back to the enum before the
        // call.
        const TareSettings t = TareSettings::read(s.config, TareSettings::Screen(screen));
        QVERIFY(!t.refusal);
        QCOMPARE(t.tara, 4);
        QCOMPARE(t.tareDisabled, disabled);
        QCOMPARE(t.outro.tubete, tubes);
        QVERIFY(t.outro.pallet);
    }

    void invalidValuesAreRefused_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // A TARA outside 0-4 used to reach the weighing page with no tare at all, where every
        // confirmation then found the net weight negative.
        QTest::newRow("TARA 5") << "MAQUINA" << "TARA" << "5";
        QTest::newRow("TARA -1") << "MAQUINA" << "TARA" << "-1";
        QTest::newRow("TARA text") << "MAQUINA" << "TARA" << "Corte";
        QTest::newRow("TARA empty") << "MAQUINA" << "TARA" << "";
        QTest::newRow("DESVIO_PADRAO text") << "MAQUINA" << "DESVIO_PADRAO" << "um";
        QTest::newRow("DESVIO_PADRAO nan") << "MAQUINA" << "DESVIO_PADRAO" << "nan";
        QTest::newRow("DESVIO_PADRAO with a point") << "MAQUINA" << "DESVIO_PADRAO" << "1.5";
        QTest::newRow("a tare switch as a word") << "MAQUINA_TARA_OUTRO" << "CAIXA" << "sim";
    }
    void invalidValuesAreRefused()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        Station s;
        // Only this one bad key is written. Every other key stays absent and takes its default,
        // which the first test shows is not refused, so the refusal must come from this value.
        QVERIFY(s.config.writeString(section, key, value));
        const TareSettings t = TareSettings::read(s.config);
        QVERIFY(t.refusal);
        QCOMPARE(t.refusal->section, section);
        QCOMPARE(t.refusal->key, key);
        QCOMPARE(t.refusal->value, value);
        QVERIFY(s.dialogs.shown().isEmpty());   // the action that stops shows it
    }
};

QTEST_GUILESS_MAIN(TestTareSettings)
#include "tst_taresettings.moc"
