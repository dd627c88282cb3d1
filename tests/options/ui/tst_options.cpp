// "Opções" of the weighing screens through their named controls: the page jumps, the production
// reprint of a label the weighing printed (compared byte for byte with it), the loss reprint, the
// laboratory window on the loss screen, and the summary window with its labels.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "data/perdastable.h"
#include "data/pesagemtable.h"
#include "support/rowfactory.h"
#include "data/schemasql.h"
#include "data/tablelayout.h"
#include "devices/ui/labelpreview.h"
#include "options/ui/talterarfrm.h"
#include "options/ui/timpetiquetafrm.h"
#include "records/ui/tresumofrm.h"
#include "support/productionstation.h"
#include "support/testservices.h"
#include "support/waitfor.h"

using namespace balvora;
using namespace balvora::test;

namespace {

// "Opções" on the screen's side panel, then the options window.
QDialog *openOptions(QWidget *screen)
{
    // The click must create the options window synchronously, because the lookup right after it
    // does not wait; a null result means the window was not found under the screen, and each
    // caller checks for that.
    child<QPushButton>(screen, "sBitBtn15")->click();
    return screen->findChild<QDialog *>(QStringLiteral("AlterarFrm"));
}

// A window the options opened over the weighing screen, found by its name once it is shown.
QDialog *shownWindow(QWidget *options, const char *name)
{
    // The search runs from the options' parent widget rather than from the options, because the
    // windows the options open are looked for there. If waitFor gives up, this still returns
    // whatever the last lookup found, which may be null.
    QDialog *window = nullptr;
    waitFor([&] {
        window = options->parentWidget()->findChild<QDialog *>(QLatin1String(name));
        return window && window->isVisible();
    });
    return window;
}

// The printer on a PTY of the test, for a station made with prepareDemo().
bool attachPrinter(Station &s)
{
    // When the PTY cannot be started, the callers report s.printer.error(), not s.error.
    if (!s.printer.start())
        return false;
    // Tipo_Conexao 0 and PortName, the station's end of the PTY, are written so that labels go to
    // s.printer, where each test reads them back with read().
    s.config.writeInteger(QStringLiteral("IMPRESSAO"), QStringLiteral("Tipo_Conexao"), 0);
    s.config.writeString(QStringLiteral("IMPRESSAO"), QStringLiteral("PortName"), s.printer.stationEnd());
    return true;
}

// "Fechar" on the options, until the window is gone.
bool closed(QDialog *options)
{
    // A QPointer becomes null only when the dialog is deleted, so this waits for destruction, not
    // just for hiding. Because of the short-circuit, nothing is waited for when the click fails.
    QPointer<QDialog> alive = options;
    return click(options, "sBitBtn8") && waitFor([&] { return alive.isNull(); });
}

// Types the search text into sEdit1, then touches sBitBtn1 and sBitBtn2 in that order, so the
// print follows a search. It returns sLabel6, which callers compare with the label code they
// expect. It returns an empty string if either touch fails.
QString searchAndPrint(QDialog *window, const QString &field)
{
    child<QLineEdit>(window, "sEdit1")->setText(field);
    if (!click(window, "sBitBtn1") || !click(window, "sBitBtn2"))
        return {};
    return child<QLabel>(window, "sLabel6")->text();
}

} // namespace

// Each slot builds its own Station, so no state carries from one test to the next. QTest runs the
// slots in the order they are declared.
class TestOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Walks the production screen through operator, cost centre and order to the resource page.
    // The options are then used to jump back twice.
    void pageJumpsKeepTheLists()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(choose(screen, "sDBGrid1", 0, QStringLiteral("CARLOS EDUARDO LIMA")));
        QVERIFY(click(screen, "sBitBtn1"));
        QVERIFY(choose(screen, "sDBGrid2", 0, QStringLiteral("3101")));
        QVERIFY(click(screen, "sBitBtn3"));
        auto *orders = child<QTableView>(screen, "sDBGrid3");
        // At least two orders are needed so that row 1 exists and its selection can be checked
        // after the jump.
        QVERIFY(orders->model()->rowCount() > 1);
        orders->setCurrentIndex(orders->model()->index(1, 0));
        QVERIFY(click(screen, "sBitBtn5"));
        QCOMPARE(screen->currentPage(), TApontamentoFrm::PageRecurso);

        QDialog *options = openOptions(screen);
        QVERIFY(options);
        // The options keep a reference to the screen that opened them, and the jumps act on that
        // screen.
        QCOMPARE(&qobject_cast<TAlterarFrm *>(options)->screen(), screen.data());
        QPointer<QDialog> alive = options;
        QVERIFY(click(options, "sBitBtn3"));   // "Alterar Produto"
        // The options delete themselves after a jump, so the test waits for the QPointer to clear
        // before checking the page.
        QVERIFY(waitFor([&] { return alive.isNull(); }));
        QCOMPARE(screen->currentPage(), TApontamentoFrm::PageProduto);
        // The jump back to the product page must not reload the orders list: the row chosen before
        // the jump is still current.
        QCOMPARE(orders->currentIndex().row(), 1);

        options = openOptions(screen);
        alive = options;
        QVERIFY(click(options, "sBitBtn1"));   // "Alterar Operador"
        QVERIFY(waitFor([&] { return alive.isNull(); }));
        QCOMPARE(screen->currentPage(), TApontamentoFrm::PageOperador);
    }

    // The options act on the screen that opened them, even with the other weighing screen open
    // beside it; the laboratory window needs the production screen.
    void optionsActOnTheirOwnScreenAndLaboratoryNeedsProduction()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        QPointer<TApontamentoPerdasFrm> losses = s.openLosses();
        QDialog *options = openOptions(losses);
        QVERIFY(options);
        QCOMPARE(&qobject_cast<TAlterarFrm *>(options)->screen(), losses.data());
        // "Impressão Laboratório" on the loss screen does nothing.
        QVERIFY(click(options, "sBitBtn6"));
        // The options are still enabled, so no modal window was opened over them. The next two
        // checks show that no laboratory window and no message appeared either.
        QVERIFY(options->isEnabled());
        QVERIFY(!losses->findChild<QDialog *>(QStringLiteral("ImpEtiquetaLabFrm")));
        QVERIFY(s.dialogs.texts().isEmpty());
        QVERIFY(closed(options));

        // The production screen is opened while the loss screen is still open. The options of each
        // must report their own screen, in either order.
        QPointer<TApontamentoFrm> production = s.open();
        options = openOptions(production);
        QVERIFY(options);
        QCOMPARE(&qobject_cast<TAlterarFrm *>(options)->screen(), production.data());
        QVERIFY(closed(options));
        options = openOptions(losses);
        QVERIFY(options);
        QCOMPARE(&qobject_cast<TAlterarFrm *>(options)->screen(), losses.data());
        QVERIFY(closed(options));
    }

    void productionReprintIsTheWeighingsLabel()
    {
        BALVORA_REQUIRE_POSTGRES();
        Station s;
        QVERIFY2(s.prepare(), qPrintable(s.error));
        // The station's clock, read once: a run across midnight sees one day.
        const QDateTime now(QDate(2026, 3, 14), QTime(23, 59, 58));
        s.context.clock = [now] { return now; };
        QPointer<TApontamentoFrm> screen = s.open();
        // walkToConfirmation leaves the screen ready to confirm a weighing. sBitBtn10 then prints
        // it, and the screen's printed bytes must match what reached the PTY.
        QVERIFY(walkToConfirmation(screen));
        s.dialogs.clear();
        QVERIFY(click(screen, "sBitBtn10"));
        const QByteArray weighed = printedBytes(screen);
        QCOMPARE(s.printer.read(weighed.size()), weighed);
        // The weighing label writes the date with a two-digit year. With the clock at 14/03/2026
        // 23:59:58, this is "14/03/26".
        const QString day = QStringLiteral("14/03/26");
        QVERIFY(weighed.contains(("DATA/HORA: " + day).toUtf8()));
        s.dialogs.clear();

        QDialog *options = openOptions(screen);
        QVERIFY(options);
        QVERIFY(click(options, "sBitBtn5"));   // "2ª Via Etiqueta"
        QDialog *reprint = shownWindow(options, "ImpEtiquetaFrm");
        QVERIFY(reprint);
        QCOMPARE(reprint->windowTitle(), QStringLiteral("2ª Via Etiqueta"));
        // While the reprint window is open, the options are disabled. They come back only after
        // sBitBtn3 closes it.
        QVERIFY2(!options->isEnabled(), "the options wait for the reprint window");
        // The print button stays disabled until a search has found a label.
        QVERIFY(!child<QPushButton>(reprint, "sBitBtn2")->isEnabled());

        // The weighing code 1 is the label ZQ0000001.
        QCOMPARE(searchAndPrint(reprint, QStringLiteral("1")), QStringLiteral("ZQ0000001"));
        // What the touch did, in the window's status line.
        QCOMPARE(child<QLabel>(reprint, "sLabel20")->text(), TImpEtiquetaFrm::printedStatus(QStringLiteral("ZQ0000001")));
        QVERIFY(!child<LabelPreview>(reprint, "imgPreview")->image().isNull());
        QVERIFY(child<LabelPreview>(reprint, "imgPreview")->unsupported().isEmpty());
        // The reprint must equal the weighing's label byte for byte, except for the date.
        // "DATA/HORA: 14/03/26" becomes "DATA/HORA: 14/03/2026", so only the year widens from two
        // digits to four.
        QByteArray expected = weighed;
        expected.replace(("DATA/HORA: " + day).toUtf8(),
                         QByteArray("DATA/HORA: 14/03/2026"));
        QCOMPARE(s.printer.read(expected.size()), expected);
        QCOMPARE(s.dialogs.texts(), QStringList{});

        QVERIFY(click(reprint, "sBitBtn3"));
        QVERIFY(waitFor([&] { return options->isEnabled(); }));
    }

    // The reprint window's keypad types from its first touch, before the platform has activated
    // the window (without a window manager, or under a kiosk compositor, activation comes late or
    // not at all): the keypad types into the field its own window focused.
    void reprintKeypadTypesFromTheFirstTouch()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        QPointer<TApontamentoFrm> screen = s.open();
        // The window is built directly over the screen, not through the options, and is shown
        // without waiting for activation. The keys are touched at once.
        TImpEtiquetaFrm reprint(LabelReprintSearch::Kind::Production, s.context, *screen, screen);
        reprint.show();
        QTest::mouseClick(child<QToolButton>(&reprint, "Key4"), Qt::LeftButton);
        QTest::mouseClick(child<QToolButton>(&reprint, "Key2"), Qt::LeftButton);
        // Key4 and then Key2 produce "42" in sEdit1, in touch order.
        QCOMPARE(child<QLineEdit>(&reprint, "sEdit1")->text(), QStringLiteral("42"));
        QCOMPARE(child<QToolButton>(&reprint, "KeyEnter")->text(), QStringLiteral("Confirma"));
        reprint.reject();
        // A yes answer is queued before the screen is closed, so that any question the close
        // raises is answered.
        s.dialogs.answer({true});
        screen->close();
    }

    void laboratoryReleaseLabel()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        QVERIFY2(attachPrinter(s), qPrintable(s.printer.error()));
        QPointer<TApontamentoFrm> screen = s.open();

        // Without its database the window does not open.
        s.set("LABORATORIO", "ConnectString_Laboratorio", QStringLiteral("Provider Name=SQLite;Data Source=%1")
                                                              .arg(s.dir.filePath(QStringLiteral("no-folder/lab.db"))));
        QDialog *options = openOptions(screen);
        QVERIFY(click(options, "sBitBtn6"));
        QCOMPARE(s.dialogs.texts(), QStringList{QStringLiteral("Não foi possível conectar-se ao banco de dados.")});
        QVERIFY(options->isEnabled());
        QVERIFY(!screen->findChild<QDialog *>(QStringLiteral("ImpEtiquetaLabFrm")));
        s.dialogs.clear();

        // The laboratory database is built through its own TDM1 inside a block. Its connection is
        // gone before the station's window opens the same file.
        const QString labText = QStringLiteral("Provider Name=SQLite;Data Source=%1").arg(s.dir.filePath(QStringLiteral("lab.db")));
        {
            TDM1 lab(s.dir.path());
            lab.UniConnection_Laboratorio.setConnectionText(labText);
            QVERIFY(lab.UniConnection_Laboratorio.open());
            QSqlQuery q(lab.UniConnection_Laboratorio.database());
            for (const QString &sql : schemasql::createTable(tables::laboratorio(), Engine::SQLite))
                QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
            // One view row for branch '01': net weight 31.75, date '20180801' and start '07:05'.
            // The printed label is checked against these values below.
            QVERIFY2(q.exec(QStringLiteral(
                "insert into VW_TORVAL_SZE010 (ZE_FILIAL, ZE_ETIQUET, ZE_PRODUTO, ZE_DESCPRO, ZE_DTAPONT, ZE_HORAINI, ZE_PESOLIQ, "
                "ZE_QTDPROD, UM, ZE_FERRAM, ZE_REFEREN, ZE_LOCAL, ORDEM_PROD) values ('01', 'ZQ0000042', 'PA0001', 'SACO RAFIA', '20180801', '07:05', "
                "31.75, 125.5, 'M2', 'EXT001', 'REF 9', '01', '00020101001')")),
                     qPrintable(q.lastError().text()));
        }
        s.set("LABORATORIO", "ConnectString_Laboratorio", labText);
        QVERIFY(click(options, "sBitBtn6"));
        QDialog *window = shownWindow(options, "ImpEtiquetaLabFrm");
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Impressão Etiqueta Laboratório"));
        // The search field opens with "ZQ" already filled in; the test then replaces it with the
        // full code.
        QCOMPARE(child<QLineEdit>(window, "sEdit1")->text(), QStringLiteral("ZQ"));
        QCOMPARE(searchAndPrint(window, QStringLiteral("ZQ0000042")), QStringLiteral("ZQ0000042"));
        const QByteArray bytes = printedBytes(screen);
        // The weight 31.75 is printed with a decimal comma, as "31,75". The date '20180801' with
        // '07:05' becomes "01/08/2018 07:05".
        QVERIFY(bytes.contains("^FDPESO (KG): 31,75"));
        QVERIFY(bytes.contains("^FDDATA/HORA: 01/08/2018 07:05"));
        // ^BC is the ZPL Code 128 barcode command, so the label carries a barcode.
        QVERIFY(bytes.contains("^BC"));
        QCOMPARE(s.printer.read(bytes.size()), bytes);
        // Another branch's label is not found.
        s.set("MAQUINA", "FILIAL", QStringLiteral("02"));
        // The search is repeated with the field still "ZQ0000042". Since the row's ZE_FILIAL is
        // '01', the result label is left empty and printing stays disabled.
        QVERIFY(click(window, "sBitBtn1"));
        QCOMPARE(child<QLabel>(window, "sLabel6")->text(), QString());
        QVERIFY(!child<QPushButton>(window, "sBitBtn2")->isEnabled());
        QVERIFY(click(window, "sBitBtn3"));
        // Closing the window closes the station's laboratory connection; the test waits until it
        // is no longer connected.
        QVERIFY(waitFor([&] { return !s.dm.UniConnection_Laboratorio.isConnected(); }));
    }

    void lossReprintPrintsTheStoredCrewAndShift()
    {
        Station s;
        QVERIFY2(s.prepareDemo(false), qPrintable(s.error));
        QVERIFY2(attachPrinter(s), qPrintable(s.printer.error()));
        // A loss row with crew C and shift 2. The reprint must print these stored values, as "C /
        // 2", and print the row's date and time.
        PerdasTable(s.dm.UniConnection_Local.database())
            .insert(fullRow(PerdasTable::layout(), {{QStringLiteral("ETIQUETA_ORV"), QStringLiteral("ZQ0000007")},
                                                    {QStringLiteral("DTAPONT"), QStringLiteral("20180801")},
                                                    {QStringLiteral("HORAINI"), QStringLiteral("07:05")},
                                                    {QStringLiteral("TURMA"), QStringLiteral("C")},
                                                    {QStringLiteral("TURNO"), QStringLiteral("2")}}));
        QPointer<TApontamentoPerdasFrm> losses = s.openLosses();
        QDialog *options = openOptions(losses);
        QVERIFY(click(options, "sBitBtn5"));
        QDialog *reprint = shownWindow(options, "ImpEtiquetaPerdasFrm");
        QVERIFY(reprint);
        QCOMPARE(child<QLineEdit>(reprint, "sEdit1")->text(), QStringLiteral("ZQ"));
        QCOMPARE(searchAndPrint(reprint, QStringLiteral("ZQ0000007")), QStringLiteral("ZQ0000007"));
        const QByteArray bytes = printedBytes(losses);
        QVERIFY(bytes.contains("^FDTURMA / TURNO: C / 2"));
        QVERIFY(bytes.contains("^FD01/08/2018 07:05"));
        QCOMPARE(s.printer.read(bytes.size()), bytes);
    }

    void summaryWindow()
    {
        Station s;
        QVERIFY2(s.prepareDemo(false), qPrintable(s.error));
        QVERIFY2(attachPrinter(s), qPrintable(s.printer.error()));
        // The second cost centre is set to "3102" here. Together with "3101", it gives the summary
        // one choice per centre.
        s.set("MAQUINA", "CENTRO_CUSTO2", QStringLiteral("3102"));
        const QDateTime now(QDate(2026, 3, 14), QTime(23, 59, 58));
        s.context.clock = [now] { return now; };
        const QString today = QStringLiteral("20260314");
        // Weighings carry their cost centres as the ERP's order list gives them, padded to nine
        // characters; the configuration holds "3101" and "3102".
        for (const char *centre : {"3101     ", "3102     "}) {
            PesagemTable(s.dm.UniConnection_Local.database())
                .insert(fullRow(PesagemTable::layout(), {{QStringLiteral("DTAPONT"), today},
                                                         {QStringLiteral("HORAINI"), QStringLiteral("10:00")},
                                                         {QStringLiteral("PRODUTO"), QStringLiteral("PA0001")},
                                                         {QStringLiteral("DESCPROD"), QStringLiteral("SACO")},
                                                         {QStringLiteral("PESOLIQ"), 12.5},
                                                         {QStringLiteral("CCUSTO"), QLatin1String(centre)},
                                                         {QStringLiteral("FILIAL"), QStringLiteral("01")},
                                                         {QStringLiteral("ID_MAQUINA"), QStringLiteral("ZQ")}}));
        }
        // The weighings are inserted before the screen opens, and both fall on the clock's day.
        QPointer<TApontamentoFrm> screen = s.open();
        QDialog *options = openOptions(screen);
        QVERIFY(click(options, "sBitBtn7"));
        QDialog *summary = shownWindow(options, "ResumoProd");
        QVERIFY(summary);
        QCOMPARE(summary->windowTitle(), QStringLiteral("Resumo Apontamento"));
        // The date field starts at the first day of the clock's month: 14/03/2026 gives
        // "01/03/2026". The time field takes the clock's 23:59.
        QCOMPARE(child<QLineEdit>(summary, "sDateEdit1")->text(), QStringLiteral("01/03/2026"));
        QCOMPARE(child<QLineEdit>(summary, "sTimeEdit2")->text(), QStringLiteral("23:59"));
        QVERIFY(!child<QPushButton>(summary, "sBitBtn2")->isEnabled());

        // Coming back to the window keeps one choice per cost centre.
        summary->hide();
        summary->show();
        QCOMPARE(summary->findChildren<QRadioButton *>().size(), 3);

        QVERIFY(click(summary, "sBitBtn1"));   // nothing chosen yet
        QCOMPARE(s.dialogs.texts(), QStringList{TResumoFrm::ChooseCentreMessage});
        s.dialogs.clear();
        child<QRadioButton>(summary, "sRadioGroup1_Todos")->click();
        QVERIFY(click(summary, "sBitBtn1"));
        QCOMPARE(child<QTableView>(summary, "sDBGrid1")->model()->rowCount(), 2);
        QCOMPARE(child<QLabel>(summary, "sLabel1")->text(), QStringLiteral("Peso total (kg): 25,00"));
        QVERIFY(!child<LabelPreview>(summary, "imgPreview")->image().isNull());

        QVERIFY(click(summary, "sBitBtn2"));
        // printedStatus(1, 1) is the status text expected after this print. The printed bytes must
        // also contain the product line "PA0001 SACO".
        QCOMPARE(child<QLabel>(summary, "sLabel20")->text(), TResumoFrm::printedStatus(1, 1));
        const QByteArray first = printedBytes(screen);
        QVERIFY(first.contains("^FDPA0001 SACO"));
        QCOMPARE(s.printer.read(first.size()), first);
        // A second print without a new search prints the products again.
        QVERIFY(click(summary, "sBitBtn2"));
        // The second print reads back the same number of bytes and the same content as the first.
        QCOMPARE(s.printer.read(first.size()), first);
        QCOMPARE(s.dialogs.texts(), QStringList{});
    }
};

// QTEST_MAIN provides main(), which creates the application the widgets need and runs every slot
// of TestOptions.
QTEST_MAIN(TestOptions)
#include "tst_options.moc"
