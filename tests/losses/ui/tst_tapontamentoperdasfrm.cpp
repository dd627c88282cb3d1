// The loss screen through its named controls, offscreen, on the demo plant: the local database in
// SQLite, the ERP in SQLite (the pages) or on PostgreSQL with the scale simulator and the serial
// label printer on PTY pairs (the confirmations).
#include "kit/queryrowsmodel.h"
#include "kit/stepline.h"
#include "losses/ui/tapontamentoperdasfrm.h"
#include "support/helpercheck.h"
#include "support/productionstation.h"
#include "support/testservices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

using namespace balvora;
using balvora::test::child;
using balvora::test::choose;
using balvora::test::click;
using balvora::test::column;
using balvora::test::innerPage;
using balvora::test::page;
using balvora::test::Station;
using balvora::test::touchRow;

namespace {

const QString Waiting = QStringLiteral("Aguardando pesagem...");

QList<QSqlRecord> lossRows(const QSqlDatabase &db)
{
    QList<QSqlRecord> out;
    QSqlQuery q(db);
    q.exec(QStringLiteral("select * from pesagem_perdas_orv order by COD_PESAGEM_PERDAS"));
    while (q.next())
        out << q.record();
    return out;
}

// Operator, cost centre `cc`, its first order and resource: stands on the resource page.
[[nodiscard]] bool walkToResourcePage(QWidget *screen, const QString &cc = QStringLiteral("3101"))
{
    [&] { QVERIFY(choose(screen, "sDBGrid1", 0, QStringLiteral("CARLOS EDUARDO LIMA"))); }();
    return !QTest::currentTestFailed() && balvora::test::walkToResourcePage(screen, cc);
}

// From the motive page: the first motive and destination, to the weighing page.
[[nodiscard]] bool walkFromMotives(QWidget *screen)
{
    [&] {
        QCOMPARE(page(screen), 5);
        QVERIFY(child<QTableView>(screen, "sDBGrid16")->model()->rowCount() > 0);
        QVERIFY(touchRow(screen, "sDBGrid16"));
        QVERIFY(click(screen, "sBitBtn18"));
        QCOMPARE(page(screen), 6);
        QVERIFY(choose(screen, "sDBGrid17", 1, QStringLiteral("APARA-PP-MOIDA")));
        QVERIFY(click(screen, "sBitBtn20"));
        QCOMPARE(page(screen), 7);
    }();
    return !QTest::currentTestFailed();
}

// On the extrusion station of prepare(): the box tare, first motive, destination APARA-PP-MOIDA,
// "Pesar" on the simulator and crew "D": stands on the weighing page.
[[nodiscard]] bool walkToWeighing(QWidget *screen)
{
    [&] {
        QVERIFY(walkToResourcePage(screen));
        QVERIFY(click(screen, "sBitBtn7"));
        QCOMPARE(page(screen), 4);
        QVERIFY(click(screen, "sRadioGroup1_Caixa"));
        QVERIFY(touchRow(screen, "sDBGrid5"));
        QVERIFY(click(screen, "sBitBtn12"));
        QVERIFY(walkFromMotives(screen));
        QVERIFY(click(screen, "sBitBtn9"));
        QCOMPARE(child<QLineEdit>(screen, "sCurrencyEdit6")->text(), test::Weight);
        QVERIFY(click(screen, "Turma_D"));
    }();
    return !QTest::currentTestFailed();
}

// A touch on each of the first three rows of the component list; false when the list holds fewer.
[[nodiscard]] bool tickThreeComponents(QWidget *screen)
{
    auto *list = child<QTableView>(screen, "sListView1");
    BALVORA_CHECK2(list->model()->rowCount() >= 3, qPrintable(QString::number(list->model()->rowCount())));
    for (int row = 0; row < 3; ++row)
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 1)).center());
    return true;
}

// Moves the order list to the order of `product` (C2_PRODUTO).
[[nodiscard]] bool chooseOrderOf(QWidget *screen, const QString &product)
{
    auto *grid = child<QTableView>(screen, "sDBGrid3");
    auto *orders = qobject_cast<QueryRowsModel *>(grid->model());
    for (int row = 0; orders && row < orders->count(); ++row) {
        if (orders->record(row).value(QStringLiteral("C2_PRODUTO")).toString().trimmed() == product) {
            grid->setCurrentIndex(orders->index(row, 0));
            return true;
        }
    }
    return false;
}

// From the product page on a station without tare: the chosen order, its first resource, the
// first motive and destination APARA-PP-MOIDA, to the weighing page.
[[nodiscard]] bool walkFromProducts(QWidget *screen)
{
    [&] {
        QCOMPARE(page(screen), 2);
        QVERIFY(click(screen, "sBitBtn5"));
        QCOMPARE(page(screen), 3);
        QVERIFY(touchRow(screen, "sDBGrid4"));
        QVERIFY(click(screen, "sBitBtn7"));
        QVERIFY(walkFromMotives(screen));
    }();
    return !QTest::currentTestFailed();
}

} // namespace

class TestApontamentoPerdasFrm : public QObject
{
    Q_OBJECT

private slots:
    // Every list page of the screen opens with no row chosen, and its "Próximo" lets nobody
    // through until a row is touched: nothing is booked under whoever is listed first.
    void nextWaitsForAChoice_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("next");
        QTest::newRow("operator") << 0 << "sDBGrid1" << "sBitBtn1";
        QTest::newRow("cost centre") << 1 << "sDBGrid2" << "sBitBtn3";
        QTest::newRow("order") << 2 << "sDBGrid3" << "sBitBtn5";
        QTest::newRow("resource") << 3 << "sDBGrid4" << "sBitBtn7";
        QTest::newRow("tare box") << 4 << "sDBGrid5" << "sBitBtn12";
        QTest::newRow("motive") << 5 << "sDBGrid16" << "sBitBtn18";
        QTest::newRow("destination") << 6 << "sDBGrid17" << "sBitBtn20";
    }
    void nextWaitsForAChoice()
    {
        QFETCH(int, target);
        QFETCH(QString, grid);
        QFETCH(QString, next);
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        s.set("MAQUINA", "TARA", QStringLiteral("1"));
        s.set("DESATIVA_TARA", "DESATIVA_TARA_APONT_PERDAS", QStringLiteral("0"));
        QPointer<TApontamentoPerdasFrm> screen = s.openLosses();
        const char *const grids[] = {"sDBGrid1", "sDBGrid2", "sDBGrid3", "sDBGrid4", "sDBGrid5", "sDBGrid16", "sDBGrid17"};
        const char *const nexts[] = {"sBitBtn1", "sBitBtn3", "sBitBtn5", "sBitBtn7", "sBitBtn12", "sBitBtn18", "sBitBtn20"};
        for (int at = 0; at <= target; ++at) {
            QCOMPARE(page(screen), at);
            if (at == 4) {
                // The Extrusão tare shows no list before "Caixa" or "Pallet", and waits.
                QVERIFY(!child<QWidget>(screen, "sPageControl3")->isVisible());
                QVERIFY(!child<QPushButton>(screen, "sBitBtn12")->isEnabled());
                QVERIFY(click(screen, "sRadioGroup1_Caixa"));
                QVERIFY(child<QWidget>(screen, "sPageControl3")->isVisible());
            }
            if (at == target)
                break;
            QVERIFY(touchRow(screen, grids[at]));
            QVERIFY(click(screen, nexts[at]));
        }
        auto *list = child<QTableView>(screen, qPrintable(grid));
        QVERIFY2(list->model()->rowCount() > 0, "a list with rows to choose from");
        QVERIFY(!list->currentIndex().isValid());
        QVERIFY(!list->selectionModel()->hasSelection());
        QVERIFY2(!click(screen, qPrintable(next)), "\"Próximo\" lets the first row through");
        QCOMPARE(page(screen), target);
        // The record navigator's first touch is a choice too; the last row is touched here.
        QVERIFY(touchRow(screen, qPrintable(grid), list->model()->rowCount() - 1));
        QVERIFY(child<QPushButton>(screen, qPrintable(next))->isEnabled());
        QVERIFY(click(screen, qPrintable(next)));
        QCOMPARE(page(screen), target + 1);
        s.dialogs.answer({true});
        screen->close();
    }

    // The step line names the page and what the pages before it chose; every page has a way out:
    // "Fechar" at the bottom left of the list pages, beside "Anterior" on the weighing page.
    void stepLineAndAWayOutOnEveryPage()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        s.set("MAQUINA", "TARA", QStringLiteral("0"));
        QPointer<TApontamentoPerdasFrm> screen = s.openLosses();
        auto *steps = child<StepLine>(screen, "StepLine");
        QCOMPARE(steps->text(), QStringLiteral("1/9"));
        auto *pages = child<QStackedWidget>(screen, "sPageControl1");
        QVERIFY2(!pages->currentWidget()->findChild<QPushButton *>(QStringLiteral("FecharTela")), "the operator page has \"   Sair\"");
        // "   Sair" at the far left, "Anterior" of the next page beside "Próximo": a second touch
        // where "   Sair" was never goes back.
        const QRect sair = child<QPushButton>(screen, "sBitBtn2")->geometry();
        QVERIFY(choose(screen, "sDBGrid1", 0, QStringLiteral("CARLOS EDUARDO LIMA")));
        QVERIFY(click(screen, "sBitBtn1"));
        QCOMPARE(steps->text(), QStringLiteral("2/9 · CARLOS EDUARDO LIMA"));
        QVERIFY(!child<QPushButton>(screen, "sBitBtn4")->geometry().intersects(sair));
        QVERIFY(child<QPushButton>(pages->currentWidget(), "FecharTela")->isVisible());
        QVERIFY(choose(screen, "sDBGrid2", 0, QStringLiteral("3101")));
        QVERIFY(click(screen, "sBitBtn3"));
        QVERIFY(chooseOrderOf(screen, QStringLiteral("FIO-RAF-BR-01")));
        const QString op = child<QTableView>(screen, "sDBGrid3")->currentIndex().data().toString().trimmed();
        QVERIFY(click(screen, "sBitBtn5"));
        QCOMPARE(steps->text(), QStringLiteral("4/9 · CARLOS EDUARDO LIMA › 3101 › OP ") + op);
        QVERIFY(click(screen, "sBitBtn8"));
        QCOMPARE(steps->text(), QStringLiteral("3/9 · CARLOS EDUARDO LIMA › 3101"));
        QVERIFY(walkFromProducts(screen));
        QCOMPARE(page(screen), 7);
        QVERIFY(steps->text().startsWith(QStringLiteral("8/9 · CARLOS EDUARDO LIMA › 3101 › OP ") + op + QStringLiteral(" › ")));
        // The weighing page has its own "Fechar", where the production screen has it.
        QVERIFY(!pages->currentWidget()->findChild<QPushButton *>(QStringLiteral("FecharTela")));
        s.dialogs.answer({false});
        QVERIFY(click(screen, "sBitBtn27"));
        QCOMPARE(s.dialogs.texts().last(), QStringLiteral("Deseja fechar a tela do Apontamento de Perdas?"));
        QVERIFY(!screen.isNull());
        QCOMPARE(page(screen), 7);
        // From a list page, one touch and the question.
        QVERIFY(click(screen, "sBitBtn23"));
        QCOMPARE(page(screen), 6);
        s.dialogs.answer({true});
        QVERIFY(click(pages->currentWidget(), "FecharTela"));
        QTRY_VERIFY(screen.isNull());
    }

    void opensOnTheOperatorPage()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        QPointer<TApontamentoPerdasFrm> screen = s.openLosses();
        QCOMPARE(screen->windowTitle(), QStringLiteral("Apontamento de Perdas"));
        QCOMPARE(page(screen), 0);
        auto *pages = child<QStackedWidget>(screen, "sPageControl1");
        QStringList captions;
        for (int i = 0; i < pages->count(); ++i)
            captions << pages->widget(i)->windowTitle();
        QCOMPARE(captions, (QStringList{"Operador", "Centro de Custo", "Produto", "Recurso", "Tara", "Motivos", "Destino",
                                        "Pesagem", "Componentes"}));
        QCOMPARE(innerPage(screen, "sPageControl3"), 0);
        QCOMPARE(innerPage(screen, "sPageControl4"), 0);
        QCOMPARE(innerPage(screen, "sPageControl5"), 1);
        // Closing asks first; "Não" keeps the screen.
        QVERIFY(!screen->close());
        QCOMPARE(s.dialogs.texts(), QStringList{"Deseja fechar a tela do Apontamento de Perdas?"});
        s.dialogs.answer({true});
        QVERIFY(screen->close());
        QTRY_VERIFY(screen.isNull());
    }

    // The lists of the loss pages with their titles, and the walk back.
    void motiveAndDestinationPages()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        s.set("MAQUINA", "TARA", QStringLiteral("0"));
        QPointer<TApontamentoPerdasFrm> screen = s.openLosses();
        QVERIFY(walkToResourcePage(screen));
        QVERIFY(click(screen, "sBitBtn7"));
        QCOMPARE(page(screen), 5);
        auto *motives = child<QTableView>(screen, "sDBGrid16");
        QCOMPARE(motives->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Motivo"));
        QCOMPARE(motives->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição Motivo"));
        QCOMPARE(column(screen, "sDBGrid16", 1),
                 (QStringList{"FIO QUEBRADO NA EXTRUSÃO", "TROCA DE BOBINA", "ACERTO DE MÁQUINA", "CONTAMINAÇÃO DO MATERIAL",
                              "ERRO DE IMPRESSÃO"}));
        QVERIFY(touchRow(screen, "sDBGrid16"));
        QVERIFY(click(screen, "sBitBtn18"));
        QCOMPARE(page(screen), 6);
        QCOMPARE(column(screen, "sDBGrid17", 1), (QStringList{"APARA-IMP", "APARA-PP-MOIDA", "REFUGO-TEC"}));
        QCOMPARE(child<QTableView>(screen, "sDBGrid17")->model()->headerData(4, Qt::Horizontal).toString(),
                 QStringLiteral("Unidade Medida"));
        QVERIFY(click(screen, "sBitBtn21"));
        QCOMPARE(page(screen), 5);
        QVERIFY(click(screen, "sBitBtn19"));
        QCOMPARE(page(screen), 3);
        s.dialogs.answer({true});
        screen->close();
    }

    // Which page follows the resource page, and where "Anterior" on the motive page leads.
    void tareOrNot_data()
    {
        QTest::addColumn<QString>("tara");
        QTest::addColumn<QString>("disabled");
        QTest::addColumn<int>("next");
        QTest::newRow("none") << "0" << "0" << 5;
        QTest::newRow("Tecelagem never shows the tare page") << "2" << "0" << 5;
        QTest::newRow("Extrusão") << "1" << "0" << 4;
        QTest::newRow("Extrusão, tare switched off") << "1" << "1" << 5;
        QTest::newRow("Corte") << "3" << "0" << 4;
        QTest::newRow("Corte, tare switched off") << "3" << "1" << 5;
        QTest::newRow("Outro, tare switched off") << "4" << "1" << 5;
    }
    void tareOrNot()
    {
        QFETCH(QString, tara);
        QFETCH(QString, disabled);
        QFETCH(int, next);
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        s.set("MAQUINA", "TARA", tara);
        s.set("DESATIVA_TARA", "DESATIVA_TARA_APONT_PERDAS", disabled);
        QPointer<TApontamentoPerdasFrm> screen = s.openLosses();
        QVERIFY(walkToResourcePage(screen));
        QVERIFY(click(screen, "sBitBtn7"));
        QCOMPARE(page(screen), next);
        if (next == 4) {
            // Before a choice the tare would be nothing: "Próximo" waits for it.
            QVERIFY(!click(screen, "sBitBtn12"));
            QVERIFY(click(screen, tara == QLatin1String("1") ? "sRadioGroup1_Pallet" : "sRadioGroup2_Pallet"));
            QCOMPARE(innerPage(screen, tara == QLatin1String("1") ? "sPageControl3" : "sPageControl4"), tara == QLatin1String("1") ? 2 : 1);
            // And then for a pallet.
            QVERIFY(!click(screen, "sBitBtn12"));
            QVERIFY(touchRow(screen, tara == QLatin1String("1") ? "sDBGrid7" : "sDBGrid11"));
            QVERIFY(click(screen, "sBitBtn12"));
            QCOMPARE(page(screen), 5);
        }
        QVERIFY(click(screen, "sBitBtn19"));
        QCOMPARE(page(screen), next == 4 ? 4 : 3);
        QVERIFY(s.dialogs.shown().isEmpty());
        s.dialogs.answer({true});
        screen->close();
    }

    // An Outro station shows the first list its flags ask for; none asked, no list.
    void outroShowsOneList_data()
    {
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("pallet");
        QTest::addColumn<QString>("paleteira");
        QTest::addColumn<int>("inner");
        QTest::addColumn<bool>("opened");
        QTest::newRow("box") << "1" << "1" << "1" << 0 << true;
        QTest::newRow("pallet") << "0" << "1" << "1" << 2 << true;
        QTest::newRow("pallet jack") << "0" << "0" << "1" << 3 << true;
        QTest::newRow("none") << "0" << "0" << "0" << 1 << false;
    }
    void outroShowsOneList()
    {
        QFETCH(QString, caixa);
        QFETCH(QString, pallet);
        QFETCH(QString, paleteira);
        QFETCH(int, inner);
        QFETCH(bool, opened);
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        s.set("MAQUINA", "TARA", QStringLiteral("4"));
        s.set("MAQUINA_TARA_OUTRO", "CAIXA", caixa);
        s.set("MAQUINA_TARA_OUTRO", "PALLET", pallet);
        s.set("MAQUINA_TARA_OUTRO", "PALETEIRA", paleteira);
        QPointer<TApontamentoPerdasFrm> screen = s.openLosses();
        QVERIFY(walkToResourcePage(screen));
        QVERIFY(click(screen, "sBitBtn7"));
        QCOMPARE(page(screen), 4);
        QCOMPARE(child<QStackedWidget>(screen, "sPageControl2")->currentIndex(), 3);
        QVERIFY(!child<QLabel>(screen, "sLabel5")->isVisible());
        QCOMPARE(::innerPage(screen, "sPageControl5"), inner);
        const char *grids[] = {"sDBGrid12", "sDBGrid13", "sDBGrid14", "sDBGrid15"};
        QCOMPARE(child<QTableView>(screen, grids[inner])->model()->rowCount() > 0, opened);
        if (opened) {
            QVERIFY(!click(screen, "sBitBtn12"));
            QVERIFY(touchRow(screen, grids[inner]));
        }
        QVERIFY(click(screen, "sBitBtn12"));
        QCOMPARE(page(screen), 5);
        s.dialogs.answer({true});
        screen->close();
    }

    // This screen offers no tube: an Outro station asking for tubes shows its first other list,
    // and "Anterior" on the one list shown leads back to the resource page.
    void outroWithoutTubesAndBack_data()
    {
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("pallet");
        QTest::addColumn<int>("inner");
        QTest::newRow("box") << "1" << "1" << 0;
        QTest::newRow("tubes asked, pallet shown") << "0" << "1" << 2;
        QTest::newRow("tubes asked, pallet jack shown") << "0" << "0" << 3;
    }
    void outroWithoutTubesAndBack()
    {
        QFETCH(QString, caixa);
        QFETCH(QString, pallet);
        QFETCH(int, inner);
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        s.set("MAQUINA", "TARA", QStringLiteral("4"));
        s.set("MAQUINA_TARA_OUTRO", "CAIXA", caixa);
        s.set("MAQUINA_TARA_OUTRO", "TUBETE", QStringLiteral("1"));
        s.set("MAQUINA_TARA_OUTRO", "PALLET", pallet);
        s.set("MAQUINA_TARA_OUTRO", "PALETEIRA", QStringLiteral("1"));
        QPointer<TApontamentoPerdasFrm> screen = s.openLosses();
        QVERIFY(walkToResourcePage(screen));
        QVERIFY(click(screen, "sBitBtn7"));
        QCOMPARE(page(screen), 4);
        QCOMPARE(::innerPage(screen, "sPageControl5"), inner);
        QVERIFY(click(screen, "sBitBtn13"));
        QCOMPARE(page(screen), 3);
        QCOMPARE(::innerPage(screen, "sPageControl5"), inner);
        QVERIFY(s.dialogs.shown().isEmpty());
        s.dialogs.answer({true});
        screen->close();
    }

    void weighingPageAndApontado()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        s.set("MAQUINA", "TARA", QStringLiteral("0"));
        s.set("BALANCA", "Tipo_Pesagem", QStringLiteral("1"));   // typed weight
        QPointer<TApontamentoPerdasFrm> screen = s.openLosses();
        QVERIFY(walkToResourcePage(screen));
        QVERIFY(click(screen, "sBitBtn7"));
        QVERIFY(walkFromMotives(screen));
        QCOMPARE(child<QLineEdit>(screen, "sCurrencyEdit5")->text(), QStringLiteral("1"));   // a KG order
        QCOMPARE(child<QLabel>(screen, "sLabel24")->text(), QStringLiteral("FIO-RAF-BR-01 - FIO DE RÁFIA BRANCO 1200 DTEX"));
        QVERIFY(child<QPushButton>(screen, "sBitBtn22")->isVisible());
        QVERIFY(!child<QPushButton>(screen, "sBitBtn24")->isVisible());
        QVERIFY(child<QPushButton>(screen, "sBitBtn14")->isEnabled());   // the ERP answers: a call may be asked
        QVERIFY(s.dialogs.shown().isEmpty());

        // Below the minimum weight "Apontado" clears itself.
        auto *apontado = child<QCheckBox>(screen, "sCheckBox1");
        child<QLineEdit>(screen, "sCurrencyEdit6")->setText(QStringLiteral("4,9"));
        QTest::mouseClick(apontado, Qt::LeftButton);
        QCOMPARE(s.dialogs.texts(), QStringList{"O Peso deve ser diferente de zero e maior ou igual ao Peso Mínimo: 5,000"});
        QVERIFY(!apontado->isChecked());
        QVERIFY(child<QPushButton>(screen, "sBitBtn22")->isVisible());

        child<QLineEdit>(screen, "sCurrencyEdit6")->setText(QStringLiteral("12,5"));
        QTest::mouseClick(apontado, Qt::LeftButton);
        QVERIFY(apontado->isChecked());
        QVERIFY(!child<QPushButton>(screen, "sBitBtn22")->isVisible());
        QVERIFY(child<QPushButton>(screen, "sBitBtn24")->isVisible());
        QCOMPARE(screen->components().size(), 1);
        QCOMPARE(screen->components().first().at(ComponentColumn::Codigo), QStringLiteral("FIO-RAF-BR-01"));
        QTest::mouseClick(apontado, Qt::LeftButton);
        QVERIFY(child<QPushButton>(screen, "sBitBtn22")->isVisible());
        QVERIFY(!child<QPushButton>(screen, "sBitBtn24")->isVisible());
        s.dialogs.answer({true});
        screen->close();
    }

    // The components of the order, in the reverse of the statement's order, none ticked; a touch
    // ticks a row and the next untick it; without a tick nothing is stored.
    void componentsPage()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        s.set("MAQUINA", "TARA", QStringLiteral("0"));
        QPointer<TApontamentoPerdasFrm> screen = s.openLosses();
        QVERIFY(walkToResourcePage(screen));
        QVERIFY(click(screen, "sBitBtn7"));
        QVERIFY(walkFromMotives(screen));
        s.dialogs.clear();
        // The components page is reached without a weight: the checks come at the confirmation.
        QVERIFY(click(screen, "sBitBtn22"));
        QCOMPARE(page(screen), 8);
        auto *list = child<QTableView>(screen, "sListView1");
        QStringList titles;
        for (int c = 0; c < list->model()->columnCount(); ++c)
            if (!list->isColumnHidden(c))
                titles << list->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"Selecionar", "Código", "Descrição", "Referência", "UM"}));
        QCOMPARE(column(screen, "sListView1", 1), (QStringList{"MP-CACO3", "MP-MB-BR", "MP-PP-H503"}));
        for (int row = 0; row < 3; ++row)
            QCOMPARE(list->model()->index(row, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        const QRect second = list->visualRect(list->model()->index(1, 2));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(list->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(screen->components().at(1).ticked);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QVERIFY(!screen->components().at(1).ticked);

        QVERIFY(click(screen, "sBitBtn10"));
        QCOMPARE(s.dialogs.texts(), QStringList{"Nenhum Lançamento selecionado!\r\nMarque pelo menos um e tente novamente..."});
        QCOMPARE(page(screen), 8);
        QVERIFY(lossRows(s.dm.UniConnection_Local.database()).isEmpty());
        QVERIFY(click(screen, "sBitBtn25"));
        QCOMPARE(page(screen), 7);
        s.dialogs.answer({true});
        screen->close();
    }

    // The component list, its ticks and "Apontado" belong to the order they were made for: after
    // a change of order through "Opções" nothing of the order left behind can be booked, neither
    // its components by Enter in the weight field nor its product by "Apontado".
    void componentsFollowTheChosenOrder()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        s.set("MAQUINA", "TARA", QStringLiteral("0"));
        s.set("BALANCA", "Tipo_Pesagem", QStringLiteral("1"));   // typed weight
        QPointer<TApontamentoPerdasFrm> screen = s.openLosses();
        auto *peso = child<QLineEdit>(screen, "sCurrencyEdit6");
        auto *apontado = child<QCheckBox>(screen, "sCheckBox1");
        QVERIFY(walkToResourcePage(screen));
        QVERIFY(click(screen, "sBitBtn8"));   // back to the orders: the white raffia yarn, three components
        QVERIFY(chooseOrderOf(screen, QStringLiteral("FIO-RAF-BR-01")));
        QVERIFY(walkFromProducts(screen));
        peso->setText(QStringLiteral("32,5"));
        QVERIFY(click(screen, "Turma_D"));
        QVERIFY(click(screen, "sBitBtn22"));
        QCOMPARE(column(screen, "sListView1", 1), (QStringList{"MP-CACO3", "MP-MB-BR", "MP-PP-H503"}));
        QVERIFY(tickThreeComponents(screen));
        QVERIFY(click(screen, "sBitBtn25"));
        QCOMPARE(page(screen), 7);

        // Another order, whose components are two of them only.
        QVERIFY(test::jumpThroughOptions(screen, "sBitBtn3"));
        QCOMPARE(page(screen), 2);
        QVERIFY(chooseOrderOf(screen, QStringLiteral("FIO-RAF-VD-01")));
        QVERIFY(walkFromProducts(screen));
        QVERIFY(child<QLabel>(screen, "sLabel24")->text().startsWith(QStringLiteral("FIO-RAF-VD-01")));
        QVERIFY(screen->components().isEmpty());
        QCOMPARE(child<QTableView>(screen, "sListView1")->model()->rowCount(), 0);
        s.dialogs.clear();
        peso->setText(QStringLiteral("32,5"));
        peso->setFocus();
        QTest::keyClick(peso, Qt::Key_Return);
        QCOMPARE(s.dialogs.texts(), QStringList{LossRecording::NoneTickedMessage});
        QVERIFY(lossRows(s.dm.UniConnection_Local.database()).isEmpty());

        // "Apontado" ticked on this order, then the first order chosen again.
        QTest::mouseClick(apontado, Qt::LeftButton);
        QVERIFY(apontado->isChecked());
        QCOMPARE(screen->components().first().at(ComponentColumn::Codigo), QStringLiteral("FIO-RAF-VD-01"));
        QVERIFY(test::jumpThroughOptions(screen, "sBitBtn3"));
        QVERIFY(chooseOrderOf(screen, QStringLiteral("FIO-RAF-BR-01")));
        QVERIFY(walkFromProducts(screen));
        QVERIFY(!apontado->isChecked());
        QVERIFY(!child<QPushButton>(screen, "sBitBtn24")->isVisible());
        QVERIFY(child<QPushButton>(screen, "sBitBtn22")->isVisible());
        QVERIFY(screen->components().isEmpty());
        // Ticked again, it books this order's own product.
        peso->setText(QStringLiteral("32,5"));
        QTest::mouseClick(apontado, Qt::LeftButton);
        QVERIFY(apontado->isChecked());
        QCOMPARE(screen->components().size(), 1);
        QCOMPARE(screen->components().first().at(ComponentColumn::Codigo), QStringLiteral("FIO-RAF-BR-01"));
        // The same order again keeps the list and its marks.
        QVERIFY(test::jumpThroughOptions(screen, "sBitBtn3"));
        QVERIFY(walkFromProducts(screen));
        QVERIFY(apontado->isChecked());
        QCOMPARE(screen->components().size(), 1);
        QVERIFY(lossRows(s.dm.UniConnection_Local.database()).isEmpty());
        s.dialogs.answer({true});
        screen->close();
    }

    // The tare lists belong to the cost centre they were read for: after a change of cost centre
    // through "Opções" the box chosen under 3101 is gone, "Próximo" waits for a new choice, and
    // the box list then holds the boxes of 3102.
    void tareFollowsTheChosenCostCentre()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        s.set("MAQUINA", "TARA", QStringLiteral("1"));
        s.set("DESATIVA_TARA", "DESATIVA_TARA_APONT_PERDAS", QStringLiteral("0"));
        s.set("MAQUINA", "CENTRO_CUSTO2", QStringLiteral("3102"));
        QPointer<TApontamentoPerdasFrm> screen = s.openLosses();
        QVERIFY(walkToResourcePage(screen));
        QVERIFY(click(screen, "sBitBtn7"));
        QCOMPARE(page(screen), 4);
        QVERIFY(click(screen, "sRadioGroup1_Caixa"));
        QCOMPARE(test::tareCostCentres(screen, "sDBGrid5"), QSet<QString>{"3101"});
        QVERIFY(touchRow(screen, "sDBGrid5"));
        QVERIFY(click(screen, "sBitBtn12"));
        QVERIFY(walkFromMotives(screen));

        QVERIFY(test::tareStartsAgainUnder(screen, QStringLiteral("3102")));
        QVERIFY(touchRow(screen, "sDBGrid5"));
        QVERIFY(click(screen, "sBitBtn12"));
        QCOMPARE(page(screen), 5);
        s.dialogs.answer({true});
        screen->close();
    }

    // From the main menu's screen to a printed label: a loss shared among the three components of
    // the order, one row each in both databases, one label; the screen back on the product page.
    void sharedAmongThreeComponents()
    {
        BALVORA_REQUIRE_POSTGRES();
        Station s;
        QVERIFY2(s.prepare(), qPrintable(s.error));
        s.set("IMPRESSAO", "Qtd_Etiquetas_Perdas", QStringLiteral("2"));
        QPointer<TApontamentoPerdasFrm> screen = s.openLosses();
        QVERIFY(walkToWeighing(screen));
        s.dialogs.clear();
        QVERIFY(click(screen, "sBitBtn22"));
        QCOMPARE(page(screen), 8);
        QVERIFY(tickThreeComponents(screen));
        QVERIFY(click(screen, "sBitBtn10"));
        QCOMPARE(s.dialogs.texts(), QStringList{"Pesagem inserida com sucesso!\r\nEtiqueta nº ZQ0000001"});
        QCOMPARE(page(screen), 2);
        QCOMPARE(child<QLineEdit>(screen, "sCurrencyEdit6")->text(), QString());

        // 32,5 kg less the 0,45 kg box, shared in three equal parts.
        for (const QSqlDatabase &db : {s.dm.UniConnection_Local.database(), s.dm.UniConnection_Remoto.database()}) {
            const QList<QSqlRecord> stored = lossRows(db);
            QCOMPARE(stored.size(), 3);
            double shares = 0;
            for (const QSqlRecord &r : stored) {
                QCOMPARE(test::text(r, "ETIQUETA_ORV"), QStringLiteral("ZQ0000001"));
                QCOMPARE(test::text(r, "STATUS_BD"), QStringLiteral("1"));
                QCOMPARE(r.value("PESOLIQ").toDouble(), 32.05);
                QCOMPARE(r.value("PESOBRUTO").toDouble(), 32.5);
                QCOMPARE(r.value("TARA_PESAGEM").toDouble(), 0.45);
                QCOMPARE(test::text(r, "PERCPROPOR"), QStringLiteral("33,33"));
                QCOMPARE(test::text(r, "TURMA"), QStringLiteral("D"));
                QCOMPARE(test::text(r, "COD_DESTINO"), QStringLiteral("APARA-PP-MOIDA"));
                QCOMPARE(test::text(r, "MOTIVO"), QStringLiteral("000001"));
                QCOMPARE(test::text(r, "OPERADOR"), QStringLiteral("CARLOS EDUARDO LIMA"));
                shares += r.value("PESOPROPOR").toDouble();
            }
            QVERIFY(qAbs(shares - 32.05) < 1e-5);
        }
        const QByteArray label = test::printedBytes(screen);
        QVERIFY(label.contains("^FDLOTE: ZQ0000001"));
        QVERIFY(label.contains("^FDTURMA / TURNO: D / 1"));
        QVERIFY(label.contains("^PQ2"));
        QCOMPARE(s.printer.read(label.size()), label);
        s.dialogs.answer({true});
        screen->close();
    }

    // The ERP stops while the operator ticks the components: every row stays local and pending,
    // each told; the success is told after them. Back again, the next loss reaches the ERP and
    // only its own rows are marked.
    void erpStopsOnTheComponentsPageThenComesBack()
    {
        BALVORA_REQUIRE_POSTGRES();
        BALVORA_REQUIRE_SERVICE(test::PrivatePostgres::missing());
        test::PrivatePostgres erpServer;
        QVERIFY2(erpServer.start(), qPrintable(erpServer.errorString()));
        Station s;
        QVERIFY2(s.prepare(erpServer.connectionText()), qPrintable(s.error));
        // The station has booked a loss before: its next label needs no ERP.
        QSqlQuery earlier(s.dm.UniConnection_Local.database());
        QVERIFY(earlier.exec("insert into pesagem_perdas_orv (ETIQUETA_ORV, ID_MAQUINA, STATUS_BD) values ('ZQ0000001', 'ZQ', '1')"));
        QPointer<TApontamentoPerdasFrm> screen = s.openLosses();
        const auto toComponents = [&] {
            QVERIFY(click(screen, "sBitBtn22"));
            QCOMPARE(page(screen), 8);
        };
        const auto tickAllAndConfirm = [&] {
            QVERIFY(tickThreeComponents(screen));
            QVERIFY(click(screen, "sBitBtn10"));
        };
        QVERIFY(walkToWeighing(screen));
        toComponents();
        s.dialogs.clear();
        QVERIFY2(erpServer.stop(), qPrintable(erpServer.errorString()));
        tickAllAndConfirm();
        QCOMPARE(s.dialogs.texts(), (QStringList{ProductionRecording::RemoteErrorMessage, ProductionRecording::RemoteErrorMessage,
                                                 ProductionRecording::RemoteErrorMessage,
                                                 "Pesagem inserida com sucesso!\r\nEtiqueta nº ZQ0000002"}));
        QList<QSqlRecord> local = lossRows(s.dm.UniConnection_Local.database());
        QCOMPARE(local.size(), 4);
        for (int i = 1; i < 4; ++i)
            QCOMPARE(test::text(local[i], "STATUS_BD"), QStringLiteral("0"));
        const QByteArray first = test::printedBytes(screen);
        QCOMPARE(s.printer.read(first.size()), first);

        QVERIFY2(erpServer.start(), qPrintable(erpServer.errorString()));
        s.dialogs.clear();
        QCOMPARE(page(screen), 2);
        QVERIFY(click(screen, "sBitBtn5"));
        QVERIFY(touchRow(screen, "sDBGrid4"));   // the resources are read again: none chosen
        QVERIFY(click(screen, "sBitBtn7"));
        QVERIFY(click(screen, "sBitBtn12"));   // the box chosen before
        QVERIFY(walkFromMotives(screen));
        QVERIFY(click(screen, "sBitBtn9"));
        toComponents();
        tickAllAndConfirm();
        QCOMPARE(s.dialogs.texts(), QStringList{"Pesagem inserida com sucesso!\r\nEtiqueta nº ZQ0000003"});
        local = lossRows(s.dm.UniConnection_Local.database());
        QCOMPARE(local.size(), 7);
        for (int i = 1; i < 7; ++i)
            QCOMPARE(test::text(local[i], "STATUS_BD"), i < 4 ? QStringLiteral("0") : QStringLiteral("1"));
        Connection erp(QStringLiteral("check"), s.dir.path());
        erp.setConnectionText(erpServer.connectionText());
        QVERIFY2(erp.open(), qPrintable(erp.lastError()));
        const QList<QSqlRecord> remote = lossRows(erp.database());
        QCOMPARE(remote.size(), 3);
        for (const QSqlRecord &r : remote)
            QCOMPARE(test::text(r, "ETIQUETA_ORV"), QStringLiteral("ZQ0000003"));
        s.dialogs.answer({true});
        screen->close();
    }

    // Two touches on "Confirmar Pesagem" queued before the screen handles the first (a finger that
    // taps again while the station records; the list keeps its ticks after a loss): one loss, its
    // three rows in each database, one label.
    void twoTouchesGiveOneLoss()
    {
        BALVORA_REQUIRE_POSTGRES();
        Station s;
        QVERIFY2(s.prepare(), qPrintable(s.error));
        QPointer<TApontamentoPerdasFrm> screen = s.openLosses();
        QVERIFY(walkToWeighing(screen));
        QVERIFY(click(screen, "sBitBtn22"));
        QVERIFY(tickThreeComponents(screen));
        s.dialogs.clear();
        test::touchTwice(screen, "sBitBtn10");
        QCOMPARE(s.dialogs.texts(), QStringList{"Pesagem inserida com sucesso!\r\nEtiqueta nº ZQ0000001"});
        for (const QSqlDatabase &db : {s.dm.UniConnection_Local.database(), s.dm.UniConnection_Remoto.database()})
            QCOMPARE(lossRows(db).size(), 3);
        const QByteArray label = test::printedBytes(screen);
        QCOMPARE(s.printer.read(label.size()), label);
        QCOMPARE(s.printer.read(1, 1000), QByteArray());
        s.dialogs.answer({true});
        screen->close();
    }

    // "Apontado": the whole loss on the order's own product, one row in both databases.
    void bookedOnTheOrdersProduct()
    {
        BALVORA_REQUIRE_POSTGRES();
        Station s;
        QVERIFY2(s.prepare(), qPrintable(s.error));
        QPointer<TApontamentoPerdasFrm> screen = s.openLosses();
        QVERIFY(walkToWeighing(screen));
        s.dialogs.clear();
        QTest::mouseClick(child<QCheckBox>(screen, "sCheckBox1"), Qt::LeftButton);
        QVERIFY(child<QCheckBox>(screen, "sCheckBox1")->isChecked());
        QVERIFY(child<QPushButton>(screen, "sBitBtn24")->isVisible());
        QVERIFY(click(screen, "sBitBtn24"));
        QCOMPARE(s.dialogs.texts(), QStringList{"Pesagem inserida com sucesso!\r\nEtiqueta nº ZQ0000001"});
        QVERIFY(!child<QCheckBox>(screen, "sCheckBox1")->isChecked());
        QVERIFY(!child<QPushButton>(screen, "sBitBtn24")->isVisible());
        for (const QSqlDatabase &db : {s.dm.UniConnection_Local.database(), s.dm.UniConnection_Remoto.database()}) {
            const QList<QSqlRecord> stored = lossRows(db);
            QCOMPARE(stored.size(), 1);
            QCOMPARE(test::text(stored.first(), "APONTADO"), QStringLiteral("1"));
            QCOMPARE(test::text(stored.first(), "COD_COMPONENTE"), QStringLiteral("FIO-RAF-BR-01"));
            QCOMPARE(test::text(stored.first(), "PERCPROPOR"), QStringLiteral("100,00"));
            QCOMPARE(stored.first().value("PESOPROPOR").toDouble(), 32.05);
            QCOMPARE(stored.first().value("QUANT").toDouble(), 1.0);
        }
        const QByteArray label = test::printedBytes(screen);
        QCOMPARE(s.printer.read(label.size()), label);
        s.dialogs.answer({true});
        screen->close();
    }
};

QTEST_MAIN(TestApontamentoPerdasFrm)
#include "tst_tapontamentoperdasfrm.moc"
