/*
 * Drives the production screen TApontamentoFrm through its named controls on a demo station,
 * building one Station per test. Configuration keys are written before open(). The walk goes
 * through the operator, cost centre, product, resource, tare and weighing pages, indexes 0 to 5 of
 * sPageControl1. Dialogs are scripted: shown() and texts() keep every message since the start, and
 * answer() queues replies, so each test ends by queuing "Sim" before closing. The tests pin
 * captions, list contents, the pages chosen by TARA, the cost centre keys, Tipo_Pesagem,
 * Impressao_Digital and the remote switch, as well as the keypads, the fingerprint check, the
 * scale reading and closing.
 */
#include "devices/fingerprintfixture.h"
#include "devices/fingerprintmessages.h"
#include "devices/fprintengine.h"
#include "devices/scalereader.h"
#include "devices/virtualfingerreader.h"
#include "devices/indicatorlibrary.h"
#include "production/ui/tapontamentofrm.h"
#include "foundation/stationconfig.h"
#include "kit/touchmetrics.h"
#include "support/productionstation.h"
#include "support/scalepty.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace balvora;
using balvora::test::child;
using balvora::test::choose;
using balvora::test::click;
using balvora::test::column;
using balvora::test::innerPage;
using balvora::test::page;
using balvora::test::Station;
using balvora::test::walkToResourcePage;

namespace {

// The refusal shown when a tare quantity is left empty or holds 0; it is compared as the whole
// text.
const QString QuantityMessage = QStringLiteral("A quantidade deve ser maior que 0!");

// Gives the field focus first, as an operator's touch would, then sets the whole text at once with
// setText, so no keypad and no per-key filtering take part.
void type(QWidget *screen, const char *field, const QString &text)
{
    // child() stops the run if the field is not found, so a renamed control fails loudly.
    auto *edit = child<QLineEdit>(screen, field);
    edit->setFocus();
    edit->setText(text);
}

} // namespace

// Every test starts from prepareDemo(). Only pesarReadsTheScale adds a scale PTY, and only
// fingerprintConfirmsTheOperator adds a virtual finger reader.
class TestApontamentoFrm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once before all tests and stops at once when the platform offers no font families,
        // instead of letting the size and layout checks below fail one by one.
        QVERIFY2(!QFontDatabase::families().isEmpty(), "no fonts: every text would render as boxes");
    }

    void opensOnTheOperatorPage_data()
    {
        QTest::addColumn<bool>("remoteUp");
        QTest::addColumn<QString>("indicator");
        // remoteUp goes to prepareDemo. With false the remote database is closed at open, the
        // status label reads Desconectado, and sImage2 shows in place of sImage1.
        QTest::newRow("remote connected") << true << "Conectado";
        QTest::newRow("remote not connected") << false << "Desconectado";
    }
    void opensOnTheOperatorPage()
    {
        QFETCH(bool, remoteUp);
        QFETCH(QString, indicator);
        Station s;
        QVERIFY2(s.prepareDemo(remoteUp), qPrintable(s.error));
        QPointer<TApontamentoFrm> screen = s.open();
        QCOMPARE(screen->windowTitle(), QStringLiteral("Apontamento de Produção"));
        // The screen opens full screen: its frame starts at the screen's corner and its size
        // equals the whole screen geometry.
        QCOMPARE(screen->frameGeometry().topLeft(), screen->screen()->geometry().topLeft());
        QCOMPARE(screen->size(), screen->screen()->geometry().size());
        QCOMPARE(page(screen), 0);
        QStringList captions;
        for (int i = 0; i < child<QStackedWidget>(screen, "sPageControl1")->count(); ++i)
            captions << child<QStackedWidget>(screen, "sPageControl1")->widget(i)->windowTitle();
        // Six pages in this order. The indexes compared through page() in this file follow it: 3
        // is the resource page, 4 the tare page and 5 the weighing page.
        QCOMPARE(captions, (QStringList{"Operador", "Centro de Custo", "Produto", "Recurso", "Tara", "Pesagem"}));
        QCOMPARE(child<QLabel>(screen, "sLabel18")->text(), indicator);
        QCOMPARE(child<QLabel>(screen, "sImage1")->isVisible(), remoteUp);
        QCOMPARE(child<QLabel>(screen, "sImage2")->isVisible(), !remoteUp);
        auto *operators = child<QTableView>(screen, "sDBGrid1");
        QCOMPARE(operators->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Operador"));
        // The five demo operators, by name, in alphabetical order in the first column.
        QCOMPARE(column(screen, "sDBGrid1", 0),
                 (QStringList{"ANA PAULA DOS SANTOS", "CARLOS EDUARDO LIMA", "JOÃO BATISTA FERREIRA", "MARIA JOSÉ CONCEIÇÃO",
                              "RAFAEL D'ÁVILA SOUZA"}));
        // The exit caption keeps its leading spaces and is compared as it stands.
        QCOMPARE(child<QPushButton>(screen, "sBitBtn2")->text(), QStringLiteral("   Sair"));
        QVERIFY(s.dialogs.shown().isEmpty());
        // "Sim" is queued before close() so the close question finds its answer. QTRY_VERIFY then
        // waits for the screen's deletion, which nulls the QPointer.
        s.dialogs.answer({true});
        screen->close();
        QTRY_VERIFY(screen.isNull());
    }

    void walksToTheWeighingPage()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(choose(screen, "sDBGrid1", 0, QStringLiteral("CARLOS EDUARDO LIMA")));
        // sBitBtn1 is the operator page's way on, to the cost centre page.
        QVERIFY(click(screen, "sBitBtn1"));
        QCOMPARE(page(screen), 1);
        auto *costCentres = child<QTableView>(screen, "sDBGrid2");
        QCOMPARE(costCentres->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Centro de Custo"));
        QCOMPARE(costCentres->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
        // One cost centre, 3101, is listed.
        QCOMPARE(column(screen, "sDBGrid2", 0), QStringList{"3101"});
        // The only cost centre is not chosen for the operator either.
        QVERIFY(!child<QPushButton>(screen, "sBitBtn3")->isEnabled());
        QVERIFY(choose(screen, "sDBGrid2", 0, QStringLiteral("3101")));
        QVERIFY(click(screen, "sBitBtn3"));
        QCOMPARE(page(screen), 2);
        // The product page's heading names the cost centre just chosen.
        QCOMPARE(child<QLabel>(screen, "sLabel3")->text(), QStringLiteral("Selecione Produto do Centro de Custo: 3101"));
        auto *orders = child<QTableView>(screen, "sDBGrid3");
        QCOMPARE(orders->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Produto"));
        QCOMPARE(orders->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Referência"));
        QCOMPARE(column(screen, "sDBGrid3", 0), (QStringList{"00020101001", "00021501001", "00021601001"}));
        // The navigator moves the current order.
        child<QToolButton>(child<QWidget>(screen, "sDBNavigator3"), "Last")->click();
        QCOMPARE(orders->currentIndex().row(), 2);
        child<QToolButton>(child<QWidget>(screen, "sDBNavigator3"), "Prior")->click();
        QCOMPARE(orders->currentIndex().row(), 1);

        // sBitBtn5 takes the current order on to the resource page, which lists two resources.
        QVERIFY(click(screen, "sBitBtn5"));
        QCOMPARE(page(screen), 3);
        QCOMPARE(child<QTableView>(screen, "sDBGrid4")->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Recurso"));
        QCOMPARE(column(screen, "sDBGrid4", 0), (QStringList{"EXTRUSORA LOHIA 01", "EXTRUSORA STARLINGER 02"}));
        QVERIFY(choose(screen, "sDBGrid4", 0, QStringLiteral("EXTRUSORA STARLINGER 02")));

        // With TARA at its default, the resource page's way on (sBitBtn7) skips the tare page and
        // lands on page 5.
        QVERIFY(click(screen, "sBitBtn7"));
        QCOMPARE(page(screen), 5);
        // The weighing page's header labels repeat each choice: the operator, the cost centre, the
        // product code with its description, and the resource code with its name.
        QCOMPARE(child<QLabel>(screen, "sLabel22")->text(), QStringLiteral("CARLOS EDUARDO LIMA"));
        QCOMPARE(child<QLabel>(screen, "sLabel23")->text(), QStringLiteral("3101"));
        QCOMPARE(child<QLabel>(screen, "sLabel24")->text(), QStringLiteral("FIO-RAF-BR-01 - FIO DE RÁFIA BRANCO 1200 DTEX"));
        QCOMPARE(child<QLabel>(screen, "sLabel25")->text(), QStringLiteral("EXT002 - EXTRUSORA STARLINGER 02"));
        QCOMPARE(child<QLabel>(screen, "sLabel20")->text(), QStringLiteral("Aguardando pesagem..."));
        QCOMPARE(child<QLabel>(screen, "sLabel21")->text(), QString());
        // Units start at "0" and stay disabled until "Alterar Unidades" (sBitBtn11) enables them;
        // weighingPageFields covers that.
        QCOMPARE(child<QLineEdit>(screen, "sCurrencyEdit5")->text(), QStringLiteral("0"));
        QVERIFY(!child<QLineEdit>(screen, "sCurrencyEdit5")->isEnabled());
        QVERIFY2(child<QPushButton>(screen, "sBitBtn9")->isEnabled(), "Tipo_Pesagem 0: the scale gives the weight");
        // The weight field is disabled here because the scale button fills it; with Tipo_Pesagem 1
        // the roles swap, as typedWeightWhenTheScaleIsNotUsed shows.
        QVERIFY(!child<QLineEdit>(screen, "sCurrencyEdit6")->isEnabled());
        auto *confirmar = child<QPushButton>(screen, "sBitBtn10");
        QVERIFY(confirmar->isEnabled());
        QVERIFY2(child<QPushButton>(screen, "sBitBtn15")->isEnabled(), "\"Opções\" opens the options window");
        // The crew: large choices "A" to "E", none marked, so an empty crew is what the
        // confirmation refuses until one is touched.
        auto *turma = child<QGroupBox>(screen, "Turma");
        // Exactly five radio buttons inside the Turma group, each at least
        // TouchMetrics::MinimumTarget in width and in height.
        const QList<QRadioButton *> crews = turma->findChildren<QRadioButton *>();
        QCOMPARE(crews.size(), 5);
        for (const char *crew : {"Turma_A", "Turma_B", "Turma_C", "Turma_D", "Turma_E"}) {
            auto *choice = child<QRadioButton>(screen, crew);
            QVERIFY2(!choice->isChecked(), crew);
            QVERIFY2(choice->height() >= TouchMetrics::MinimumTarget && choice->width() >= TouchMetrics::MinimumTarget, crew);
        }
        QVERIFY(s.dialogs.shown().isEmpty());

        // The maintenance call: the station's row is made on the first look, then toggled.
        auto status = [&] {
            // Reads the call row for branch 01 and machine ZQ straight from the remote database.
            // "missing" marks an absent row, so a missing row fails the comparisons below.
            QSqlQuery q(s.dm.UniConnection_Remoto.database());
            q.exec(QStringLiteral("select STATUS from CHAMADO_MANUTENCAO where FILIAL = '01' and ID_MAQUINA = 'ZQ'"));
            return q.next() ? q.value(0).toString().trimmed() : QStringLiteral("missing");
        };
        auto *suporte = child<QPushButton>(screen, "sBitBtn14");
        QVERIFY(suporte->isEnabled());
        // Each touch of sBitBtn14 flips STATUS between 0 and 1, and the button's accessible
        // description follows the state.
        QCOMPARE(status(), QStringLiteral("0"));
        QCOMPARE(suporte->accessibleDescription(), QStringLiteral("Sem chamado"));
        QVERIFY(click(screen, "sBitBtn14"));
        QCOMPARE(status(), QStringLiteral("1"));
        QCOMPARE(suporte->accessibleDescription(), QStringLiteral("Chamado aberto"));
        QVERIFY(click(screen, "sBitBtn14"));
        QCOMPARE(status(), QStringLiteral("0"));

        // Back without tare: the resource page.
        QVERIFY(click(screen, "sBitBtn16"));
        QCOMPARE(page(screen), 3);
        s.dialogs.answer({true});
        screen->close();
        QTRY_VERIFY(screen.isNull());
    }

    void trbOnlyForExtrusionAndCutting_data()
    {
        QTest::addColumn<QString>("costCentre");
        QTest::addColumn<bool>("trb");
        // TRB is enabled only for 3101 and 3601. Its limit of 5 characters and the source reel's
        // limit of 10 hold for every cost centre.
        QTest::newRow("3101") << "3101" << true;
        QTest::newRow("3601") << "3601" << true;
        QTest::newRow("3102") << "3102" << false;
        QTest::newRow("3103") << "3103" << false;
    }
    void trbOnlyForExtrusionAndCutting()
    {
        QFETCH(QString, costCentre);
        QFETCH(bool, trb);
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        // CENTRO_CUSTO1 makes the row's cost centre the one offered, and walkToResourcePage is
        // told which one to choose.
        s.set("MAQUINA", "CENTRO_CUSTO1", costCentre);
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(walkToResourcePage(screen, costCentre));
        QVERIFY(click(screen, "sBitBtn7"));
        QCOMPARE(page(screen), 5);
        QCOMPARE(child<QLineEdit>(screen, "sEdit1")->isEnabled(), trb);
        QCOMPARE(child<QLineEdit>(screen, "sEdit1")->maxLength(), 5);
        QCOMPARE(child<QLineEdit>(screen, "sEdit2")->maxLength(), 10);
        s.dialogs.answer({true});
        screen->close();
    }

    void costCentresOfTheConfiguration()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        // Two cost centre keys are set and CENTRO_CUSTO2 is left out. The list then holds exactly
        // those two, and the product heading joins them with " / ".
        s.set("MAQUINA", "CENTRO_CUSTO1", QStringLiteral("3102"));
        s.set("MAQUINA", "CENTRO_CUSTO3", QStringLiteral("3601"));
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(test::touchRow(screen, "sDBGrid1"));
        QVERIFY(click(screen, "sBitBtn1"));
        QCOMPARE(column(screen, "sDBGrid2", 0), (QStringList{"3102", "3601"}));
        QCOMPARE(child<QLabel>(screen, "sLabel3")->text(), QStringLiteral("Selecione Produto do Centro de Custo: 3102 / 3601"));
        // sBitBtn4 is the cost centre page's way back, to page 0.
        QVERIFY(click(screen, "sBitBtn4"));
        QCOMPARE(page(screen), 0);
        s.dialogs.answer({true});
        screen->close();
    }

    void newestOrderPerProductWhenAsked()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        // With TOP_SELECT_APONTAMENTO at 1, the order list drops 00020101001 and keeps the other
        // two of the three listed in walksToTheWeighingPage.
        s.set("MAQUINA", "TOP_SELECT_APONTAMENTO", QStringLiteral("1"));
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(test::touchRow(screen, "sDBGrid1"));
        QVERIFY(click(screen, "sBitBtn1"));
        QVERIFY(test::touchRow(screen, "sDBGrid2"));
        QVERIFY(click(screen, "sBitBtn3"));
        QCOMPARE(column(screen, "sDBGrid3", 0), (QStringList{"00021501001", "00021601001"}));
        s.dialogs.answer({true});
        screen->close();
    }

    void remoteSwitchOnButRemoteDownStaysOnOperatorPage()
    {
        Station s;
        // prepareDemo(false) leaves the remote closed, and the connection text then points under a
        // folder that does not exist, so no reopening can succeed.
        QVERIFY2(s.prepareDemo(false), qPrintable(s.error));
        QPointer<TApontamentoFrm> screen = s.open();
        s.dm.UniConnection_Remoto.setConnectionText(QStringLiteral("Provider Name=SQLite;Data Source=%1/missing/erp.db").arg(s.dir.path()));
        QVERIFY(test::touchRow(screen, "sDBGrid1"));
        QVERIFY(click(screen, "sBitBtn1"));
        // Leaving the operator page tries the remote, fails, and shows one system dialog while the
        // page stays at 0.
        QCOMPARE(page(screen), 0);
        QCOMPARE(s.dialogs.shown().size(), 1);
        QVERIFY(s.dialogs.shown().first().system);
        s.dialogs.answer({true});
        screen->close();
    }

    void offlineStationWorksFromLocalCopies_data()
    {
        QTest::addColumn<int>("tara");
        QTest::addColumn<QString>("message");
        // Both paths show the same offline notice, but with different line breaks: "\r" straight
        // from the resource page and "\r\n" after the tare page. Both are pinned as they are.
        QTest::newRow("straight from the resource page")
            << 0 << QStringLiteral("O Banco de Dados da Nerb encontra-se off-line.\rNão será possível Solicitar Manutenção!");
        QTest::newRow("from the tare page")
            << 2 << QStringLiteral("O Banco de Dados da Nerb encontra-se off-line.\r\nNão será possível Solicitar Manutenção!");
    }
    void offlineStationWorksFromLocalCopies()
    {
        QFETCH(int, tara);
        QFETCH(QString, message);
        Station s;
        QVERIFY2(s.prepareDemo(false), qPrintable(s.error));
        // With the remote switch off, the station walks from its local copies and the maintenance
        // call button is disabled.
        s.set("BANCO_DADOS", "Conexao_Remota", QStringLiteral("0"));
        s.set("MAQUINA", "TARA", QString::number(tara));
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(walkToResourcePage(screen));
        QVERIFY(click(screen, "sBitBtn7"));
        // TARA 2 puts one tare step before the weighing page.
        if (tara != 0)
            QVERIFY(test::tareNext(screen));
        QCOMPARE(page(screen), 5);
        QCOMPARE(s.dialogs.texts(), QStringList{message});
        QVERIFY(!child<QPushButton>(screen, "sBitBtn14")->isEnabled());
        s.dialogs.answer({true});
        screen->close();
    }

    // A TARA outside 0-4 used to lead to the weighing page, where every confirmation then found
    // the net weight negative; the resource page now stays and names the key.
    void invalidTaraStaysOnTheResourcePage()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        // TARA 7 lies outside 0 to 4, so the way on stays on the resource page with a single
        // message.
        s.set("MAQUINA", "TARA", QStringLiteral("7"));
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(walkToResourcePage(screen));
        QVERIFY(click(screen, "sBitBtn7"));
        QCOMPARE(page(screen), 3);
        QCOMPARE(s.dialogs.shown().size(), 1);
        // The message must name the section, the key and the quoted value.
        const QString text = s.dialogs.texts().first();
        QVERIFY2(text.contains(QStringLiteral("[MAQUINA]")) && text.contains(QStringLiteral("TARA")) && text.contains(QStringLiteral("\"7\"")),
                 qPrintable(text));
        s.dialogs.answer({true});
        screen->close();
    }

    void extrusaoBoxPath()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        // TARA 1 is the extrusion tare: sPageControl2 shows page 0 and sLabel5 is visible. TARA 2,
        // 3 and 4 select pages 1, 2 and 3 in the tests below.
        s.set("MAQUINA", "TARA", QStringLiteral("1"));
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(walkToResourcePage(screen));
        QVERIFY(click(screen, "sBitBtn7"));
        QCOMPARE(page(screen), 4);
        QCOMPARE(child<QStackedWidget>(screen, "sPageControl2")->currentIndex(), 0);
        QVERIFY(child<QLabel>(screen, "sLabel5")->isVisible());
        // Before a choice, the inner page set shows page 1 and neither choice is marked.
        QCOMPARE(innerPage(screen, "sPageControl3"), 1);
        QVERIFY(!child<QRadioButton>(screen, "sRadioGroup1_Caixa")->isChecked());
        QVERIFY(!child<QRadioButton>(screen, "sRadioGroup1_Pallet")->isChecked());

        // Caixa shows the box list on inner page 0, and after a box the tube list on page 1
        // follows.
        QVERIFY(click(screen, "sRadioGroup1_Caixa"));
        QCOMPARE(innerPage(screen, "sPageControl3"), 0);
        QCOMPARE(child<QTableView>(screen, "sDBGrid5")->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Descrição Caixa"));
        QCOMPARE(child<QTableView>(screen, "sDBGrid5")->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Peso"));
        QCOMPARE(column(screen, "sDBGrid5", 0), (QStringList{"CAIXA DE PAPELÃO 60X40X40", "CAIXA DE MADEIRA REFORÇADA"}));
        QVERIFY(test::tareNext(screen));
        QCOMPARE(innerPage(screen, "sPageControl3"), 1);
        QCOMPARE(column(screen, "sDBGrid6", 0), (QStringList{"TUBETE DE PAPELÃO 3 POL X 1,20 M", "TUBETE PLÁSTICO 6 POL"}));

        // No tube quantity: refused, stays on the tube list.
        QVERIFY(test::tareNext(screen));
        // texts() keeps every message since open; so far only this refusal.
        QCOMPARE(s.dialogs.texts(), QStringList{QuantityMessage});
        QCOMPARE(innerPage(screen, "sPageControl3"), 1);
        QCOMPARE(page(screen), 4);

        // With a quantity of 2 the tube list lets the walk on to the weighing page. The message
        // list is unchanged, so no new refusal came.
        type(screen, "sCurrencyEdit1", QStringLiteral("2"));
        QVERIFY(test::tareNext(screen));
        QCOMPARE(page(screen), 5);
        QCOMPARE(s.dialogs.texts(), QStringList{QuantityMessage});

        // Back through the pages: weighing, tube, box, resource.
        QVERIFY(click(screen, "sBitBtn16"));
        QCOMPARE(page(screen), 4);
        // sBitBtn13, the tare page's "Anterior", walks back the inner pages in the order visited:
        // the box list first, then out to the resource page.
        QVERIFY(click(screen, "sBitBtn13"));
        QCOMPARE(innerPage(screen, "sPageControl3"), 0);
        QVERIFY(click(screen, "sBitBtn13"));
        QCOMPARE(page(screen), 3);
        s.dialogs.answer({true});
        screen->close();
    }

    // The tare lists belong to the cost centre they were read for: after a change of cost centre
    // through "Opções" the box chosen under 3101 is gone and "Próximo" waits for a new choice,
    // whose lists then hold the items of 3102; no 3101 box is weighed on a 3102 weighing.
    void tareFollowsTheChosenCostCentre()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        s.set("MAQUINA", "TARA", QStringLiteral("1"));
        // CENTRO_CUSTO2 adds 3102 as the second cost centre that "Opções" can change to.
        s.set("MAQUINA", "CENTRO_CUSTO2", QStringLiteral("3102"));
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(walkToResourcePage(screen));
        QVERIFY(click(screen, "sBitBtn7"));
        QVERIFY(click(screen, "sRadioGroup1_Caixa"));
        // tareCostCentres gathers the cost centre of each listed item; here every box belongs to
        // 3101.
        QCOMPARE(test::tareCostCentres(screen, "sDBGrid5"), QSet<QString>{"3101"});
        QVERIFY(test::tareNext(screen));
        type(screen, "sCurrencyEdit1", QStringLiteral("2"));
        QVERIFY(test::tareNext(screen));
        QCOMPARE(page(screen), 5);

        QVERIFY(test::tareStartsAgainUnder(screen, QStringLiteral("3102")));
        QVERIFY(test::tareNext(screen));
        // After the change, every listed tube belongs to 3102.
        QCOMPARE(test::tareCostCentres(screen, "sDBGrid6"), QSet<QString>{"3102"});
        s.dialogs.answer({true});
        screen->close();
    }

    // Before a choice the tare would be nothing and the recorded weights 0: the tare "Próximo"
    // waits for the choice, also when the page is shown again, and lets on once it is made.
    void tareProximoWaitsForTheChoice_data()
    {
        QTest::addColumn<QString>("tara");
        QTest::addColumn<QString>("cc");
        QTest::addColumn<QString>("choice");
        // Each row pairs a TARA with a cost centre of that path and the choice whose list must be
        // filled: pallet for extrusion on 3101, pallet jack for cutting on 3601.
        QTest::newRow("Extrusão") << "1" << "3101" << "sRadioGroup1_Pallet";
        QTest::newRow("Corte") << "3" << "3601" << "sRadioGroup2_Paleteira";
    }
    void tareProximoWaitsForTheChoice()
    {
        QFETCH(QString, tara);
        QFETCH(QString, cc);
        QFETCH(QString, choice);
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        s.set("MAQUINA", "TARA", tara);
        s.set("MAQUINA", "CENTRO_CUSTO1", cc);
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(walkToResourcePage(screen, cc));
        QVERIFY(click(screen, "sBitBtn7"));
        QCOMPARE(page(screen), 4);
        // sBitBtn12, the tare "Próximo", does not act before a choice: click() reports false and
        // the page stays.
        QVERIFY(!click(screen, "sBitBtn12"));
        QCOMPARE(page(screen), 4);
        // Out to the resource page and back in: still disabled, so the wait also holds on a fresh
        // visit.
        QVERIFY(click(screen, "sBitBtn13"));
        QCOMPARE(page(screen), 3);
        QVERIFY(click(screen, "sBitBtn7"));
        QVERIFY(!child<QPushButton>(screen, "sBitBtn12")->isEnabled());
        // The choice's object name comes from the data row.
        QVERIFY(click(screen, choice.toLatin1().constData()));
        // Then for an item of the list the choice shows.
        QVERIFY(!child<QPushButton>(screen, "sBitBtn12")->isEnabled());
        QVERIFY(test::chooseShownTare(screen));
        QVERIFY(child<QPushButton>(screen, "sBitBtn12")->isEnabled());
        // The choice stays marked for the next visit, and so does the way on.
        QVERIFY(click(screen, "sBitBtn13"));
        // The tare page's inner pages are left one touch at a time; a touch that moves nothing
        // fails the test instead of looping.
        for (int touches = 0; page(screen) == 4; ++touches) {
            QVERIFY2(touches < 4, "\"Anterior\" does not leave the tare page");
            QVERIFY(click(screen, "sBitBtn13"));
        }
        // Back from the resource page, "Próximo" is enabled at once because the choice and the
        // item were kept, and no dialog came up on the whole walk.
        QVERIFY(click(screen, "sBitBtn7"));
        QVERIFY(child<QPushButton>(screen, "sBitBtn12")->isEnabled());
        QVERIFY(s.dialogs.shown().isEmpty());
        s.dialogs.answer({true});
        screen->close();
    }

    void extrusaoPalletPath()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        s.set("MAQUINA", "TARA", QStringLiteral("1"));
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(walkToResourcePage(screen));
        QVERIFY(click(screen, "sBitBtn7"));
        QVERIFY(click(screen, "sRadioGroup1_Pallet"));
        // Pallet shows the pallet list on inner page 2. The tubes follow on page 1, then the
        // dividers on page 3, whose quantity sCurrencyEdit2 starts at 1.
        QCOMPARE(innerPage(screen, "sPageControl3"), 2);
        QCOMPARE(column(screen, "sDBGrid7", 0), (QStringList{"PALLET DE MADEIRA PBR 1,00X1,20", "PALLET PLÁSTICO 1,00X1,20"}));
        QVERIFY(test::tareNext(screen));
        QCOMPARE(innerPage(screen, "sPageControl3"), 1);
        type(screen, "sCurrencyEdit1", QStringLiteral("3"));
        QVERIFY(test::tareNext(screen));
        QCOMPARE(innerPage(screen, "sPageControl3"), 3);
        QCOMPARE(child<QLineEdit>(screen, "sCurrencyEdit2")->text(), QStringLiteral("1"));
        QCOMPARE(column(screen, "sDBGrid8", 0), QStringList{"DIVISÓRIA DE PAPELÃO ONDULADO"});
        // "Anterior" from the dividers returns to the tubes, and the quantity typed earlier lets
        // "Próximo" on again without a new entry.
        QVERIFY(click(screen, "sBitBtn13"));
        QCOMPARE(innerPage(screen, "sPageControl3"), 1);
        QVERIFY(test::tareNext(screen));
        QCOMPARE(innerPage(screen, "sPageControl3"), 3);
        QVERIFY(test::tareNext(screen));
        // No dialog came: the pallet path, with tubes typed and dividers preset, passes every
        // check.
        QCOMPARE(page(screen), 5);
        QVERIFY(s.dialogs.shown().isEmpty());
        // A new choice empties the quantities.
        QVERIFY(click(screen, "sBitBtn16"));
        QVERIFY(click(screen, "sRadioGroup1_Caixa"));
        QCOMPARE(child<QLineEdit>(screen, "sCurrencyEdit1")->text(), QString());
        QCOMPARE(child<QLineEdit>(screen, "sCurrencyEdit2")->text(), QString());
        s.dialogs.answer({true});
        screen->close();
    }

    void tecelagemPath()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        s.set("MAQUINA", "TARA", QStringLiteral("2"));
        s.set("MAQUINA", "CENTRO_CUSTO1", QStringLiteral("3102"));
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(walkToResourcePage(screen, QStringLiteral("3102")));
        QVERIFY(click(screen, "sBitBtn7"));
        QCOMPARE(page(screen), 4);
        // TARA 2 with 3102 is the weaving path: sPageControl2 shows page 1, sLabel5 is hidden, the
        // tube quantity is preset to 1 and two tubes are listed.
        QCOMPARE(child<QStackedWidget>(screen, "sPageControl2")->currentIndex(), 1);
        QVERIFY(!child<QLabel>(screen, "sLabel5")->isVisible());
        QCOMPARE(child<QLineEdit>(screen, "sCurrencyEdit3")->text(), QStringLiteral("1"));
        // No tube is chosen for the operator.
        QVERIFY(!child<QPushButton>(screen, "sBitBtn12")->isEnabled());
        QCOMPARE(child<QTableView>(screen, "sDBGrid9")->model()->rowCount(), 2);

        // Entering the field empties it and shows the keypad; its keys type into the field.
        auto *quantity = child<QLineEdit>(screen, "sCurrencyEdit3");
        quantity->setFocus();
        // Focus arrives through the event loop, so the test waits for it. On arrival the field is
        // empty and the keypad sTouchKeyboard1 is shown.
        QTRY_VERIFY(quantity->hasFocus());
        QVERIFY(child<QWidget>(screen, "sTouchKeyboard1")->isVisible());
        QCOMPARE(quantity->text(), QString());
        // A typed 0 is refused with the same message as an empty field.
        QVERIFY(click(child<QWidget>(screen, "sTouchKeyboard1"), "Key0"));
        QVERIFY(test::tareNext(screen));
        QCOMPARE(s.dialogs.texts(), QStringList{QuantityMessage});
        QCOMPARE(page(screen), 4);
        quantity->setFocus();
        QVERIFY(click(child<QWidget>(screen, "sTouchKeyboard1"), "Key4"));
        QCOMPARE(quantity->text(), QStringLiteral("4"));
        // The keypad's Enter hides the keypad and moves focus to "Próximo".
        QVERIFY(click(child<QWidget>(screen, "sTouchKeyboard1"), "KeyEnter"));
        QVERIFY(!child<QWidget>(screen, "sTouchKeyboard1")->isVisible());
        QVERIFY(child<QPushButton>(screen, "sBitBtn12")->hasFocus());
        QVERIFY(test::tareNext(screen));
        QCOMPARE(page(screen), 5);
        QVERIFY2(!child<QLineEdit>(screen, "sEdit1")->isEnabled(), "3102 asks no TRB");
        s.dialogs.answer({true});
        screen->close();
    }

    void cortePath()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        s.set("MAQUINA", "TARA", QStringLiteral("3"));
        s.set("MAQUINA", "CENTRO_CUSTO1", QStringLiteral("3601"));
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(walkToResourcePage(screen, QStringLiteral("3601")));
        QVERIFY(click(screen, "sBitBtn7"));
        // TARA 3 with 3601 is the cutting path: sPageControl2 shows page 2 and sPageControl4
        // starts on page 1. Paleteira shows the single pallet jack on page 0, and back on Pallet,
        // "Próximo" reaches the weighing page with no tube step.
        QCOMPARE(child<QStackedWidget>(screen, "sPageControl2")->currentIndex(), 2);
        QCOMPARE(innerPage(screen, "sPageControl4"), 1);
        QVERIFY(click(screen, "sRadioGroup2_Paleteira"));
        QCOMPARE(innerPage(screen, "sPageControl4"), 0);
        QCOMPARE(column(screen, "sDBGrid10", 0), QStringList{"PALETEIRA MANUAL 2,5 T"});
        QVERIFY(click(screen, "sRadioGroup2_Pallet"));
        QCOMPARE(innerPage(screen, "sPageControl4"), 1);
        QVERIFY(test::tareNext(screen));
        QCOMPARE(page(screen), 5);
        QVERIFY(s.dialogs.shown().isEmpty());
        s.dialogs.answer({true});
        screen->close();
    }

    void outroPath_data()
    {
        QTest::addColumn<QString>("flags");     // CAIXA TUBETE PALLET PALETEIRA
        QTest::addColumn<QList<int>>("pages");  // inner pages visited, in order
        // Only flagged items get an inner page, always in the order box, tube, pallet, pallet
        // jack; "0101" visits 1, then 3.
        QTest::newRow("all four") << "1111" << QList<int>{0, 1, 2, 3};
        QTest::newRow("tube and pallet jack") << "0101" << QList<int>{1, 3};
        QTest::newRow("pallet only") << "0010" << QList<int>{2};
    }
    void outroPath()
    {
        QFETCH(QString, flags);
        QFETCH(QList<int>, pages);
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        s.set("MAQUINA", "TARA", QStringLiteral("4"));
        const char *keys[] = {"CAIXA", "TUBETE", "PALLET", "PALETEIRA"};
        // flags.mid(i, 1) writes one digit per key, in the order of keys[].
        for (int i = 0; i < 4; ++i)
            s.set("MAQUINA_TARA_OUTRO", keys[i], flags.mid(i, 1));
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(walkToResourcePage(screen));
        QVERIFY(click(screen, "sBitBtn7"));
        QCOMPARE(page(screen), 4);
        // TARA 4 is the other path: sPageControl2 shows page 3, sLabel5 is hidden, and the item
        // pages are in sPageControl5.
        QCOMPARE(child<QStackedWidget>(screen, "sPageControl2")->currentIndex(), 3);
        QVERIFY(!child<QLabel>(screen, "sLabel5")->isVisible());
        for (int p : pages) {
            // Each step first checks that the walk is still on the tare page and on the expected
            // inner page; the tube page's quantity sCurrencyEdit4 starts at 1.
            QCOMPARE(page(screen), 4);
            QCOMPARE(innerPage(screen, "sPageControl5"), p);
            if (p == 1)
                QCOMPARE(child<QLineEdit>(screen, "sCurrencyEdit4")->text(), QStringLiteral("1"));
            QVERIFY(test::tareNext(screen));
        }
        QCOMPARE(page(screen), 5);
        // Back again through the same pages in reverse, then the resource page.
        QVERIFY(click(screen, "sBitBtn16"));
        for (int i = int(pages.size()) - 1; i >= 0; --i) {
            QCOMPARE(page(screen), 4);
            QCOMPARE(innerPage(screen, "sPageControl5"), pages[i]);
            QVERIFY(click(screen, "sBitBtn13"));
        }
        QCOMPARE(page(screen), 3);
        QVERIFY(s.dialogs.shown().isEmpty());
        s.dialogs.answer({true});
        screen->close();
    }

    void outroTubeQuantityCheckedOnLeaving()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        s.set("MAQUINA", "TARA", QStringLiteral("4"));
        // Flags 0110: the walk starts on the tube page and goes on to the pallet page, 2.
        s.set("MAQUINA_TARA_OUTRO", "CAIXA", QStringLiteral("0"));
        s.set("MAQUINA_TARA_OUTRO", "TUBETE", QStringLiteral("1"));
        s.set("MAQUINA_TARA_OUTRO", "PALLET", QStringLiteral("1"));
        s.set("MAQUINA_TARA_OUTRO", "PALETEIRA", QStringLiteral("0"));
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(walkToResourcePage(screen));
        QVERIFY(click(screen, "sBitBtn7"));
        QCOMPARE(innerPage(screen, "sPageControl5"), 1);
        // The tube first: "Próximo", where Enter leads, waits for it.
        QVERIFY(test::chooseShownTare(screen));
        auto *quantity = child<QLineEdit>(screen, "sCurrencyEdit4");
        auto *keypad = child<QWidget>(screen, "sTouchKeyboard1");
        QCOMPARE(quantity->text(), QStringLiteral("1"));
        quantity->setFocus();
        QTRY_VERIFY(quantity->hasFocus());
        // Keyboard focus selects the preset 1 whole, whereas the touch below empties it.
        QCOMPARE(quantity->selectedText(), QStringLiteral("1"));

        // Touching it empties it and shows the keypad; leaving it empty is refused at once.
        QTest::mouseClick(quantity, Qt::LeftButton);
        QCOMPARE(quantity->text(), QString());
        QVERIFY(keypad->isVisible());
        // Tab focus moving to "Anterior" with the field empty is refused at once: one message,
        // focus back on the field, still the tare page.
        child<QPushButton>(screen, "sBitBtn13")->setFocus(Qt::TabFocusReason);
        QCOMPARE(s.dialogs.texts(), QStringList{QuantityMessage});
        QVERIFY(quantity->hasFocus());
        QCOMPARE(page(screen), 4);

        QVERIFY(click(keypad, "Key2"));
        QVERIFY(click(keypad, "KeyEnter"));
        QVERIFY(child<QPushButton>(screen, "sBitBtn12")->hasFocus());
        QVERIFY(!keypad->isVisible());
        QVERIFY(test::tareNext(screen));
        QCOMPARE(innerPage(screen, "sPageControl5"), 2);
        // Still only the earlier refusal, so the 2 passed.
        QCOMPARE(s.dialogs.texts(), QStringList{QuantityMessage});
        s.dialogs.answer({true});
        screen->close();
    }

    void tareSwitchedOffSkipsTheTarePage()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        s.set("MAQUINA", "TARA", QStringLiteral("1"));
        // DESATIVA_TARA_APONTAMENTO at 1 outweighs TARA 1, and the walk goes straight to the
        // weighing page.
        s.set("DESATIVA_TARA", "DESATIVA_TARA_APONTAMENTO", QStringLiteral("1"));
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(walkToResourcePage(screen));
        QVERIFY(click(screen, "sBitBtn7"));
        QCOMPARE(page(screen), 5);
        // Back to the resource page it came from: the tare page was never set up.
        QVERIFY(click(screen, "sBitBtn16"));
        QCOMPARE(page(screen), 3);
        s.dialogs.answer({true});
        screen->close();
    }

    // TARA changed in the file while the screen is open: "Anterior" still goes back the way the
    // operator came, and the new rule applies from the resource page on.
    void taraChangedWhileOpen()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(walkToResourcePage(screen));
        QVERIFY(click(screen, "sBitBtn7"));
        QCOMPARE(page(screen), 5);
        // Written while the weighing page is shown. "Anterior" still returns to page 3, and the
        // next sBitBtn7 applies the new TARA by opening the extrusion set, page 0.
        s.set("MAQUINA", "TARA", QStringLiteral("1"));
        QVERIFY(click(screen, "sBitBtn16"));
        QCOMPARE(page(screen), 3);
        QVERIFY(click(screen, "sBitBtn7"));
        QCOMPARE(page(screen), 4);
        QCOMPARE(child<QStackedWidget>(screen, "sPageControl2")->currentIndex(), 0);
        s.dialogs.answer({true});
        screen->close();
    }

    void weighingPageFields()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(walkToResourcePage(screen));
        QVERIFY(click(screen, "sBitBtn7"));
        auto *units = child<QLineEdit>(screen, "sCurrencyEdit5");
        // sTouchKeyboard2 is the weighing page's keypad, hidden until a field calls it.
        auto *keypad = child<QWidget>(screen, "sTouchKeyboard2");
        QVERIFY(!keypad->isVisible());
        QVERIFY(click(screen, "sBitBtn11"));
        QVERIFY(units->isEnabled());
        QTRY_VERIFY(units->hasFocus());
        QVERIFY(keypad->isVisible());
        // Return in the units field sends focus to the scale button; the units field is then
        // disabled again and the keypad hidden.
        QTest::keyClick(units, Qt::Key_Return);
        QVERIFY(child<QPushButton>(screen, "sBitBtn9")->hasFocus());
        QVERIFY2(!units->isEnabled(), "leaving the units field disables it");
        QVERIFY(!keypad->isVisible());

        auto *trb = child<QLineEdit>(screen, "sEdit1");
        trb->setFocus();
        QTRY_VERIFY(keypad->isVisible());
        // The TRB field takes keypad keys and typed keys alike, but only digits: "a3" adds only
        // the 3, giving "123".
        QVERIFY(click(keypad, "Key1"));
        QVERIFY(click(keypad, "Key2"));
        QTest::keyClicks(trb, QStringLiteral("a3"));
        QCOMPARE(trb->text(), QStringLiteral("123"));
        s.dialogs.answer({true});
        screen->close();
    }

    // The weighing keypad stands whole beside the fields on the screens the terminals have.
    void keypadBesideTheFields_data()
    {
        QTest::addColumn<QString>("tipoPesagem");
        QTest::addColumn<QSize>("size");
        // Three terminal sizes, each with the scale (0) and with a typed weight (1): six rows in
        // all.
        for (const QSize size : {QSize(1024, 768), QSize(1366, 768), QSize(1920, 1080)}) {
            const QByteArray name = QByteArray::number(size.width()) + "x" + QByteArray::number(size.height());
            QTest::newRow("scale " + name) << "0" << size;
            QTest::newRow("typed " + name) << "1" << size;
        }
    }
    void keypadBesideTheFields()
    {
        QFETCH(QString, tipoPesagem);
        QFETCH(QSize, size);
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        s.set("BALANCA", "Tipo_Pesagem", tipoPesagem);
        QPointer<TApontamentoFrm> screen = s.open();
        // showNormal() comes first because the full-screen window keeps the screen's size;
        // QTRY_COMPARE waits for the resize to land.
        screen->showNormal();
        screen->resize(size);
        QTRY_COMPARE(screen->size(), size);
        QVERIFY(walkToResourcePage(screen));
        QVERIFY(click(screen, "sBitBtn7"));
        auto *keypad = child<QWidget>(screen, "sTouchKeyboard2");
        // Focusing TRB calls up the keypad. It must fit inside its parent and overlap none of the
        // listed controls, each of which must also be at least 150 pixels wide.
        child<QLineEdit>(screen, "sEdit1")->setFocus();
        QTRY_VERIFY(keypad->isVisible());
        QWidget *work = keypad->parentWidget();
        QVERIFY2(work->rect().contains(keypad->geometry()), "the keypad is cut off");
        for (const char *name : {"sCurrencyEdit5", "sCurrencyEdit6", "sEdit1", "sEdit2", "Turma", "sBitBtn9", "sBitBtn10", "sBitBtn11"}) {
            QWidget *control = child<QWidget>(screen, name);
            QVERIFY2(!control->geometry().intersects(keypad->geometry()), name);
            QVERIFY2(control->width() >= 150, name);
        }
        s.dialogs.answer({true});
        screen->close();
    }

    void typedWeightWhenTheScaleIsNotUsed()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        s.set("BALANCA", "Tipo_Pesagem", QStringLiteral("1"));
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(walkToResourcePage(screen));
        QVERIFY(click(screen, "sBitBtn7"));
        auto *weight = child<QLineEdit>(screen, "sCurrencyEdit6");
        // Tipo_Pesagem 1: the scale button is disabled, and the weight field is enabled and takes
        // focus with its keypad on entry.
        QVERIFY(!child<QPushButton>(screen, "sBitBtn9")->isEnabled());
        QVERIFY(weight->isEnabled());
        QTRY_VERIFY(weight->hasFocus());
        QVERIFY(child<QWidget>(screen, "sTouchKeyboard2")->isVisible());
        s.dialogs.answer({true});
        screen->close();
    }

    void fingerprintConfirmsTheOperator()
    {
        QTemporaryDir readerDir;
        QString anaRight;
        {
            test::VirtualFingerReader enrol(readerDir.filePath(QStringLiteral("enrol.sock")));
            anaRight = test::enrolOnVirtualReader(enrol, QStringLiteral("ana-right"), 7);
        }
        QVERIFY(!anaRight.isEmpty());
        test::VirtualFingerReader reader(readerDir.filePath(QStringLiteral("reader.sock")));
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        // With Impressao_Digital at 0, leaving the operator page waits on a finger. The MARIA row
        // gets user id 7 and the enrolled template, so only that finger matches her.
        s.set("BALANCA", "Impressao_Digital", QStringLiteral("0"));
        QSqlQuery q(s.dm.UniConnection_Local.database());
        QVERIFY(q.prepare(QStringLiteral("update usuario set USERID = '7', TEXTENCODEFIR = :FIR where NOME = 'MARIA JOSÉ CONCEIÇÃO'")));
        q.bindValue(QStringLiteral(":FIR"), anaRight);
        QVERIFY(q.exec());
        QPointer<TApontamentoFrm> screen = s.open(FprintEngine::factory());
        QVERIFY(choose(screen, "sDBGrid1", 0, QStringLiteral("MARIA JOSÉ CONCEIÇÃO")));

        // A finger nobody enrolled: refused, the page stays.
        reader.touch(QStringLiteral("stranger"));
        QVERIFY(click(screen, "sBitBtn1"));
        // finish() ends the touch after the click has asked for it; every attempt below repeats
        // the order touch, click, finish.
        reader.finish();
        QCOMPARE(page(screen), 0);
        QCOMPARE(s.dialogs.texts(), QStringList{fingerprinttexts::identifyFailure()});

        reader.touch(QStringLiteral("ana-right"));
        QVERIFY(click(screen, "sBitBtn1"));
        reader.finish();
        // The enrolled finger goes on to the cost centre page, with her row still current.
        QCOMPARE(page(screen), 1);
        QCOMPARE(child<QTableView>(screen, "sDBGrid1")->currentIndex().data().toString(), QStringLiteral("MARIA JOSÉ CONCEIÇÃO"));

        // Back to the operator page by way of the product page, which opens the list again: the
        // operator stays chosen, and leaving the page asks for the finger again.
        QVERIFY(test::touchRow(screen, "sDBGrid2"));
        // sBitBtn6 is the product page's way back, and sBitBtn4 the cost centre page's.
        QVERIFY(click(screen, "sBitBtn3"));
        QVERIFY(click(screen, "sBitBtn6"));
        QVERIFY(click(screen, "sBitBtn4"));
        QCOMPARE(page(screen), 0);
        QCOMPARE(child<QTableView>(screen, "sDBGrid1")->currentIndex().data().toString(), QStringLiteral("MARIA JOSÉ CONCEIÇÃO"));
        // Her row is current again, yet the finger is asked again: a stranger stays on page 0, and
        // hers goes on.
        reader.touch(QStringLiteral("stranger"));
        QVERIFY(click(screen, "sBitBtn1"));
        reader.finish();
        QCOMPARE(page(screen), 0);
        reader.touch(QStringLiteral("ana-right"));
        QVERIFY(click(screen, "sBitBtn1"));
        reader.finish();
        QCOMPARE(page(screen), 1);
        s.dialogs.answer({true});
        screen->close();
    }

    void noFingerprintEngine()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        s.set("BALANCA", "Impressao_Digital", QStringLiteral("0"));
        // The factory fails with an error text. The screen still opens, shows one system dialog
        // carrying that text, and stays on the operator page.
        QPointer<TApontamentoFrm> screen = s.open([](QString *error) -> std::unique_ptr<FingerprintEngine> {
            *error = QStringLiteral("no fingerprint reader found");
            return nullptr;
        });
        QCOMPARE(s.dialogs.shown().size(), 1);
        QVERIFY(s.dialogs.shown().first().system);
        QVERIFY(s.dialogs.shown().first().text.contains(QStringLiteral("no fingerprint reader found")));
        QCOMPARE(page(screen), 0);
        s.dialogs.answer({true});
        screen->close();
    }

    void pesarReadsTheScale()
    {
        test::ScalePty pty;
        QVERIFY2(pty.start(), qPrintable(pty.error()));
        // A simulated scale on a PTY reporting 125. The station's scale keys point at the PTY's
        // station end with the matching model and precision.
        QVERIFY2(pty.startSimulator({"--model", "0", "--weight", "125", "--precisao", "2", "--rate", "20"}), qPrintable(pty.error()));
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        s.set("BALANCA", "Modelo_Balanca", QStringLiteral("0"));
        s.set("BALANCA", "PortName", pty.stationEnd());
        s.set("BALANCA", "Precisao", QStringLiteral("2"));
        s.set("BALANCA", "Num_Leitura", QStringLiteral("2"));
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(walkToResourcePage(screen));
        QVERIFY(click(screen, "sBitBtn7"));
        QVERIFY(click(screen, "sBitBtn9"));
        // The reading lands in sCurrencyEdit6 as "125", with no dialog.
        QCOMPARE(child<QLineEdit>(screen, "sCurrencyEdit6")->text(), QStringLiteral("125"));
        QVERIFY(s.dialogs.shown().isEmpty());

        // The scale's port gone: the operator is told, and the weight field is emptied so the
        // earlier reading cannot be confirmed as this one.
        s.set("BALANCA", "PortName", pty.folder() + QStringLiteral("/no-such-port"));
        // PortName is read at each press, so the key written after open() already applies here.
        QVERIFY(click(screen, "sBitBtn9"));
        QCOMPARE(s.dialogs.texts(), QStringList{ScaleMessages::PortNotIdentified});
        QCOMPARE(child<QLineEdit>(screen, "sCurrencyEdit6")->text(), QString());
        s.dialogs.answer({true});
        screen->close();
    }

    void closingAsksFirst()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        QPointer<TApontamentoFrm> screen = s.open();
        // No answer is queued yet: the question, of kind Q with Sim and Não, must leave the screen
        // open.
        QVERIFY(click(screen, "sBitBtn2"));
        QCOMPARE(s.dialogs.shown().size(), 1);
        QCOMPARE(s.dialogs.shown().first().text, QStringLiteral("Deseja fechar a tela de Apontamento?"));
        QCOMPARE(s.dialogs.shown().first().kind, QChar(u'Q'));
        QCOMPARE(s.dialogs.shown().first().buttons, (QList<int>{BtnSim, BtnNao}));
        QVERIFY2(screen && screen->isVisible(), "\"Não\" keeps the screen");
        s.dialogs.answer({true});
        // With "Sim" queued, the same button closes the screen and deletes it.
        QVERIFY(click(screen, "sBitBtn2"));
        QTRY_VERIFY(screen.isNull());
    }
};

// The GUI form of QTEST_MAIN, since these tests show widgets.
QTEST_MAIN(TestApontamentoFrm)
#include "tst_tapontamentofrm.moc"
