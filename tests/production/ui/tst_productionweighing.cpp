// A whole production weighing through the screen's named controls on a station of real parts
// (weighingstation.h), the ERP on line, unreachable, switched off and stopping mid-way; the
// confirmations the checks refuse, at their boundaries; the closing of the screen. The pause
// before the success message is tested with real input in tst_weighingpause.cpp.
#include <filesystem>

#include <QComboBox>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include "data/connection.h"
#include "data/pesagemtable.h"
#include "foundation/dialogs.h"
#include "production/productionrecording.h"
#include "production/ui/tapontamentofrm.h"
#include "kit/choicegroup.h"
#include "support/productionstation.h"
#include "support/testservices.h"

using namespace balvora;
using namespace balvora::test;

namespace {

// Whether this process holds an open file on the device behind `link` (a PTY's symlink).
bool processHolds(const QString &link)
{
    const std::filesystem::path device = QFileInfo(link).canonicalFilePath().toStdString();
    if (device.empty())
        return false;
    std::error_code ec;
    for (const auto &fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code readError;
        if (std::filesystem::read_symlink(fd.path(), readError) == device)
            return true;
    }
    return false;
}

enum class Remote { OnLine, Unreachable, SwitchedOff };

} // namespace

Q_DECLARE_METATYPE(Remote)

class TestProductionWeighing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Two touches on "Confirmar Pesagem" queued before the screen handles the first (a finger that
    // taps again while the station records): one weighing, one row in each database, one label.
    void twoTouchesGiveOneWeighing()
    {
        BALVORA_REQUIRE_POSTGRES();
        Station s;
        QVERIFY2(s.prepare(), qPrintable(s.error));
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(walkToConfirmation(screen));
        s.dialogs.clear();
        touchTwice(screen, "sBitBtn10");
        QCOMPARE(s.dialogs.texts(), QStringList{ProductionRecording::storedMessage(QStringLiteral("ZQ0000001"))});
        QCOMPARE(Station::rows(s.dm.UniConnection_Local.database()).size(), 1);
        QCOMPARE(Station::rows(s.pg.database()).size(), 1);
        const QByteArray label = printedBytes(screen);
        QCOMPARE(s.printer.read(label.size()), label);
        QCOMPARE(s.printer.read(1, 1000), QByteArray());
        QVERIFY(child<QPushButton>(screen, "sBitBtn10")->isEnabled());
        s.dialogs.answer({true});
        screen->close();
    }

    void weighingToLabel_data()
    {
        QTest::addColumn<Remote>("remote");
        QTest::newRow("remote on line") << Remote::OnLine;
        QTest::newRow("remote unreachable at the confirmation") << Remote::Unreachable;
        QTest::newRow("remote switch off") << Remote::SwitchedOff;
    }
    void weighingToLabel()
    {
        QFETCH(Remote, remote);
        BALVORA_REQUIRE_POSTGRES();
        Station s;
        QVERIFY2(s.prepare(), qPrintable(s.error));
        if (remote == Remote::SwitchedOff) {
            // The station never opens the remote database when the switch is off.
            QVERIFY(s.config.writeBool(QStringLiteral("BANCO_DADOS"), QStringLiteral("Conexao_Remota"), false));
            s.dm.UniConnection_Remoto.close();
        }
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(walkToConfirmation(screen));
        // Only the offline notice of the maintenance call may have come up on the way.
        QCOMPARE(s.dialogs.texts(), remote == Remote::SwitchedOff ? QStringList{TApontamentoFrm::offlineSupportMessage(true)}
                                                                  : QStringList{});
        s.dialogs.clear();

        if (remote == Remote::Unreachable) {
            const QString down = QStringLiteral("Provider Name=PostgreSQL;Data Source=127.0.0.1;Port=%1;Initial Catalog=%2;User ID=postgres;Password=")
                                     .arg(test::closedPort()).arg(s.pg.name());
            s.dm.UniConnection_Teste_Banco.setConnectionText(down);
            s.dm.UniConnection_Teste_Banco.setLoginTimeout(2);
        }

        auto *confirmar = child<QPushButton>(screen, "sBitBtn10");
        QVERIFY(confirmar->isEnabled());
        QVERIFY(click(screen, "sBitBtn10"));
        QVERIFY2(confirmar->isEnabled(), "enabled again after the weighing");

        // The local success message always; the remote error only when the ERP was tried and
        // did not answer: with the switch off nothing is said about the ERP at all.
        const QString label = QStringLiteral("ZQ0000001");
        QStringList expected{ProductionRecording::storedMessage(label)};
        if (remote == Remote::Unreachable)
            expected << ProductionRecording::RemoteErrorMessage;
        QCOMPARE(s.dialogs.texts(), expected);

        // The local row, pending until the remote copy is written.
        const QList<QSqlRecord> local = Station::rows(s.dm.UniConnection_Local.database());
        QCOMPARE(local.size(), 1);
        QCOMPARE(text(local[0], "ETIQUETA_ORV"), label);
        QCOMPARE(text(local[0], "ORDEM_PROD"), QStringLiteral("00020101001"));
        QCOMPARE(text(local[0], "CCUSTO"), QStringLiteral("3101"));
        QCOMPARE(text(local[0], "FERRAM"), QStringLiteral("EXT001"));
        QCOMPARE(text(local[0], "TURMA"), QStringLiteral("B"));
        QCOMPARE(text(local[0], "TRB"), Trb);
        QCOMPARE(text(local[0], "BOBINA_ORIGEM"), Bobina);
        QCOMPARE(local[0].value(QStringLiteral("PESOBRUTO")).toDouble(), 32.5);
        QCOMPARE(text(local[0], "STATUS_BD"), remote == Remote::OnLine ? QStringLiteral("1") : QStringLiteral("0"));

        // The remote copy, only when the ERP answered.
        const QList<QSqlRecord> remoteRows = Station::rows(s.pg.database());
        QCOMPARE(remoteRows.size(), remote == Remote::OnLine ? 1 : 0);
        if (remote == Remote::OnLine) {
            QCOMPARE(text(remoteRows[0], "ETIQUETA_ORV"), label);
            QCOMPARE(text(remoteRows[0], "ORDEM_PROD"), QStringLiteral("00020101001"));
            QCOMPARE(remoteRows[0].value(QStringLiteral("PESOLIQ")).toDouble(), local[0].value(QStringLiteral("PESOLIQ")).toDouble());
            QCOMPARE(text(remoteRows[0], "STATUS_BD"), QStringLiteral("1"));
        }

        // The label, printed whatever became of the remote copy.
        QVERIFY(child<QPlainTextEdit>(screen, "sMemo1")->toPlainText().contains(label));
        const QByteArray bytes = printedBytes(screen);
        QCOMPARE(s.printer.read(bytes.size()), bytes);

        // The fields emptied for the next weighing, the status line waiting, the gauge and total.
        QCOMPARE(child<QLineEdit>(screen, "sCurrencyEdit6")->text(), QString());
        QCOMPARE(child<QLineEdit>(screen, "sEdit1")->text(), QString());
        QCOMPARE(child<QLineEdit>(screen, "sEdit2")->text(), QString());
        QVERIFY(child<QRadioButton>(screen, "Turma_B")->isChecked());
        QCOMPARE(child<QLabel>(screen, "sLabel20")->text(), ProductionRecording::WaitingStatus);
        QVERIFY(child<QLabel>(screen, "sLabel21")->text().contains(QLatin1Char('/')));
        QVERIFY(child<QProgressBar>(screen, "sGauge1")->value() > 0);

        s.dialogs.answer({true});
        screen->close();
        QTRY_VERIFY(screen.isNull());
    }

    // The check of the remote database answers, but the ERP itself stops while the operator
    // stands on the weighing page: the weighing stays local and pending. When the ERP is back,
    // the next weighing reaches it.
    void remoteStopsDuringWeighingThenComesBack()
    {
        BALVORA_REQUIRE_POSTGRES();
        BALVORA_REQUIRE_SERVICE(PrivatePostgres::missing());
        PrivatePostgres erpServer;
        QVERIFY2(erpServer.start(), qPrintable(erpServer.errorString()));
        Station s;
        QVERIFY2(s.prepare(erpServer.connectionText()), qPrintable(s.error));
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(walkToConfirmation(screen));
        QCOMPARE(s.dialogs.texts(), QStringList{});
        // The station has weighed before (another order, sent long ago): a new local database
        // would not number its first weighing without the ERP.
        {
            WeighingInputs earlier;
            earlier.idMaquina = QStringLiteral("ZQ");
            earlier.order.op = QStringLiteral("00099901001");
            QVariantHash row = ProductionRecording::localRow(earlier, TareResult{}, QStringLiteral("ZQ0000001"), QDateTime::currentDateTime());
            row.insert(QStringLiteral("STATUS_BD"), 1);
            PesagemTable(s.dm.UniConnection_Local.database()).insert(row);
        }

        QVERIFY2(erpServer.stop(), qPrintable(erpServer.errorString()));
        QVERIFY(click(screen, "sBitBtn10"));
        QCOMPARE(s.dialogs.texts(), (QStringList{ProductionRecording::storedMessage(QStringLiteral("ZQ0000002")),
                                                 ProductionRecording::RemoteErrorMessage}));
        QList<QSqlRecord> local = Station::rows(s.dm.UniConnection_Local.database());
        QCOMPARE(local.size(), 2);
        QCOMPARE(text(local[1], "STATUS_BD"), QStringLiteral("0"));
        const QByteArray first = printedBytes(screen);
        QCOMPARE(s.printer.read(first.size()), first);

        // Back again. The lists read the ERP again: back to the product page and forward to the
        // weighing page, the resource and tube lists opened anew without a word.
        QVERIFY2(erpServer.start(), qPrintable(erpServer.errorString()));
        s.dialogs.clear();
        QVERIFY(click(screen, "sBitBtn16"));   // weighing page: Anterior, to the tube list
        QVERIFY(click(screen, "sBitBtn13"));   // to the box list
        QVERIFY(click(screen, "sBitBtn13"));   // to the resource page
        QVERIFY(click(screen, "sBitBtn8"));    // to the product page
        QCOMPARE(page(screen), int(TApontamentoFrm::PageProduto));
        QVERIFY(click(screen, "sBitBtn5"));
        QCOMPARE(s.dialogs.texts(), QStringList{});
        QCOMPARE(page(screen), int(TApontamentoFrm::PageRecurso));
        QVERIFY(touchRow(screen, "sDBGrid4"));   // the resources were read again: none chosen
        QVERIFY(click(screen, "sBitBtn7"));
        QVERIFY(tareNext(screen));   // the box list read again: a box chosen, to the tube list
        QVERIFY(tareNext(screen));   // a tube chosen, two tubes still: the weighing page
        QCOMPARE(page(screen), int(TApontamentoFrm::PagePesagem));
        QCOMPARE(s.dialogs.texts(), QStringList{});

        // The next weighing of the same order goes to the ERP; the first stays pending for the
        // resend.
        QVERIFY(weighAgain(screen));
        QVERIFY(click(screen, "sBitBtn10"));
        QCOMPARE(s.dialogs.texts(), QStringList{ProductionRecording::storedMessage(QStringLiteral("ZQ0000003"))});
        local = Station::rows(s.dm.UniConnection_Local.database());
        QCOMPARE(local.size(), 3);
        QCOMPARE(text(local[1], "ETIQUETA_ORV"), QStringLiteral("ZQ0000002"));
        QCOMPARE(text(local[1], "STATUS_BD"), QStringLiteral("0"));
        QCOMPARE(text(local[2], "ETIQUETA_ORV"), QStringLiteral("ZQ0000003"));
        QCOMPARE(text(local[2], "STATUS_BD"), QStringLiteral("1"));
        const QByteArray second = printedBytes(screen);
        QCOMPARE(s.printer.read(second.size()), second);

        Connection erp(QStringLiteral("check"), s.dir.path());
        erp.setConnectionText(erpServer.connectionText());
        QVERIFY2(erp.open(), qPrintable(erp.lastError()));
        const QList<QSqlRecord> remoteRows = Station::rows(erp.database());
        QCOMPARE(remoteRows.size(), 1);
        QCOMPARE(text(remoteRows[0], "ETIQUETA_ORV"), QStringLiteral("ZQ0000003"));
        QCOMPARE(text(remoteRows[0], "STATUS_BD"), QStringLiteral("1"));
        QCOMPARE(remoteRows[0].value(QStringLiteral("PESOLIQ")).toDouble(), local[2].value(QStringLiteral("PESOLIQ")).toDouble());
        erp.close();
    }

    // Confirmations the checks refuse, and their boundaries, through the screen's fields. A
    // refusal by the input checks leaves the fields as they are; a refusal because the order is
    // complete, and every stored weighing, empty the weight, TRB and source reel.
    void confirmationBoundaries_data()
    {
        QTest::addColumn<double>("pesoMinimo");
        QTest::addColumn<QString>("units");       // what the units field holds at the confirmation
        QTest::addColumn<QString>("crew");
        QTest::addColumn<bool>("orderComplete");   // the order's weighings reach its quantity first
        QTest::addColumn<QString>("refusal");      // empty: stored

        const QString b = QStringLiteral("B");
        // The demo plant's 3101 orders are in KG and preset 0 units.
        QTest::newRow("KG order with units 0") << 5.0 << "0" << b << false << QString();
        QTest::newRow("weight just below the minimum") << 32.51 << "0" << b << false
                                                      << ProductionRecording::minimumWeightMessage(32.51);
        QTest::newRow("weight at the minimum") << 32.5 << "0" << b << false << QString();
        QTest::newRow("units just above the limit") << 5.0 << "1,01" << b << false << ProductionRecording::unitsLimitMessage(1);
        QTest::newRow("units at the limit") << 5.0 << "1" << b << false << QString();
        QTest::newRow("no crew") << 5.0 << "0" << QString() << false << ProductionRecording::CrewMissingMessage;
        QTest::newRow("order complete") << 5.0 << "0" << b << true << ProductionRecording::OrderCompleteMessage;
    }
    void confirmationBoundaries()
    {
        QFETCH(double, pesoMinimo);
        QFETCH(QString, units);
        QFETCH(QString, crew);
        QFETCH(bool, orderComplete);
        QFETCH(QString, refusal);
        BALVORA_REQUIRE_POSTGRES();
        Station s;
        QVERIFY2(s.prepare(), qPrintable(s.error));
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(walkToConfirmation(screen));
        QCOMPARE(s.dialogs.texts(), QStringList{});

        QVERIFY(s.config.writeNumber(QStringLiteral("BALANCA"), QStringLiteral("Peso_Minimo"), pesoMinimo));
        auto *unidades = child<QLineEdit>(screen, "sCurrencyEdit5");
        if (unidades->text() != units) {
            QVERIFY(click(screen, "sBitBtn11"));   // "Alterar Unidades"
            QVERIFY(unidades->isEnabled());
            unidades->selectAll();
            QTest::keyClicks(unidades, units);
        }
        QCOMPARE(unidades->text(), units);
        // The crew touched, or none marked.
        if (crew.isEmpty())
            child<ChoiceGroup>(screen, "Turma")->clear();
        else
            QVERIFY(click(screen, qPrintable(QStringLiteral("Turma_") + crew)));
        if (orderComplete)
            QVERIFY(completeOrder(s));
        const int rowsBefore = Station::rows(s.dm.UniConnection_Local.database()).size();

        QVERIFY(click(screen, "sBitBtn10"));
        QVERIFY(child<QPushButton>(screen, "sBitBtn10")->isEnabled());

        const bool stored = refusal.isEmpty();
        QCOMPARE(s.dialogs.texts(), stored ? QStringList{ProductionRecording::storedMessage(QStringLiteral("ZQ0000001"))}
                                           : QStringList{refusal});
        const QList<QSqlRecord> local = Station::rows(s.dm.UniConnection_Local.database());
        QCOMPARE(local.size(), rowsBefore + (stored ? 1 : 0));
        if (stored) {
            QCOMPARE(local.last().value(QStringLiteral("PESOBRUTO")).toDouble(), 32.5);
            const QByteArray bytes = printedBytes(screen);
            QCOMPARE(s.printer.read(bytes.size()), bytes);
        } else {
            QCOMPARE(child<QPlainTextEdit>(screen, "sMemo1")->toPlainText(), QString());
        }

        const bool emptied = stored || orderComplete;
        QCOMPARE(child<QLineEdit>(screen, "sCurrencyEdit6")->text(), emptied ? QString() : Weight);
        QCOMPARE(child<QLineEdit>(screen, "sEdit1")->text(), emptied ? QString() : Trb);
        QCOMPARE(child<QLineEdit>(screen, "sEdit2")->text(), emptied ? QString() : Bobina);
        QCOMPARE(unidades->text(), units);
        QVERIFY(!unidades->isEnabled());
        QCOMPARE(child<ChoiceGroup>(screen, "Turma")->checkedText(), crew);
        QCOMPARE(child<QLabel>(screen, "sLabel20")->text(), ProductionRecording::WaitingStatus);
        QCOMPARE(page(screen), int(TApontamentoFrm::PagePesagem));
    }

    // Closing the screen asks first; "Não" keeps the screen and its label printer port, "Sim"
    // closes the screen and releases the port.
    void closingReleasesThePrinterPort()
    {
        BALVORA_REQUIRE_POSTGRES();
        Station s;
        QVERIFY2(s.prepare(), qPrintable(s.error));
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(walkToConfirmation(screen));
        QVERIFY(click(screen, "sBitBtn10"));
        QCOMPARE(s.dialogs.texts(), QStringList{ProductionRecording::storedMessage(QStringLiteral("ZQ0000001"))});
        const QByteArray bytes = printedBytes(screen);
        QCOMPARE(s.printer.read(bytes.size()), bytes);
        QVERIFY2(processHolds(s.printer.stationEnd()), "the printer port stays open between labels");
        s.dialogs.clear();

        s.dialogs.answer({false});
        QVERIFY(click(screen, "sBitBtn17"));
        QCOMPARE(s.dialogs.shown().size(), 1);
        QCOMPARE(s.dialogs.shown()[0].text, TApontamentoFrm::closeQuestion());
        QCOMPARE(s.dialogs.shown()[0].kind, QChar(u'Q'));
        QCOMPARE(s.dialogs.shown()[0].buttons, (QList<int>{BtnSim, BtnNao}));
        QVERIFY(!screen.isNull());
        QVERIFY(screen->isVisible());
        QCOMPARE(page(screen), int(TApontamentoFrm::PagePesagem));
        QVERIFY(processHolds(s.printer.stationEnd()));

        // The port goes with the answer, before the window itself is freed.
        s.dialogs.answer({true});
        QVERIFY(click(screen, "sBitBtn17"));
        QCOMPARE(s.dialogs.texts(), (QStringList{TApontamentoFrm::closeQuestion(), TApontamentoFrm::closeQuestion()}));
        QVERIFY2(!processHolds(s.printer.stationEnd()), "no file of this process on the printer's PTY");
        QTRY_VERIFY(screen.isNull());
    }

    // An order whose weighings reached its quantity stays on the product page.
    void completeOrderStaysOnProductPage()
    {
        BALVORA_REQUIRE_POSTGRES();
        Station s;
        QVERIFY2(s.prepare(), qPrintable(s.error));
        QVERIFY(completeOrder(s));

        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(touchRow(screen, "sDBGrid1"));
        QVERIFY(click(screen, "sBitBtn1"));
        QVERIFY(choose(screen, "sDBGrid2", 0, QStringLiteral("3101")));
        QVERIFY(click(screen, "sBitBtn3"));
        QVERIFY(choose(screen, "sDBGrid3", 0, QStringLiteral("00020101001")));
        QVERIFY(click(screen, "sBitBtn5"));
        QCOMPARE(page(screen), 2);
        QCOMPARE(s.dialogs.texts(), QStringList{ProductionRecording::OrderCompleteMessage});
        s.dialogs.answer({true});
        screen->close();
    }
};

QTEST_MAIN(TestProductionWeighing)
#include "tst_productionweighing.moc"
