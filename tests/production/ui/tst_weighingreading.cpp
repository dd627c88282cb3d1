// "Pesar" and the operator page through the production screen's named controls: a reading that
// gives no weight leaves the weight field empty (the confirmation then refuses it), touches that
// arrive while the scale is read are dropped, and the chosen operator survives a trip back to the
// operator page (with fingerprints: tst_tapontamentofrm). The scale is the simulator behind a
// socat PTY pair.
#include "devices/scalereader.h"
#include "production/productionrecording.h"
#include "support/productionstation.h"
#include "support/scalepty.h"
#include "support/screencontrols.h"
#include "support/waitfor.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace balvora;
using balvora::test::child;
using balvora::test::choose;
using balvora::test::click;
using balvora::test::page;
using balvora::test::Station;
using balvora::test::touchRow;

namespace {

// A touch as the platform delivers it, after the code that runs now.
void postTouch(QWidget *target)
{
    const QPointF centre = QRectF(target->rect()).center();
    const QPointF global = target->mapToGlobal(centre);
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// The operator chosen (the first one listed when none is), cost centre 3101, the first order and
// resource, each touched: the weighing page (no tare).
[[nodiscard]] bool walkToWeighing(QWidget *screen)
{
    const bool chosen = child<QTableView>(screen, "sDBGrid1")->currentIndex().isValid() || touchRow(screen, "sDBGrid1");
    return chosen && click(screen, "sBitBtn1") && choose(screen, "sDBGrid2", 0, QStringLiteral("3101")) && click(screen, "sBitBtn3")
           && touchRow(screen, "sDBGrid3") && click(screen, "sBitBtn5") && touchRow(screen, "sDBGrid4") && click(screen, "sBitBtn7")
           && page(screen) == 5;
}

int storedWeighings(Station &s)
{
    QSqlQuery q(s.dm.UniConnection_Local.database());
    q.exec(QStringLiteral("select count(*) from pesagem_orv"));
    return q.next() ? q.value(0).toInt() : -1;
}

// The simulator sends 125 kg on a PTY pair whose other end is the station's scale port.
[[nodiscard]] bool useScale(test::ScalePty &pty, Station &s)
{
    if (!pty.start() || !pty.startSimulator({"--model", "0", "--weight", "125", "--precisao", "2", "--rate", "20"})) {
        s.error = pty.error();
        return false;
    }
    s.set("BALANCA", "Modelo_Balanca", QStringLiteral("0"));
    s.set("BALANCA", "PortName", pty.stationEnd());
    s.set("BALANCA", "Precisao", QStringLiteral("2"));
    s.set("BALANCA", "Num_Leitura", QStringLiteral("2"));
    return true;
}

enum class Failure { SilentIndicator, PortLost, NoReadCycles };

} // namespace

Q_DECLARE_METATYPE(Failure)

class TestWeighingReading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aFailedReadingLeavesNoWeight_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("silent indicator") << Failure::SilentIndicator << QStringList{};
        QTest::newRow("port lost during the reading") << Failure::PortLost << QStringList{QStringLiteral("lost")};
        QTest::newRow("Num_Leitura 0") << Failure::NoReadCycles << QStringList{};
    }
    void aFailedReadingLeavesNoWeight()
    {
        QFETCH(Failure, failure);
        QFETCH(QStringList, messages);
        test::ScalePty pty;
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        QVERIFY2(useScale(pty, s), qPrintable(s.error));
        if (QTest::currentTestFailed())
            return;
        s.set("MAQUINA", "LIM_QTD_APONT", QStringLiteral("100000"));
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(walkToWeighing(screen));
        s.dialogs.clear();
        auto *weight = child<QLineEdit>(screen, "sCurrencyEdit6");
        QVERIFY(click(screen, "sBitBtn9"));
        QCOMPARE(weight->text(), QStringLiteral("125"));
        child<QLineEdit>(screen, "sEdit1")->setText(QStringLiteral("12345"));
        QVERIFY(click(screen, "Turma_A"));

        switch (failure) {
        case Failure::SilentIndicator:
            pty.stopSimulator();
            break;
        case Failure::PortLost:
            // The cable is pulled while the first read cycle waits.
            QTimer::singleShot(150, [&pty] { pty.kill(); });
            break;
        case Failure::NoReadCycles:
            s.set("BALANCA", "Num_Leitura", QStringLiteral("0"));
            break;
        }
        QVERIFY(click(screen, "sBitBtn9"));
        QCOMPARE(weight->text(), QString());
        // The empty field is explained where the operator looks.
        QCOMPARE(child<QLabel>(screen, "sLabel20")->text(),
                 QStringLiteral("Nenhum peso lido da balança. Verifique a balança e pese novamente!"));
        QCOMPARE(s.dialogs.texts().size(), messages.size());
        if (failure == Failure::PortLost)
            QVERIFY(s.dialogs.texts().first().contains(pty.stationEnd()));

        // The empty field is refused: nothing of the earlier press is stored or printed.
        s.dialogs.clear();
        QVERIFY(click(screen, "sBitBtn10"));
        QCOMPARE(s.dialogs.texts(), QStringList{ProductionRecording::minimumWeightMessage(5)});
        QCOMPARE(storedWeighings(s), 0);
        s.dialogs.answer({true});
        screen->close();
    }

    void touchesDuringAReadingAreDropped()
    {
        test::ScalePty pty;
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        QVERIFY2(useScale(pty, s), qPrintable(s.error));
        if (QTest::currentTestFailed())
            return;
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(walkToWeighing(screen));
        auto *pesar = child<QPushButton>(screen, "sBitBtn9");
        auto *status = child<QLabel>(screen, "sLabel20");
        auto *scale = screen->findChild<ScaleReader *>();
        QVERIFY(scale);

        // At the first weight of the reading the operator touches "Pesar" twice more and
        // "Anterior" once, one touch at once and the others as the platform queues them.
        bool touched = false;
        bool enabledDuringReading = true;
        QString statusDuringReading;
        bool finished = false;
        int weightsAfterwards = 0;
        const auto connection = connect(scale, &ScaleReader::weightDecoded, this, [&] {
            if (finished) {
                ++weightsAfterwards;
                return;
            }
            if (touched)
                return;
            touched = true;
            enabledDuringReading = pesar->isEnabled();
            statusDuringReading = status->text();
            QTest::mouseClick(pesar, Qt::LeftButton);
            postTouch(pesar);
            postTouch(child<QPushButton>(screen, "sBitBtn16"));
        });
        QTest::mouseClick(pesar, Qt::LeftButton);
        finished = true;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        disconnect(connection);

        QVERIFY(touched);
        QVERIFY2(!enabledDuringReading, "\"Pesar\" stays pressable while it reads");
        QCOMPARE(statusDuringReading, QStringLiteral("Lendo a balança..."));
        QCOMPARE(weightsAfterwards, 0);
        QCOMPARE(page(screen), 5);
        QCOMPARE(child<QLineEdit>(screen, "sCurrencyEdit6")->text(), QStringLiteral("125"));
        QVERIFY(pesar->isEnabled());
        QCOMPARE(status->text(), ProductionRecording::WaitingStatus);
        s.dialogs.answer({true});
        screen->close();
    }

    // The keypad on a station where the weight is typed: the first key replaces the field's
    // content, erase corrects a digit, and the comma is offered only where decimals are taken.
    void typingOnTheKeypad()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        s.set("BALANCA", "Tipo_Pesagem", QStringLiteral("1"));
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(walkToWeighing(screen));
        auto *keypad = child<QWidget>(screen, "sTouchKeyboard2");
        auto *weight = child<QLineEdit>(screen, "sCurrencyEdit6");
        auto *trb = child<QLineEdit>(screen, "sEdit1");
        QTRY_VERIFY(weight->hasFocus());
        QVERIFY(keypad->isVisible());
        QVERIFY(child<QWidget>(keypad, "KeyComma")->isVisible());
        for (const char *key : {"Key1", "Key2", "KeyComma", "Key5"})
            QVERIFY(click(keypad, key));
        QCOMPARE(weight->text(), QStringLiteral("12,5"));

        trb->setFocus();
        QTRY_VERIFY(trb->hasFocus());
        QVERIFY2(!child<QWidget>(keypad, "KeyComma")->isVisible(), "TRB takes whole numbers");
        for (const char *key : {"Key0", "Key4", "KeyBackspace", "Key7"})
            QVERIFY(click(keypad, key));
        QCOMPARE(trb->text(), QStringLiteral("07"));

        // Back in the weight, the first key starts a new weight instead of appending to it.
        weight->setFocus();
        QTRY_VERIFY(weight->hasFocus());
        QVERIFY(click(keypad, "Key8"));
        QCOMPARE(weight->text(), QStringLiteral("8"));
        s.dialogs.answer({true});
        screen->close();
    }

    void theChosenOperatorIsKept()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(choose(screen, "sDBGrid1", 0, QStringLiteral("JOÃO BATISTA FERREIRA")));
        QVERIFY(click(screen, "sBitBtn1"));
        QVERIFY(choose(screen, "sDBGrid2", 0, QStringLiteral("3101")));
        QVERIFY(click(screen, "sBitBtn3"));
        QCOMPARE(page(screen), 2);
        // Back to the cost centres, which opens the operator list again, and to the operators.
        QVERIFY(click(screen, "sBitBtn6"));
        QVERIFY(click(screen, "sBitBtn4"));
        QCOMPARE(page(screen), 0);
        QCOMPARE(child<QTableView>(screen, "sDBGrid1")->currentIndex().data().toString(), QStringLiteral("JOÃO BATISTA FERREIRA"));
        QVERIFY(walkToWeighing(screen));
        QCOMPARE(child<QLabel>(screen, "sLabel22")->text(), QStringLiteral("JOÃO BATISTA FERREIRA"));
        s.dialogs.answer({true});
        screen->close();
    }

    // The live readout on the weighing page follows the indicator's frames by itself, marked
    // moving or stable as the frames say, and never fills the weight field: only "Pesar" does.
    void theReadoutFollowsTheScaleWithoutPesar()
    {
        test::ScalePty pty;
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        QVERIFY2(useScale(pty, s), qPrintable(s.error));
        if (QTest::currentTestFailed())
            return;
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(walkToWeighing(screen));
        auto *readout = child<QLabel>(screen, "LiveWeight");
        auto *state = child<QLabel>(screen, "LiveWeightState");
        auto *weight = child<QLineEdit>(screen, "sCurrencyEdit6");
        QVERIFY(test::waitFor([&] { return readout->text() == QStringLiteral("125 kg"); }));
        QCOMPARE(state->text(), QStringLiteral("Estável"));
        QCOMPARE(weight->text(), QString());

        // The load changes on the platform: moving for a few frames, then at rest.
        QVERIFY2(pty.startSimulator({"--model", "0", "--weight", "40.5", "--precisao", "2", "--rate", "20", "--hold", "100000",
                                     "--motion", "6"}),
                 qPrintable(pty.error()));
        QVERIFY(test::waitFor([&] { return readout->text() == QStringLiteral("40,5 kg"); }));
        QCOMPARE(state->text(), QStringLiteral("Em movimento"));
        QVERIFY(test::waitFor([&] { return state->text() == QStringLiteral("Estável"); }));
        QCOMPARE(readout->text(), QStringLiteral("40,5 kg"));
        QCOMPARE(weight->text(), QString());

        // "Pesar" takes the weight; a later change shows on the readout, not in the field.
        QVERIFY(click(screen, "sBitBtn9"));
        QCOMPARE(weight->text(), QStringLiteral("40,5"));
        QVERIFY(test::waitFor([&] { return readout->text() == QStringLiteral("40,5 kg"); }));
        QVERIFY2(pty.startSimulator({"--model", "0", "--weight", "12", "--precisao", "2", "--rate", "20"}), qPrintable(pty.error()));
        QVERIFY(test::waitFor([&] { return readout->text() == QStringLiteral("12 kg"); }));
        QCOMPARE(weight->text(), QStringLiteral("40,5"));

        // The indicator falls silent: the readout no longer shows a weight.
        pty.stopSimulator();
        QVERIFY(test::waitFor([&] { return readout->text() == QStringLiteral("---"); }));
        QCOMPARE(state->text(), QStringLiteral("Sem leitura"));
        QCOMPARE(weight->text(), QStringLiteral("40,5"));
        s.dialogs.answer({true});
        screen->close();
    }

    // Beside the readout, what the weight field would record on a station without tare: no tare,
    // the net weight is the weight, and the produced quantity the units of a unit order or the
    // net weight of a KG order.
    void thePreviewFollowsTheWeightField()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        s.set("BALANCA", "Tipo_Pesagem", QStringLiteral("1"));
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(walkToWeighing(screen));
        auto *weight = child<QLineEdit>(screen, "sCurrencyEdit6");
        QCOMPARE(child<QLabel>(screen, "LiveWeightState")->text(), QStringLiteral("Leitura contínua indisponível"));
        QCOMPARE(child<QLabel>(screen, "PreviewNet")->text(), QStringLiteral("---"));
        weight->setText(QStringLiteral("32,5"));
        QCOMPARE(child<QLabel>(screen, "PreviewTare")->text(), QStringLiteral("0 kg"));
        QCOMPARE(child<QLabel>(screen, "PreviewNet")->text(), QStringLiteral("32,5 kg"));
        const QString units = child<QLineEdit>(screen, "sCurrencyEdit5")->text();
        const QString quantity = child<QLabel>(screen, "PreviewQuantity")->text();
        QVERIFY2(quantity == QStringLiteral("32,5 KG") || quantity.startsWith(units + u' '), qPrintable(quantity));
        weight->clear();
        QCOMPARE(child<QLabel>(screen, "PreviewNet")->text(), QStringLiteral("---"));
        s.dialogs.answer({true});
        screen->close();
    }
};

QTEST_MAIN(TestWeighingReading)
#include "tst_weighingreading.moc"
