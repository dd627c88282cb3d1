/*
 * Checks how TareSettings::read turns a station's configuration into tare settings, and how
 * applyTo copies them into TareInputs. It covers three cases: a fresh configuration that yields
 * the defaults, stored values spread over three sections, and an unreadable deviation.
 */
#include "production/taresettings.h"
#include "shell/auditlog.h"
#include "shell/stationconfig.h"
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
    void newFileGivesTheDefaults()
    {
        Station s;
        // No key has been written, so every field comes from the reader's defaults.
        const TareSettings t = TareSettings::read(s.config);
        QCOMPARE(t.tara, 0);
        QCOMPARE(t.desvioPadrao, 1.0);
        QCOMPARE(t.tareDisabled, false);
        QVERIFY(!t.outro.caixa && !t.outro.tubete && !t.outro.pallet && !t.outro.paleteira);
        // Reading a fresh file must not raise any dialog.
        QVERIFY(s.dialogs.shown().isEmpty());
    }

    void readsTheStationsValues()
    {
        Station s;
        // The keys live in three sections: MAQUINA, DESATIVA_TARA and MAQUINA_TARA_OUTRO.
        QVERIFY(s.config.writeInteger(QStringLiteral("MAQUINA"), QStringLiteral("TARA"), 4));
        // Stored with a decimal comma, "2,5" must read back as 2.5.
        QVERIFY(s.config.writeString(QStringLiteral("MAQUINA"), QStringLiteral("DESVIO_PADRAO"), QStringLiteral("2,5")));
        QVERIFY(s.config.writeBool(QStringLiteral("DESATIVA_TARA"), QStringLiteral("DESATIVA_TARA_APONTAMENTO"), true));
        QVERIFY(s.config.writeBool(QStringLiteral("MAQUINA_TARA_OUTRO"), QStringLiteral("TUBETE"), true));
        QVERIFY(s.config.writeBool(QStringLiteral("MAQUINA_TARA_OUTRO"), QStringLiteral("PALETEIRA"), true));
        const TareSettings t = TareSettings::read(s.config);
        QCOMPARE(t.tara, 4);
        QCOMPARE(t.desvioPadrao, 2.5);
        QCOMPARE(t.tareDisabled, true);
        QVERIFY(!t.outro.caixa && t.outro.tubete && !t.outro.pallet && t.outro.paleteira);

        TareInputs in;
        // Every value read must reach the inputs unchanged, the other flags included.
        t.applyTo(in);
        QCOMPARE(in.tara, 4);
        QCOMPARE(in.desvioPadrao, 2.5);
        QCOMPARE(in.tareDisabled, true);
        QVERIFY(in.outro.tubete && in.outro.paleteira && !in.outro.caixa);
    }

    void unreadableDeviationFallsBackToZero()
    {
        // The reader's fallback is 0, which switches the quantity check off rather than judging
        // against a deviation nobody set.
        Station s;
        QVERIFY(s.config.writeString(QStringLiteral("MAQUINA"), QStringLiteral("DESVIO_PADRAO"), QStringLiteral("um")));
        QCOMPARE(TareSettings::read(s.config).desvioPadrao, 0.0);
    }
};

// GUI-less main, since no widget is created.
QTEST_GUILESS_MAIN(TestTareSettings)
#include "tst_taresettings.moc"
