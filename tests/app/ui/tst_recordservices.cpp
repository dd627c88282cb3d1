// The main menu of a station with its registered windows: the three record services are enabled
// and each records from the menu on the demo plant, its rows in the local database and the ERP.
#include "stationwindows.h"
#include "kit/choicebutton.h"
#include "records/ui/thorasimprodfrm.h"
#include "records/ui/tsolicitservicosfrm.h"
#include "records/ui/ttransferenciafrm.h"
#include "shell/ui/tprincipalfrm.h"
#include "support/productionstation.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace balvora;
using balvora::test::child;
using balvora::test::click;
using balvora::test::Station;

namespace {

// Counts the rows whose STATUS_BD is the text '1'. It returns -1 when the query fails or yields no
// row, so a missing table fails the comparison with 1 instead of reading as zero.
int rowsIn(const QSqlDatabase &db, const char *table)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select count(*) from %1 where STATUS_BD = '1'").arg(QLatin1String(table))) || !q.next())
        return -1;
    return q.value(0).toInt();
}

// Clicks the named menu button, then returns the first visible top-level window of type Screen. It
// returns nullptr when none is found, and each caller checks that with QVERIFY.
template <typename Screen> Screen *openFromMenu(TPrincipalFrm &menu, const char *button)
{
    QTest::mouseClick(child<QToolButton>(&menu, button), Qt::LeftButton);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *screen = qobject_cast<Screen *>(w); screen && screen->isVisible())
            return screen;
    return nullptr;
}

// The window the operator left is gone (it frees itself once closed).
bool closed(QWidget *window)
{
    // Only pointers are compared here; the window is never dereferenced, because it may already be
    // freed.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w == window)
            return false;
    return true;
}

// Clicks the centre of the cell at row 0, column 1 of "sListView1", as a finger would. The click
// lands in column 1, not column 0.
void tickFirstLine(QWidget *screen)
{
    auto *list = child<QTableView>(screen, "sListView1");
    const QModelIndex first = list->model()->index(0, 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
}

} // namespace

class TestRecordServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordsFromTheMainMenu()
    {
        Station s;
        QVERIFY2(s.prepareDemo(), qPrintable(s.error));
        TPrincipalFrm menu(s.context);
        registerStationWindows(menu);
        menu.showFullScreenMenu();
        // All three menu buttons used below must be enabled before any of them is clicked; the
        // button name is the failure message.
        for (const char *button : {"sBitBtn2", "sBitBtn4", "sBitBtn5"})
            QVERIFY2(child<QToolButton>(&menu, button)->isEnabled(), button);

        auto *transfer = openFromMenu<TTransferenciaFrm>(menu, "sBitBtn4");
        QVERIFY(transfer);
        QVERIFY(test::touchRow(transfer, "sDBGrid1"));
        QVERIFY(click(transfer, "sBitBtn1"));
        child<QLineEdit>(transfer, "sEdit1")->setText(QStringLiteral("ZQ0000042"));
        child<ChoiceButton>(transfer, "sDBLookupComboBox1")->setCurrentIndex(0);
        child<ChoiceButton>(transfer, "sDBLookupComboBox2")->setCurrentIndex(0);
        QVERIFY(click(transfer, "sBitBtn3"));
        // Queued before the closing click. The dialog texts compared at the end hold each screen's
        // close question right after its success message, and this answer lets the window close.
        s.dialogs.answer({true});
        QVERIFY(click(transfer, "sBitBtn5"));
        // Closing does not free the window at once, so QTRY_VERIFY polls until it has left the
        // top-level list.
        QTRY_VERIFY(closed(transfer));

        auto *hours = openFromMenu<THorasImprodFrm>(menu, "sBitBtn5");
        QVERIFY(hours);
        // Each list touched on its first row, as the operator chooses.
        QVERIFY(test::touchRow(hours, "sDBGrid1"));
        QVERIFY(click(hours, "sBitBtn1"));
        QVERIFY(click(hours, "sBitBtn4"));
        QVERIFY(test::touchRow(hours, "sDBGrid2"));
        QVERIFY(click(hours, "sBitBtn6"));
        tickFirstLine(hours);
        QVERIFY(click(hours, "sBitBtn8"));
        s.dialogs.answer({true});
        QVERIFY(click(hours, "sBitBtn2"));
        QTRY_VERIFY(closed(hours));

        auto *requests = openFromMenu<TSolicitServicosFrm>(menu, "sBitBtn2");
        QVERIFY(requests);
        QVERIFY(test::touchRow(requests, "sDBGrid1"));
        QVERIFY(click(requests, "sBitBtn1"));
        QVERIFY(click(requests, "sRadioGroup1_Preventiva"));
        QVERIFY(click(requests, "sBitBtn4"));
        // Each pair is a list to touch and the button that moves on to the next page: three pages
        // in this order.
        for (auto [grid, next] : {std::pair{"sDBGrid2", "sBitBtn6"}, std::pair{"sDBGrid3", "sBitBtn8"}, std::pair{"sDBGrid4", "sBitBtn10"}}) {
            QVERIFY(test::touchRow(requests, grid));
            QVERIFY(click(requests, next));
        }
        tickFirstLine(requests);
        QVERIFY(click(requests, "sBitBtn12"));
        s.dialogs.answer({true});
        QVERIFY(click(requests, "sBitBtn13"));
        QTRY_VERIFY(closed(requests));

        const QString recorded = QStringLiteral("Lançamento inserido com sucesso!");
        // One success message and one close question per screen, in the order the screens were
        // used: transfer, unproductive hours, service requests.
        QCOMPARE(s.dialogs.texts(), (QStringList{recorded, TTransferenciaFrm::closeQuestion(), recorded, THorasImprodFrm::closeQuestion(),
                                                 recorded, TSolicitServicosFrm::closeQuestion()}));
        // The local database and the ERP must each hold exactly one row with STATUS_BD '1' in each
        // of the three tables.
        for (const QSqlDatabase &db : {s.dm.UniConnection_Local.database(), s.dm.UniConnection_Remoto.database()}) {
            QCOMPARE(rowsIn(db, "transferencia_orv"), 1);
            QCOMPARE(rowsIn(db, "horas_improdutivas_orv"), 1);
            QCOMPARE(rowsIn(db, "solicitacaoservico_orv"), 1);
        }
        menu.hide();
    }
};

QTEST_MAIN(TestRecordServices)
#include "tst_recordservices.moc"
