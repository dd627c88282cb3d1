// The station's screens on the panels the terminals have (1024 x 768, 1280 x 800, 1366 x 768,
// 1920 x 1080): every page is opened as an operator reaches it and its named controls are checked
// by touchlayoutcheck.h. Each panel size runs in a process of its own, whose offscreen screen has
// that size, because the touch unit is taken from the screen.
#include "app/ui/touchlayoutcheck.h"
#include "data/tdm1.h"
#include "kit/messagelayout.h"
#include "kit/tfrmmensagens.h"
#include "offscreenpanel.h"
#include "records/ui/thorasimprodfrm.h"
#include "records/ui/tsolicitservicosfrm.h"
#include "records/ui/ttransferenciafrm.h"
#include "shell/ui/tprincipalfrm.h"
#include "support/productionstation.h"
#include "support/screencontrols.h"
#include "support/datastation.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace balvora;
using balvora::test::child;
using balvora::test::choose;
using balvora::test::click;
using balvora::test::layoutProblems;
using balvora::test::page;

namespace {

const char *const PanelVariable = "BALVORA_LAYOUT_PANEL";

bool inPanelProcess() { return qEnvironmentVariableIsSet(PanelVariable); }

void verifyLayout(QWidget *window, const QString &where)
{
    QCoreApplication::processEvents();
    const QStringList problems = layoutProblems(window);
    QVERIFY2(problems.isEmpty(), qPrintable(where + QStringLiteral(":\n  ") + problems.join(QStringLiteral("\n  "))));
}

} // namespace

class TestScreenLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(!QFontDatabase::families().isEmpty(), "no fonts: every text would render as boxes"); }

    void eachPanel_data()
    {
        QTest::addColumn<QSize>("panel");
        for (const QSize size : {QSize(1024, 768), QSize(1280, 800), QSize(1366, 768), QSize(1920, 1080)})
            QTest::newRow(qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()))) << size;
    }
    void eachPanel()
    {
        if (inPanelProcess())
            QSKIP("this process is one panel's");
        QFETCH(QSize, panel);
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(PanelVariable), QStringLiteral("%1x%2").arg(panel.width()).arg(panel.height()));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("mainMenu"), QStringLiteral("productionPages"),
                                                            QStringLiteral("lossPages"), QStringLiteral("recordPages"), QStringLiteral("messageDialog")});
        QVERIFY(run.waitForFinished(240000));
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, run.readAll().constData());
    }

    void mainMenu()
    {
        if (!inPanelProcess())
            QSKIP("runs once per panel size");
        test::DataStation<> station;
        TPrincipalFrm menu(station.context);
        for (int service = TPrincipalFrm::Producao; service <= TPrincipalFrm::Configuracoes; ++service)
            menu.setServiceWindow(TPrincipalFrm::Service(service), [](StationContext &) { return nullptr; });
        menu.showFullScreenMenu();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        const QSize screen = menu.screen()->geometry().size();
        QCOMPARE(menu.size(), screen);
        verifyLayout(&menu, QStringLiteral("main menu"));
        if (QTest::currentTestFailed())
            return;
        // The buttons fill the screen instead of standing in one corner.
        QRect buttons;
        for (int i = 1; i <= 6; ++i) {
            auto *b = child<QToolButton>(&menu, qPrintable(QStringLiteral("sBitBtn%1").arg(i)));
            buttons |= QRect(b->mapTo(&menu, QPoint(0, 0)), b->size());
        }
        QVERIFY2(buttons.width() >= screen.width() * 8 / 10, qPrintable(QStringLiteral("buttons %1 wide").arg(buttons.width())));
        QVERIFY2(buttons.height() >= screen.height() * 8 / 10, qPrintable(QStringLiteral("buttons %1 high").arg(buttons.height())));
    }

    void productionPages()
    {
        if (!inPanelProcess())
            QSKIP("runs once per panel size");
        test::Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        s.set("MAQUINA", "TARA", QStringLiteral("1"));
        QPointer<TApontamentoFrm> screen = s.open();
        QCOMPARE(screen->size(), screen->screen()->geometry().size());
        verifyLayout(screen, QStringLiteral("operator page"));
        QVERIFY(test::touchRow(screen, "sDBGrid1"));
        QVERIFY(click(screen, "sBitBtn1"));
        verifyLayout(screen, QStringLiteral("cost centre page"));
        QVERIFY(choose(screen, "sDBGrid2", 0, QStringLiteral("3101")));
        QVERIFY(click(screen, "sBitBtn3"));
        verifyLayout(screen, QStringLiteral("product page"));
        QVERIFY(test::touchRow(screen, "sDBGrid3"));
        QVERIFY(click(screen, "sBitBtn5"));
        verifyLayout(screen, QStringLiteral("resource page"));
        QVERIFY(test::touchRow(screen, "sDBGrid4"));
        QVERIFY(click(screen, "sBitBtn7"));
        QCOMPARE(page(screen), 4);
        verifyLayout(screen, QStringLiteral("tare page"));
        QVERIFY(click(screen, "sRadioGroup1_Caixa"));
        QVERIFY(test::tareNext(screen));
        // The tube quantity with its keypad up.
        auto *tubes = child<QLineEdit>(screen, "sCurrencyEdit1");
        tubes->setFocus();
        QTest::mouseClick(tubes, Qt::LeftButton);
        QVERIFY(child<QWidget>(screen, "sTouchKeyboard1")->isVisible());
        verifyLayout(screen, QStringLiteral("tare page with its keypad"));
        QVERIFY(click(child<QWidget>(screen, "sTouchKeyboard1"), "Key2"));
        QVERIFY(click(child<QWidget>(screen, "sTouchKeyboard1"), "KeyEnter"));
        QVERIFY(test::tareNext(screen));
        QCOMPARE(page(screen), 5);
        verifyLayout(screen, QStringLiteral("weighing page"));
        QVERIFY(child<QPushButton>(screen, "sBitBtn10")->height() >= TouchMetrics::MinimumTarget);
        child<QLineEdit>(screen, "sEdit1")->setFocus();
        QTRY_VERIFY(child<QWidget>(screen, "sTouchKeyboard2")->isVisible());
        verifyLayout(screen, QStringLiteral("weighing page with its keypad"));
        s.dialogs.answer({true});
        screen->close();
    }

    void lossPages()
    {
        if (!inPanelProcess())
            QSKIP("runs once per panel size");
        test::Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        s.set("MAQUINA", "TARA", QStringLiteral("1"));
        QPointer<TApontamentoPerdasFrm> screen = s.openLosses();
        QCOMPARE(screen->size(), screen->screen()->geometry().size());
        for (auto [grid, next] : {std::pair{"sDBGrid1", "sBitBtn1"}, std::pair{"sDBGrid2", "sBitBtn3"}, std::pair{"sDBGrid3", "sBitBtn5"},
                                  std::pair{"sDBGrid4", "sBitBtn7"}}) {
            QVERIFY(test::touchRow(screen, grid));
            QVERIFY(click(screen, next));
        }
        QVERIFY(click(screen, "sRadioGroup1_Caixa"));
        verifyLayout(screen, QStringLiteral("loss tare page"));
        QVERIFY(test::tareNext(screen));
        QCOMPARE(page(screen), 5);
        verifyLayout(screen, QStringLiteral("motive page"));
        QVERIFY(test::touchRow(screen, "sDBGrid16"));
        QVERIFY(click(screen, "sBitBtn18"));
        verifyLayout(screen, QStringLiteral("destination page"));
        QVERIFY(test::touchRow(screen, "sDBGrid17"));
        QVERIFY(click(screen, "sBitBtn20"));
        QCOMPARE(page(screen), 7);
        verifyLayout(screen, QStringLiteral("loss weighing page"));
        QVERIFY(click(screen, "sBitBtn22"));
        QCOMPARE(page(screen), 8);
        verifyLayout(screen, QStringLiteral("components page"));
        QVERIFY(child<QPushButton>(screen, "sBitBtn10")->height() >= TouchMetrics::MinimumTarget);
        s.dialogs.answer({true});
        screen->close();
    }

    // The transfer, unproductive-hours and service-request screens, every page as the operator
    // reaches it.
    void recordPages()
    {
        if (!inPanelProcess())
            QSKIP("runs once per panel size");
        test::Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        const auto walk = [&](QWidget *screen, const QList<const char *> &nextButtons, const QString &name) {
            QCOMPARE(screen->size(), screen->screen()->geometry().size());
            verifyLayout(screen, name + QStringLiteral(" page 0"));
            for (int i = 0; i < nextButtons.size() && !QTest::currentTestFailed(); ++i) {
                // The operator's choice on the page: its list's first row, or its first kind.
                QWidget *shown = child<QStackedWidget>(screen, "sPageControl1")->currentWidget();
                for (QTableView *list : shown->findChildren<QTableView *>()) {
                    if (list->isVisible() && list->model()->rowCount() > 0)
                        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
                }
                if (auto *kind = shown->findChild<QRadioButton *>(); kind && !kind->isChecked())
                    QTest::mouseClick(kind, Qt::LeftButton);
                QVERIFY(click(screen, nextButtons.at(i)));
                QCOMPARE(page(screen), i + 1);
                verifyLayout(screen, name + QStringLiteral(" page %1").arg(i + 1));
            }
            s.dialogs.answer({true});
            screen->close();
        };
        for (int which = 0; which < 3 && !QTest::currentTestFailed(); ++which) {
            QWidget *screen = nullptr;
            if (which == 0)
                screen = new TTransferenciaFrm(s.context, {});
            else if (which == 1)
                screen = new THorasImprodFrm(s.context, {});
            else
                screen = new TSolicitServicosFrm(s.context, {});
            QPointer<QWidget> guard = screen;
            static_cast<RecordScreen *>(screen)->showFullScreenWindow();
            QVERIFY(QTest::qWaitForWindowExposed(screen));
            if (which == 0)
                walk(screen, {"sBitBtn1"}, QStringLiteral("transfer"));
            else if (which == 1)
                walk(screen, {"sBitBtn1", "sBitBtn4", "sBitBtn6"}, QStringLiteral("unproductive hours"));
            else
                walk(screen, {"sBitBtn1", "sBitBtn4", "sBitBtn6", "sBitBtn8", "sBitBtn10"}, QStringLiteral("service requests"));
            delete guard.data();
        }
    }

    void messageDialog()
    {
        if (!inPanelProcess())
            QSKIP("runs once per panel size");
        TfrmMensagens dialog;
        dialog.apply(QStringLiteral("A pesagem já atingiu o valor da Ordem de Produção!\r\nFavor selecionar uma nova Ordem de Produção!"),
                     MessageLayout::forMessage(u'Q', {BtnSim, BtnNao}, MessageLayout::initialCaption()));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.screen()->geometry().contains(dialog.geometry()));
        verifyLayout(&dialog, QStringLiteral("message dialog"));
        dialog.reject();
    }
};

int main(int argc, char *argv[])
{
    // A panel's process gets an offscreen screen of the panel's size.
    QTemporaryDir folder;
    const QString panel = qEnvironmentVariable(PanelVariable);
    if (!panel.isEmpty() && !useOffscreenPanel(panelSize(panel), folder.path()))
        qFatal("cannot describe the panel %s", qPrintable(panel));
    QApplication app(argc, argv);
    TestScreenLayout test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenlayout.moc"
