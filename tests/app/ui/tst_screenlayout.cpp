// The station's screens and windows on the panels the terminals have (1024 x 768, 1280 x 800,
// 1366 x 768, 1920 x 1080), on a station with three cost centres (the longest header): the main
// menu, every page of the weighing and record screens as an operator reaches it, the settings
// login and every tab of the settings, the options window and the windows it opens (reprint,
// summaries), the window of a choice button and the message dialog. Every visible named control
// is checked by touchlayoutcheck.h, and every window lies whole on the screen. Each panel size
// runs in a process of its own, whose offscreen screen has that size, because the touch unit is
// taken from the screen.
#include "app/ui/touchlayoutcheck.h"
#include "data/tdm1.h"
#include "kit/choicebutton.h"
#include "kit/messagelayout.h"
#include "kit/tfrmmensagens.h"
#include "offscreenpanel.h"
#include "options/ui/talterarfrm.h"
#include "options/ui/timpetiquetafrm.h"
#include "records/ui/thorasimprodfrm.h"
#include "records/ui/tresumofrm.h"
#include "records/ui/tsolicitservicosfrm.h"
#include "records/ui/ttransferenciafrm.h"
#include "settings/ui/tconfigfrm.h"
#include "settings/ui/tloginfrm.h"
#include "shell/ui/tprincipalfrm.h"
#include "support/modalwindow.h"
#include "support/productionstation.h"
#include "support/screencontrols.h"
#include "support/datastation.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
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

// Set only in a panel's child process, with the panel size as text such as "1366x768".
const char *const PanelVariable = "BALVORA_LAYOUT_PANEL";

// Tells a panel's child process apart from the parent run, which only starts the children.
bool inPanelProcess() { return qEnvironmentVariableIsSet(PanelVariable); }

// Pending events are processed first, so the layout reflects the page just shown. The window-size
// problem is then added in front of those from layoutProblems. All problems are reported in one
// failure, each on its own indented line under the label.
void verifyLayout(QWidget *window, const QString &where)
{
    QCoreApplication::processEvents();
    QStringList problems = layoutProblems(window);
    // The window itself no larger than the screen: a window wider than the panel cuts every
    // control at its right edge, however well they sit inside it. (The offscreen platform draws a
    // frame of its own around a window placed at the corner, so the client size is compared.)
    const QSize screen = window->screen()->geometry().size();
    // Compares the window's own width and height, not its frame, with the screen's geometry. A
    // 1100-pixel-wide window on a 1024 x 768 panel fails even if every control sits inside it.
    if (window->width() > screen.width() || window->height() > screen.height())
        problems.prepend(QStringLiteral("the window (%1x%2) is larger than the %3x%4 screen")
                             .arg(window->width())
                             .arg(window->height())
                             .arg(screen.width())
                             .arg(screen.height()));
    // Example message: "main menu:" followed by one indented line for each problem found.
    QVERIFY2(problems.isEmpty(), qPrintable(where + QStringLiteral(":\n  ") + problems.join(QStringLiteral("\n  "))));
}

// The machine of the demo station: three cost centres, the longest header a screen shows.
void threeCostCentres(StationConfig &config)
{
    // Three entries in [MAQUINA]; the second and third are empty in a plain station, so this makes
    // the widest cost-centre header.
    config.writeString(QStringLiteral("MAQUINA"), QStringLiteral("CENTRO_CUSTO1"), QStringLiteral("3101"));
    config.writeString(QStringLiteral("MAQUINA"), QStringLiteral("CENTRO_CUSTO2"), QStringLiteral("3601"));
    config.writeString(QStringLiteral("MAQUINA"), QStringLiteral("CENTRO_CUSTO3"), QStringLiteral("3201"));
}

// Every list of the page shown now gets its first row, as an operator's touch would choose it:
// a list opens with nothing chosen and "Próximo" waits for a choice.
void chooseFirstRows(QWidget *screen)
{
    // Touches only lists that are visible, have rows and have no current index yet. A list already
    // chosen is left alone, so walking back and forth keeps earlier choices.
    for (QTableView *list : screen->findChildren<QTableView *>()) {
        if (list->isVisible() && list->model() && list->model()->rowCount() > 0 && !list->currentIndex().isValid())
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    }
    // A page of kinds (the maintenance kind) waits for one too.
    for (QRadioButton *kind : screen->findChildren<QRadioButton *>()) {
        // Only the first visible radio button is considered, and the loop stops there whether or
        // not it had to be clicked.
        if (kind->isVisible()) {
            if (!kind->isChecked())
                QTest::mouseClick(kind, Qt::LeftButton);
            break;
        }
    }
}

} // namespace

class TestScreenLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs in the parent and in each child, since both execute this class.
    void initTestCase() { QVERIFY2(!QFontDatabase::families().isEmpty(), "no fonts: every text would render as boxes"); }

    void eachPanel_data()
    {
        QTest::addColumn<QSize>("panel");
        // Each row is named after its panel, e.g. "1024x768", so a failure names the size.
        for (const QSize size : {QSize(1024, 768), QSize(1280, 800), QSize(1366, 768), QSize(1920, 1080)})
            QTest::newRow(qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()))) << size;
    }
    // The parent re-runs this same executable once per panel, with the panel variable set and the
    // other slots named as arguments, so only those run in the child. Output is merged so the
    // child's failures appear in the parent's message; each child gets 240 seconds.
    void eachPanel()
    {
        // In a panel process this slot has no child to start.
        if (inPanelProcess())
            QSKIP("this process is one panel's");
        QFETCH(QSize, panel);
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(PanelVariable), QStringLiteral("%1x%2").arg(panel.width()).arg(panel.height()));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("mainMenu"), QStringLiteral("productionPages"), QStringLiteral("lossPages"), QStringLiteral("recordPages"),
                   QStringLiteral("choiceWindow"), QStringLiteral("settingsLogin"), QStringLiteral("settingsTabs"),
                   QStringLiteral("optionsWindows"), QStringLiteral("messageDialog")});
        QVERIFY(run.waitForFinished(240000));
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, run.readAll().constData());
    }

    // In the parent process every slot below skips; only children with the variable set do the
    // work.
    void mainMenu()
    {
        if (!inPanelProcess())
            QSKIP("runs once per panel size");
        test::DataStation<> station;
        station.config.CreateIniFile();
        threeCostCentres(station.config);
        TPrincipalFrm menu(station.context);
        // Registers a factory for every service from Producao to Configuracoes that returns
        // nullptr. The menu then has a window for each service while none is built.
        for (int service = TPrincipalFrm::Producao; service <= TPrincipalFrm::Configuracoes; ++service)
            menu.setServiceWindow(TPrincipalFrm::Service(service), [](StationContext &) { return nullptr; });
        menu.showFullScreenMenu();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        const QSize screen = menu.screen()->geometry().size();
        // The menu must fill exactly the offscreen screen, whose size is this process's panel.
        QCOMPARE(menu.size(), screen);
        verifyLayout(&menu, QStringLiteral("main menu"));
        // The button-extent checks are skipped once the layout check has failed, so only the first
        // failure is reported.
        if (QTest::currentTestFailed())
            return;
        // The buttons fill the screen instead of standing in one corner.
        QRect buttons;
        // The united rectangle of sBitBtn1 to sBitBtn6 must span at least 80% of the screen each
        // way. On 1024 x 768 that is 819 px wide (1024*8/10, truncated) and 614 px high.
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
        threeCostCentres(s.config);
        // With TARA at "1", the walk below reaches page 4, labelled the tare page.
        s.set("MAQUINA", "TARA", QStringLiteral("1"));
        QPointer<TApontamentoFrm> screen = s.open();
        QCOMPARE(screen->size(), screen->screen()->geometry().size());
        verifyLayout(screen, QStringLiteral("operator page"));
        QVERIFY(test::touchRow(screen, "sDBGrid1"));
        QVERIFY(click(screen, "sBitBtn1"));
        verifyLayout(screen, QStringLiteral("cost centre page"));
        // Picks the row of sDBGrid2 whose column 0 reads "3101", the first of the three cost
        // centres.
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
        // Focus and a click together bring up sTouchKeyboard1, which must be visible before that
        // page is checked.
        tubes->setFocus();
        QTest::mouseClick(tubes, Qt::LeftButton);
        QVERIFY(child<QWidget>(screen, "sTouchKeyboard1")->isVisible());
        verifyLayout(screen, QStringLiteral("tare page with its keypad"));
        // Types 2 and confirms with the keypad's own keys, so the tube quantity is filled and
        // tareNext can reach page 5.
        QVERIFY(click(child<QWidget>(screen, "sTouchKeyboard1"), "Key2"));
        QVERIFY(click(child<QWidget>(screen, "sTouchKeyboard1"), "KeyEnter"));
        QVERIFY(test::tareNext(screen));
        QCOMPARE(page(screen), 5);
        verifyLayout(screen, QStringLiteral("weighing page"));
        // Compared with the unscaled MinimumTarget, while layoutProblems scales it by the screen's
        // DPI.
        QVERIFY(child<QPushButton>(screen, "sBitBtn10")->height() >= TouchMetrics::MinimumTarget);
        child<QLineEdit>(screen, "sEdit1")->setFocus();
        QTRY_VERIFY(child<QWidget>(screen, "sTouchKeyboard2")->isVisible());
        verifyLayout(screen, QStringLiteral("weighing page with its keypad"));
        // Queued before close() so the close question raised on leaving is answered.
        s.dialogs.answer({true});
        screen->close();
    }

    void lossPages()
    {
        if (!inPanelProcess())
            QSKIP("runs once per panel size");
        test::Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        threeCostCentres(s.config);
        s.set("MAQUINA", "TARA", QStringLiteral("1"));
        QPointer<TApontamentoPerdasFrm> screen = s.openLosses();
        QCOMPARE(screen->size(), screen->screen()->geometry().size());
        // The operator, cost centre, product and resource pages, each given a row and moved past
        // in turn.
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
        threeCostCentres(s.config);
        // A QVERIFY inside this lambda returns only from the lambda. The loop therefore checks
        // currentTestFailed and stops after the first failed page. Each page index must equal the
        // number of next buttons pressed so far.
        const auto walk = [&](QWidget *screen, const QList<const char *> &nextButtons, const QString &name) {
            QCOMPARE(screen->size(), screen->screen()->geometry().size());
            verifyLayout(screen, name + QStringLiteral(" page 0"));
            for (int i = 0; i < nextButtons.size() && !QTest::currentTestFailed(); ++i) {
                chooseFirstRows(screen);
                QVERIFY(click(screen, nextButtons.at(i)));
                QCOMPARE(page(screen), i + 1);
                verifyLayout(screen, name + QStringLiteral(" page %1").arg(i + 1));
            }
            s.dialogs.answer({true});
            screen->close();
        };
        // The loop stops after a screen fails, so later screens do not pile further failures on
        // it.
        for (int which = 0; which < 3 && !QTest::currentTestFailed(); ++which) {
            QWidget *screen = nullptr;
            if (which == 0)
                screen = new TTransferenciaFrm(s.context, {});
            else if (which == 1)
                screen = new THorasImprodFrm(s.context, {});
            else
                screen = new TSolicitServicosFrm(s.context, {});
            // The guard is cleared if the screen frees itself when closed. In that case the delete
            // below acts on nullptr and does nothing.
            QPointer<QWidget> guard = screen;
            // All three screen types are reached through RecordScreen to show them full screen.
            static_cast<RecordScreen *>(screen)->showFullScreenWindow();
            QVERIFY(QTest::qWaitForWindowExposed(screen));
            if (which == 0)
                walk(screen, {"sBitBtn1"}, QStringLiteral("transfer"));
            else if (which == 1)
                walk(screen, {"sBitBtn1", "sBitBtn4", "sBitBtn6"}, QStringLiteral("unproductive hours"));
            else
                walk(screen, {"sBitBtn1", "sBitBtn4", "sBitBtn6", "sBitBtn8", "sBitBtn10"}, QStringLiteral("service requests"));
            // Frees the screen only if it still exists after walk closed it.
            delete guard.data();
        }
    }

    // The window of the transfer's cost-centre choice, over the whole screen.
    void choiceWindow()
    {
        if (!inPanelProcess())
            QSKIP("runs once per panel size");
        test::Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        threeCostCentres(s.config);
        QPointer<TTransferenciaFrm> screen = new TTransferenciaFrm(s.context, {});
        screen->showFullScreenWindow();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        chooseFirstRows(screen);
        QVERIFY(click(screen, "sBitBtn1"));
        auto *centres = child<ChoiceButton>(screen, "sDBLookupComboBox1");
        QVERIFY(!centres->choices().isEmpty());
        // The callback runs when the modal choice window appears, while the click below is still
        // inside its modal loop. The flag it returns is read afterwards to prove the window was
        // shown and checked.
        const auto looked = test::whenModalShown<QDialog>([&](QDialog *window) {
            QVERIFY(QTest::qWaitForWindowExposed(window));
            verifyLayout(window, QStringLiteral("cost centre choices"));
        });
        QTest::mouseClick(centres, Qt::LeftButton);
        // Fails if clicking the choice button opened no modal window, since then the callback
        // never ran.
        QVERIFY(*looked);
        s.dialogs.answer({true});
        screen->close();
        // The screen was built with new, so it is freed here unless closing already freed it.
        delete screen.data();
    }

    void settingsLogin()
    {
        if (!inPanelProcess())
            QSKIP("runs once per panel size");
        test::DataStation<> station;
        station.config.CreateIniFile();
        TLoginFrm login(station.context);
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        verifyLayout(&login, QStringLiteral("settings login"));
        // Closes the login without accepting it.
        login.reject();
    }

    // Every tab of the settings, the inner pages of " Base de Dados " and the sub-tabs of
    // "Integração" included.
    void settingsTabs()
    {
        if (!inPanelProcess())
            QSKIP("runs once per panel size");
        test::Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        threeCostCentres(s.config);
        QPointer<TConfigFrm> settings = new TConfigFrm(s.context, SettingsScreenDevices{{}, s.indicator});
        settings->showFullScreenWindow();
        QVERIFY(QTest::qWaitForWindowExposed(settings));
        auto *tabs = child<QTabWidget>(settings, "sPageControl1");
        // Each tab of sPageControl1 is made current before its check, so only its controls are
        // visible and checked.
        for (int tab = 0; tab < tabs->count() && !QTest::currentTestFailed(); ++tab) {
            tabs->setCurrentIndex(tab);
            verifyLayout(settings, QStringLiteral("settings tab \"%1\"").arg(tabs->tabText(tab)));
        }
        tabs->setCurrentIndex(0);
        // Pressed on tab 0, it shows the schedule page, which is then checked on its own.
        QVERIFY(click(settings, "sBitBtn8"));   // "Agendar Atualização"
        verifyLayout(settings, QStringLiteral("settings schedule page"));
        auto *integration = child<QTabWidget>(settings, "sPageControl3");
        // The second-to-last tab of sPageControl1 is made current first, so sPageControl3's tabs
        // are visible while each is checked.
        tabs->setCurrentIndex(tabs->count() - 2);
        for (int tab = 0; tab < integration->count() && !QTest::currentTestFailed(); ++tab) {
            integration->setCurrentIndex(tab);
            verifyLayout(settings, QStringLiteral("integration tab \"%1\"").arg(integration->tabText(tab)));
        }
        settings->close();
        delete settings.data();
    }

    // "Opções" over the production and the loss screens, and the windows it opens.
    void optionsWindows()
    {
        if (!inPanelProcess())
            QSKIP("runs once per panel size");
        test::Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        threeCostCentres(s.config);
        QPointer<TApontamentoFrm> screen = s.open();
        // The options window is built over the production screen and checked once, then closed.
        auto *options = new TAlterarFrm(s.context, *screen);
        options->show();
        QVERIFY(QTest::qWaitForWindowExposed(options));
        verifyLayout(options, QStringLiteral("options"));
        options->close();
        // Both reprint kinds must fill the screen, and each is reported under its own window
        // title.
        for (const auto kind : {LabelReprintSearch::Kind::Production, LabelReprintSearch::Kind::Loss}) {
            TImpEtiquetaFrm reprint(kind, s.context, *screen, screen);
            reprint.show();
            QVERIFY(QTest::qWaitForWindowExposed(&reprint));
            QCOMPARE(reprint.size(), reprint.screen()->geometry().size());
            verifyLayout(&reprint, reprint.windowTitle());
            reprint.reject();
        }
        for (const auto kind : {WeighingSummary::Kind::Production, WeighingSummary::Kind::Loss}) {
            // The callback accepts every text, so the summary never stops on it.
            TResumoFrm summary(kind, s.context, [](const QString &) { return true; }, screen);
            summary.show();
            QVERIFY(QTest::qWaitForWindowExposed(&summary));
            QCOMPARE(summary.size(), summary.screen()->geometry().size());
            // The window says which summary it is, in its own title line.
            QCOMPARE(child<QLabel>(&summary, "lblTitulo")->text(), WeighingSummary::caption(kind));
            verifyLayout(&summary, summary.windowTitle());
            summary.reject();
        }
        s.dialogs.answer({true});
        screen->close();
    }

    void messageDialog()
    {
        if (!inPanelProcess())
            QSKIP("runs once per panel size");
        // A two-line message with yes and no buttons, laid out as a question.
        TfrmMensagens dialog;
        dialog.apply(QStringLiteral("A pesagem já atingiu o valor da Ordem de Produção!\r\nFavor selecionar uma nova Ordem de Produção!"),
                     MessageLayout::forMessage(u'Q', {BtnSim, BtnNao}, MessageLayout::initialCaption()));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The whole dialog, not just its origin, must lie on the panel's screen.
        QVERIFY(dialog.screen()->geometry().contains(dialog.geometry()));
        verifyLayout(&dialog, QStringLiteral("message dialog"));
        dialog.reject();
    }
};

// The offscreen screen must be described before QApplication is built, because the platform is
// chosen at construction. The temporary folder holds that description and lasts until main
// returns.
int main(int argc, char *argv[])
{
    // A panel's process gets an offscreen screen of the panel's size.
    QTemporaryDir folder;
    const QString panel = qEnvironmentVariable(PanelVariable);
    // An empty variable means the parent run, which uses the default platform. A panel text that
    // cannot be turned into a screen stops the process.
    if (!panel.isEmpty() && !useOffscreenPanel(panelSize(panel), folder.path()))
        qFatal("cannot describe the panel %s", qPrintable(panel));
    QApplication app(argc, argv);
    TestScreenLayout test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenlayout.moc"
