// A station identifier changed on the settings screen is the one the next production weighing
// records and labels: the screen writes the file, the weighing screen reads it when it opens.
#include "production/productionrecording.h"
#include "settings/ui/tconfigfrm.h"
#include "support/productionstation.h"
#include "support/testservices.h"
#include "support/waitfor.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace balvora;
using namespace balvora::test;

// Changes the station identifier on the settings screen, saves it, then weighs once on the
// production screen and checks that the new identifier is in the stored message and the local row.
// The settings window must be closed and gone before the weighing screen opens, because that
// screen reads the file only when it opens.
class TestSettingsWeighing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changedIdMaquinaReachesTheNextWeighing()
    {
        BALVORA_REQUIRE_POSTGRES();
        Station s;
        QVERIFY2(s.prepare(), qPrintable(s.error));

        QPointer<TConfigFrm> settings = new TConfigFrm(s.context, SettingsScreenDevices{{}, s.indicator});
        settings->show();
        auto *id = child<QLineEdit>(settings, "sEdit4");
        id->selectAll();
        QTest::keyClicks(id, "K7");
        // Queued before the click so the save confirmation is answered yes.
        s.dialogs.answer({true});
        QVERIFY(click(settings, "sBitBtn1"));
        // The window closing and being deleted marks that the save finished.
        QVERIFY(waitFor([&] { return settings.isNull(); }));
        s.dialogs.clear();

        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(walkToConfirmation(screen));
        // Cleared so the comparison below sees only what the weighing itself showed.
        s.dialogs.clear();
        QVERIFY(click(screen, "sBitBtn10"));
        // The label is the new "K7" followed by the sequence "0000001" of the first weighing.
        QCOMPARE(s.dialogs.texts(), QStringList{ProductionRecording::storedMessage(QStringLiteral("K70000001"))});
        const QList<QSqlRecord> local = Station::rows(s.dm.UniConnection_Local.database());
        QCOMPARE(local.size(), 1);
        QCOMPARE(text(local[0], "ID_MAQUINA"), QStringLiteral("K7"));
        QCOMPARE(text(local[0], "ETIQUETA_ORV"), QStringLiteral("K70000001"));
    }
};

QTEST_MAIN(TestSettingsWeighing)
#include "tst_settingsweighing.moc"
