// The transfer, unproductive-hours and service-request screens driven offscreen through their
// named controls, on the demo plant: the local database in an SQLite file, the ERP on PostgreSQL.
#include "kit/choicebutton.h"
#include "kit/queryrowsmodel.h"
#include "records/ui/thorasimprodfrm.h"
#include "records/ui/tsolicitservicosfrm.h"
#include "records/ui/ttransferenciafrm.h"
#include "support/modalwindow.h"
#include "support/productionstation.h"
#include "support/testservices.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace balvora;
using balvora::test::child;
using balvora::test::choose;
using balvora::test::click;
using balvora::test::column;
using balvora::test::page;
using balvora::test::Station;

namespace {

// Drives the transfer, unproductive-hours and service-request screens through Qt Test by the
// object names of their widgets, with the screen clock pinned to the fixed instant `Now` so that
// written timestamps can be compared exactly. Each test builds its own Station and prepares either
// both databases or only the demo data. It then opens a screen with openScreen and walks its pages
// by touching grid rows, keypad keys and buttons. Afterwards it reads the written rows back from
// the local database and the ERP with rowsOf. The station's dialog recorder collects the text and
// kind of each message the screen raises and supplies preset answers to its questions. takeErpDown
// and bringErpBack switch the connection-probe between an unreachable server and the real ERP.
const QDateTime Now(QDate(2026, 3, 5), QTime(14, 7, 33));
const QString Recorded = QStringLiteral("Lançamento inserido com sucesso!");
// These messages are compared verbatim, `\r\n` included, against the recorder's texts; any change
// in wording or line ending in a screen breaks these comparisons.
const QString NothingTicked = QStringLiteral("Nenhum Lançamento selecionado!\r\nMarque pelo menos um e tente novamente...");
// The operator picked in column 0 of `sDBGrid1` on page 0; every row a screen writes is expected
// to carry it in OPERADOR.
const QString Operator = QStringLiteral("CARLOS EDUARDO LIMA");

template <typename Screen> QPointer<Screen> openScreen(Station &s)
{
    // The clock is replaced before the screen is built, so every time the screen reads, from
    // construction on, is `Now` unless a test swaps the clock again.
    s.context.clock = [] { return Now; };
    QPointer<Screen> screen = new Screen(s.context, FingerprintEngineFactory{});
    // The model testers are kept in the station so they live, and keep checking the grid models,
    // for as long as the test's station does.
    s.modelTesters = balvora::test::testGridModels(screen);
    screen->showFullScreenWindow();
    screen->activateWindow();
    // An inactive window only warns here; the focus checks the tests make later (`hasFocus`) are
    // what then fail.
    if (!QTest::qWaitForWindowActive(screen))
        qWarning("the screen did not become active");
    return screen;
}

// 0 the transfer, 1 the unproductive hours, 2 the service requests.
QPointer<QWidget> openRecordScreen(Station &s, int which)
{
    // Each case hands back the plain widget from the typed QPointer; any value other than 0 or 1
    // falls to the service-request screen.
    switch (which) {
    case 0: return openScreen<TTransferenciaFrm>(s).data();
    case 1: return openScreen<THorasImprodFrm>(s).data();
    default: return openScreen<TSolicitServicosFrm>(s).data();
    }
}

QList<QSqlRecord> rowsOf(const QSqlDatabase &db, const QString &table, const QString &order)
{
    QList<QSqlRecord> out;
    QSqlQuery q(db);
    // `table` and `order` are spliced into the statement text as they stand, so they must be plain
    // table and column names. On a failed query the statement is logged and the empty list is
    // returned, so the callers' size checks fail instead.
    if (!q.exec(QStringLiteral("select * from %1 order by %2").arg(table, order)))
        qWarning("%s", qPrintable(q.lastQuery()));
    while (q.next())
        out << q.record();
    return out;
}

// QSqlRecord::value gives an invalid QVariant for an unknown column, which converts to an empty
// string, so a misspelled column reads as empty rather than failing.
QString text(const QSqlRecord &r, const char *column) { return r.value(QLatin1String(column)).toString(); }

// Focuses a field and types `keys` on the keypad `keypad` as an operator does.
[[nodiscard]] bool typeOnKeypad(QWidget *screen, const char *field, const char *keypad, const QString &keys)
{
    // The QVERIFY macros return from this lambda only, not from the function; the outcome is
    // therefore read back through QTest::currentTestFailed.
    [&] {
        auto *edit = child<QLineEdit>(screen, field);
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QWidget *pad = child<QWidget>(screen, keypad);
        for (QChar key : keys) {
            // A `<` in `keys` maps to the backspace key; any other character `c` maps to the
            // button `Key` + `c`. For example, "ZQ0" clicks `KeyZ`, `KeyQ`, `Key0`.
            const QString name = key == u'<' ? QStringLiteral("KeyBackspace") : QStringLiteral("Key") + key;
            auto *button = pad->findChild<QToolButton *>(name);
            QVERIFY2(button, qPrintable(name));
            QTest::mouseClick(button, Qt::LeftButton);
        }
    }();
    return !QTest::currentTestFailed();
}

// A touch on a choice button, then on the row reading `text` in the window of choices it opens.
[[nodiscard]] bool chooseOnButton(QWidget *screen, const char *button, const QString &text)
{
    auto *choice = child<ChoiceButton>(screen, button);
    // The handler is registered before the click, because the click opens the modal window of
    // choices and the handler must act while that window is shown. The radio button's name is the
    // button name, `Opcoes_`, and the text, e.g. `sDBLookupComboBox2Opcoes_PRODUTO ACABADO`.
    const auto acted = test::whenModalShown<QDialog>([&](QDialog *window) {
        auto *row = window->findChild<QRadioButton *>(QLatin1String(button) + QStringLiteral("Opcoes_") + text);
        if (row)
            QTest::mouseClick(row, Qt::LeftButton);
    });
    QTest::mouseClick(choice, Qt::LeftButton);
    // `acted` is read after the click; success needs the handler to have run and the button's
    // current choice to equal `text`, so a text with no matching row yields false.
    return *acted && choice->currentIndex() >= 0 && choice->choices().at(choice->currentIndex()) == text;
}

// A touch on the line of a check list whose column `col` reads `text`: selects it and toggles it.
[[nodiscard]] bool tick(QWidget *screen, const char *list, int col, const QString &text)
{
    auto *view = child<QTableView>(screen, list);
    // Only the first row whose cell in `col` equals `text` is clicked, at the centre of that cell;
    // with no match nothing is clicked and false comes back.
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QModelIndex index = view->model()->index(row, col);
        if (index.data().toString() == text) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
            return true;
        }
    }
    return false;
}

bool ticked(QWidget *screen, const char *list, int row)
{
    auto *view = child<QTableView>(screen, list);
    // The check state is always read from column 0, whatever column tick matched on.
    return view->model()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

// The ERP is unreachable for the probe and the remote connection is closed, as after a failed
// start; `back` gives the probe the ERP again.
void takeErpDown(Station &s)
{
    // Closing the remote connection leaves the screen to find the ERP through the probe alone. The
    // probe is then given a connection text that is not the ERP's, with a one-second login timeout
    // so that the failed probe returns quickly.
    s.dm.UniConnection_Remoto.close();
    s.dm.UniConnection_Teste_Banco.setConnectionText(
        QStringLiteral("Provider Name=PostgreSQL;Data Source=127.0.0.1;Port=1;Initial Catalog=none;User ID=none;Password=none"));
    s.dm.UniConnection_Teste_Banco.setLoginTimeout(1);
}

void bringErpBack(Station &s)
{
    // Only the probe's connection text is restored; its one-second login timeout and the closed
    // remote connection are left as takeErpDown set them.
    s.dm.UniConnection_Teste_Banco.setConnectionText(s.pg.connectionText());
}

} // namespace

// Each slot builds its own Station, so no database, clock or dialog state carries from one test to
// the next. The `_data` slots feed their rows to the slot of the same name.
class TestRecordScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void transferRecordsBothDatabases();
    void transferOpenedOffLineReachesTheErpWhenItIsBack();
    void transferLocalInsertFails();
    void aFailedCopyIsCountedBesideTheConnectionState();
    void unproductiveHoursOneRowPerTickedResource();
    void serviceRequestOneRowPerTickedTask();
    void closingAsks_data();
    void closingAsks();
    void nextWaitsForAChoice_data();
    void nextWaitsForAChoice();
};

void TestRecordScreens::transferRecordsBothDatabases()
{
    Station s;
    BALVORA_REQUIRE_POSTGRES();
    QVERIFY2(s.prepareDatabases(), qPrintable(s.error));
    // The machine's second cost centre is set, so the header lists the first centre and this one,
    // joined by " / " and ending with a space.
    s.set("MAQUINA", "CENTRO_CUSTO2", "3102");
    QPointer<TTransferenciaFrm> screen = openScreen<TTransferenciaFrm>(s);
    // The guard deletes the screen even when a check returns early; if the screen has already been
    // destroyed, the QPointer yields null and deleting null does nothing.
    const auto closeScreen = qScopeGuard([&] { delete screen.data(); });
    QCOMPARE(screen->windowTitle(), QStringLiteral("Transferência de Produtos"));
    // The connected state shows the text "Conectado" with `sImage4`, while `sImage3` stays hidden;
    // the offline test checks the reverse.
    QCOMPARE(child<QLabel>(screen, "sLabel4")->text(), QStringLiteral("Conectado"));
    QVERIFY(child<QLabel>(screen, "sImage4")->isVisible());
    QVERIFY(!child<QLabel>(screen, "sImage3")->isVisible());
    QCOMPARE(child<QLabel>(screen, "sLabel1")->text(), QStringLiteral("Centro de Custo: 3101 / 3102 "));
    QCOMPARE(page(screen), 0);

    QVERIFY(choose(screen, "sDBGrid1", 0, Operator));
    // Page 0 is left only after an operator row is chosen.
    QVERIFY(click(screen, "sBitBtn1"));
    QCOMPARE(page(screen), 1);
    auto *label = child<QLineEdit>(screen, "sEdit1");
    QTRY_VERIFY(label->hasFocus());
    auto *centres = child<ChoiceButton>(screen, "sDBLookupComboBox1");
    auto *stores = child<ChoiceButton>(screen, "sDBLookupComboBox2");
    // Cost centres beginning with 3 and not deleted, by description; nothing chosen yet.
    QCOMPARE(centres->choices().size(), 6);
    QCOMPARE(centres->choices().at(0), QStringLiteral("3601 - CORTE E COSTURA"));
    QCOMPARE(centres->currentIndex(), -1);
    QCOMPARE(centres->text(), ChoiceButton::placeholder());
    QCOMPARE(stores->choices().size(), 4);
    QCOMPARE(stores->currentIndex(), -1);

    // Nothing chosen: refused, nothing written.
    QVERIFY(typeOnKeypad(screen, "sEdit1", "sTouchKeyboard1", "123"));
    // The label is typed but neither choice has been made, so the confirmation is refused with the
    // message below.
    QVERIFY(click(screen, "sBitBtn3"));
    QCOMPARE(s.dialogs.texts(),
             QStringList{QStringLiteral("Favor verificar os campos de Centro de Custo e Armazém,\n\ros mesmos não podem estar vazios!")});
    // After the refusal the typed label stays, so the operator need not type it again.
    QCOMPARE(label->text(), QStringLiteral("123"));

    // A label of more than 10 characters cannot be typed.
    label->clear();
    // Eleven characters are typed and ten remain: the edit accepts at most 10.
    QTest::keyClicks(label, QStringLiteral("ZQ000004212"));
    QCOMPARE(label->text(), QStringLiteral("ZQ00000421"));
    // The label's letters on the letter keypad; the choices in their windows, the label keeping
    // the focus.
    label->clear();
    QVERIFY(typeOnKeypad(screen, "sEdit1", "sTouchKeyboard1", "ZQ0000042"));
    QCOMPARE(label->text(), QStringLiteral("ZQ0000042"));
    QVERIFY(chooseOnButton(screen, "sDBLookupComboBox1", QStringLiteral("3101 - EXTRUSÃO DE FIOS")));
    QVERIFY(chooseOnButton(screen, "sDBLookupComboBox2", QStringLiteral("PRODUTO ACABADO")));
    QCOMPARE(centres->accessibleName(), QStringLiteral("3101 - EXTRUSÃO DE FIOS"));   // shortened on a narrow button
    QCOMPARE(screen->focusWidget(), label);   // where the keypad types
    // After the modal choice windows, the screen is made active again so that the confirmation
    // click and the focus check below reach it.
    screen->activateWindow();
    // Clearing the recorder leaves only the confirmation's own message in the next comparison.
    s.dialogs.clear();
    QVERIFY(click(screen, "sBitBtn3"));
    QCOMPARE(s.dialogs.texts(), QStringList{Recorded});
    // A success empties the label and gives it the focus back, ready for the next scan.
    QVERIFY(label->text().isEmpty());
    QTRY_VERIFY(label->hasFocus());

    // The next label without choosing again.
    label->setText(QStringLiteral("ZQ0000043"));
    QVERIFY(click(screen, "sBitBtn3"));
    QCOMPARE(s.dialogs.texts(), (QStringList{Recorded, Recorded}));

    // The same expectations hold for the local table and the ERP table, so both copies must be
    // written with identical values.
    for (const QSqlDatabase &db : {s.dm.UniConnection_Local.database(), s.pg.database()}) {
        const QList<QSqlRecord> rows = rowsOf(db, QStringLiteral("transferencia_orv"), QStringLiteral("ETIQUETA"));
        QCOMPARE(rows.size(), 2);
        // Rows are ordered by ETIQUETA, so the first is the label ending in 42.
        const QSqlRecord &r = rows.first();
        QCOMPARE(text(r, "ETIQUETA"), QStringLiteral("ZQ0000042"));
        QCOMPARE(text(r, "CCUSTO").trimmed(), QStringLiteral("3101"));
        QCOMPARE(text(r, "DESC_CCUSTO").trimmed(), QStringLiteral("EXTRUSÃO DE FIOS"));
        QCOMPARE(text(r, "FILIAL"), QStringLiteral("01"));
        // DTATRANSF is the clock's date as yyyyMMdd, and HORATRANSF its time as hh:mm with the
        // seconds dropped.
        QCOMPARE(text(r, "DTATRANSF"), QStringLiteral("20260305"));
        QCOMPARE(text(r, "HORATRANSF"), QStringLiteral("14:07"));
        QCOMPARE(text(r, "DESC_ARMAZEM").trimmed(), QStringLiteral("PRODUTO ACABADO"));
        QCOMPARE(text(r, "FILIAL_ARMAZEM").trimmed(), QStringLiteral("01"));
        // The four ARMAZEM columns come from the store choice, not from the cost-centre choice,
        // hence a different centre here.
        QCOMPARE(text(r, "CCUSTO_ARMAZEM").trimmed(), QStringLiteral("3601"));
        QCOMPARE(text(r, "LOCAL_ARMAZEM").trimmed(), QStringLiteral("03"));
        QCOMPARE(text(r, "DESC_CCUSTO_ARMAZEM").trimmed(), QStringLiteral("CORTE E COSTURA"));
        QCOMPARE(text(r, "OPERADOR"), Operator);
        QCOMPARE(r.value("ULTATUAL").toDateTime(), Now);
        QCOMPARE(text(r, "ID_MAQUINA"), QStringLiteral("ZQ"));
        // STATUS_BD "1" marks a row written to both databases; the offline test shows "0" for a
        // row kept only locally.
        QCOMPARE(text(r, "STATUS_BD"), QStringLiteral("1"));
        QCOMPARE(text(r, "ENABLED"), QStringLiteral("0"));
        // The second confirmation in the same second keeps an identity of its own.
        QCOMPARE(rows.at(1).value("ULTATUAL").toDateTime(), Now.addSecs(1));
    }
}

void TestRecordScreens::transferOpenedOffLineReachesTheErpWhenItIsBack()
{
    Station s;
    BALVORA_REQUIRE_POSTGRES();
    QVERIFY2(s.prepareDatabases(), qPrintable(s.error));
    // The ERP is taken down before the screen opens, so its first probe fails.
    takeErpDown(s);
    QPointer<TTransferenciaFrm> screen = openScreen<TTransferenciaFrm>(s);
    const auto closeScreen = qScopeGuard([&] { delete screen.data(); });
    QCOMPARE(child<QLabel>(screen, "sLabel4")->text(), QStringLiteral("Desconectado"));
    QVERIFY(child<QLabel>(screen, "sImage3")->isVisible());
    QVERIFY(choose(screen, "sDBGrid1", 0, Operator));
    QVERIFY(click(screen, "sBitBtn1"));
    // The lists come from the local copies.
    auto *centres = child<ChoiceButton>(screen, "sDBLookupComboBox1");
    auto *stores = child<ChoiceButton>(screen, "sDBLookupComboBox2");
    QCOMPARE(centres->choices().size(), 6);
    // The choices are set directly on the buttons rather than through their windows of choices.
    centres->setCurrentIndex(0);
    stores->setCurrentIndex(0);
    child<QLineEdit>(screen, "sEdit1")->setText(QStringLiteral("ZQ0000042"));
    QVERIFY(click(screen, "sBitBtn3"));
    QCOMPARE(s.dialogs.texts(), QStringList{Recorded});
    // Recording while offline does not change the header's state.
    QCOMPARE(child<QLabel>(screen, "sLabel4")->text(), QStringLiteral("Desconectado"));

    bringErpBack(s);
    // The clock moves a minute on, so the second recording gets its own instant.
    s.context.clock = [] { return Now.addSecs(60); };
    child<QLineEdit>(screen, "sEdit1")->setText(QStringLiteral("ZQ0000043"));
    QVERIFY(click(screen, "sBitBtn3"));
    QCOMPARE(s.dialogs.texts(), (QStringList{Recorded, Recorded}));
    // This recording reaches the ERP, and the header turns to "Conectado".
    QCOMPARE(child<QLabel>(screen, "sLabel4")->text(), QStringLiteral("Conectado"));

    const QList<QSqlRecord> local = rowsOf(s.dm.UniConnection_Local.database(), QStringLiteral("transferencia_orv"), QStringLiteral("ETIQUETA"));
    QCOMPARE(local.size(), 2);
    // The row recorded offline is not sent when the ERP returns; only the row recorded afterwards
    // reaches the ERP.
    QCOMPARE(text(local.at(0), "STATUS_BD"), QStringLiteral("0"));   // left to the resend
    QCOMPARE(text(local.at(1), "STATUS_BD"), QStringLiteral("1"));
    const QList<QSqlRecord> remote = rowsOf(s.pg.database(), QStringLiteral("transferencia_orv"), QStringLiteral("ETIQUETA"));
    QCOMPARE(remote.size(), 1);
    QCOMPARE(text(remote.first(), "ETIQUETA"), QStringLiteral("ZQ0000043"));
    QCOMPARE(text(remote.first(), "STATUS_BD"), QStringLiteral("1"));
}

// The ERP answers its probe but refuses the row: the header still says "Conectado", and beside
// it the number of records waiting for the ERP tells the operator the copy is owed. The count
// follows the local table, so a row the resend later copies leaves it.
void TestRecordScreens::aFailedCopyIsCountedBesideTheConnectionState()
{
    Station s;
    BALVORA_REQUIRE_POSTGRES();
    QVERIFY2(s.prepareDatabases(), qPrintable(s.error));
    QPointer<TTransferenciaFrm> screen = openScreen<TTransferenciaFrm>(s);
    const auto closeScreen = qScopeGuard([&] { delete screen.data(); });
    auto *pending = child<QLabel>(screen, "lblPendentes");
    // With nothing owed, the count label is hidden.
    QVERIFY(!pending->isVisible());
    QVERIFY(choose(screen, "sDBGrid1", 0, Operator));
    QVERIFY(click(screen, "sBitBtn1"));
    child<ChoiceButton>(screen, "sDBLookupComboBox1")->setCurrentIndex(0);
    child<ChoiceButton>(screen, "sDBLookupComboBox2")->setCurrentIndex(0);

    child<QLineEdit>(screen, "sEdit1")->setText(QStringLiteral("ZQ0000041"));
    QVERIFY(click(screen, "sBitBtn3"));
    QCOMPARE(s.dialogs.texts(), QStringList{Recorded});
    QVERIFY(!pending->isVisible());   // copied: nothing waits

    QSqlQuery rename(s.pg.database());
    // Renaming the ERP table makes the insert fail while the probe still connects, which separates
    // a failed copy from a lost connection.
    QVERIFY(rename.exec(QStringLiteral("ALTER TABLE transferencia_orv RENAME TO transferencia_orv_away")));
    s.dialogs.clear();
    s.context.clock = [] { return Now.addSecs(60); };
    child<QLineEdit>(screen, "sEdit1")->setText(QStringLiteral("ZQ0000042"));
    QVERIFY(click(screen, "sBitBtn3"));
    QCOMPARE(s.dialogs.texts().first(), QStringLiteral("Erro ao tentar salvar no Banco de Dados Remoto!\r\nFavor verificar a conexão."));
    // The kind 'E' separates this error message from the questions ('Q') of closingAsks.
    QCOMPARE(s.dialogs.shown().first().kind, QChar(u'E'));
    QCOMPARE(child<QLabel>(screen, "sLabel4")->text(), QStringLiteral("Conectado"));
    QVERIFY(pending->isVisible());
    // One owed row reads as singular, "1 pendente"; two read as plural, "2 pendentes".
    QCOMPARE(pending->text(), QStringLiteral("1 pendente"));

    s.dialogs.clear();
    s.context.clock = [] { return Now.addSecs(120); };
    child<QLineEdit>(screen, "sEdit1")->setText(QStringLiteral("ZQ0000043"));
    QVERIFY(click(screen, "sBitBtn3"));
    QCOMPARE(pending->text(), QStringLiteral("2 pendentes"));

    // The resend's mark (STATUS_BD 3) ends the wait: the header reads it again after the next
    // recording.
    QSqlQuery resent(s.dm.UniConnection_Local.database());
    // Traced: 41 holds "1", 42 now "3", 43 "0", and 44 will be copied with the table back. Only 43
    // then waits, which gives "1 pendente".
    QVERIFY(resent.exec(QStringLiteral("UPDATE transferencia_orv SET STATUS_BD = '3' WHERE ETIQUETA = 'ZQ0000042'")));
    QVERIFY(rename.exec(QStringLiteral("ALTER TABLE transferencia_orv_away RENAME TO transferencia_orv")));
    s.context.clock = [] { return Now.addSecs(180); };
    child<QLineEdit>(screen, "sEdit1")->setText(QStringLiteral("ZQ0000044"));
    QVERIFY(click(screen, "sBitBtn3"));
    QCOMPARE(pending->text(), QStringLiteral("1 pendente"));
}

void TestRecordScreens::transferLocalInsertFails()
{
    Station s;
    BALVORA_REQUIRE_POSTGRES();
    QVERIFY2(s.prepareDatabases(), qPrintable(s.error));
    QSqlQuery trigger(s.dm.UniConnection_Local.database());
    // This trigger aborts every insert into the local table, so the local write fails before any
    // copy is tried.
    QVERIFY(trigger.exec(QStringLiteral("CREATE TRIGGER no_insert BEFORE INSERT ON transferencia_orv BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    QPointer<TTransferenciaFrm> screen = openScreen<TTransferenciaFrm>(s);
    const auto closeScreen = qScopeGuard([&] { delete screen.data(); });
    QVERIFY(choose(screen, "sDBGrid1", 0, Operator));
    QVERIFY(click(screen, "sBitBtn1"));
    child<ChoiceButton>(screen, "sDBLookupComboBox1")->setCurrentIndex(0);
    child<ChoiceButton>(screen, "sDBLookupComboBox2")->setCurrentIndex(0);
    child<QLineEdit>(screen, "sEdit1")->setText(QStringLiteral("ZQ0000042"));
    QVERIFY(click(screen, "sBitBtn3"));
    // No copy of a row the station does not hold, no success, and the label stays for a retry.
    QCOMPARE(s.dialogs.texts(), QStringList{QStringLiteral("Erro ao tentar salvar no Banco de Dados Local!\r\nFavor verificar a conexão.")});
    // The label stays typed after the local failure, and the ERP table stays empty.
    QCOMPARE(child<QLineEdit>(screen, "sEdit1")->text(), QStringLiteral("ZQ0000042"));
    QCOMPARE(rowsOf(s.pg.database(), QStringLiteral("transferencia_orv"), QStringLiteral("ETIQUETA")).size(), 0);
}

void TestRecordScreens::unproductiveHoursOneRowPerTickedResource()
{
    Station s;
    BALVORA_REQUIRE_POSTGRES();
    QVERIFY2(s.prepareDatabases(), qPrintable(s.error));
    QPointer<THorasImprodFrm> screen = openScreen<THorasImprodFrm>(s);
    const auto closeScreen = qScopeGuard([&] { delete screen.data(); });
    QCOMPARE(screen->windowTitle(), QStringLiteral("Horas Improdutivas"));
    QCOMPARE(child<QLabel>(screen, "sLabel3")->text(), QStringLiteral("Conectado"));
    QVERIFY(child<QLabel>(screen, "sImage2")->isVisible());
    QVERIFY(choose(screen, "sDBGrid1", 0, Operator));
    QVERIFY(click(screen, "sBitBtn1"));
    QCOMPARE(page(screen), 1);
    // Both dates and both times open on the clock's instant, the date as dd/MM/yyyy and the time
    // as hh:mm.
    for (const char *date : {"sDateEdit1", "sDateEdit2"})
        QCOMPARE(child<QLineEdit>(screen, date)->text(), QStringLiteral("05/03/2026"));
    for (const char *time : {"sTimeEdit1", "sTimeEdit2"})
        QCOMPARE(child<QLineEdit>(screen, time)->text(), QStringLiteral("14:07"));

    // An end before the start is taken as entered; a date that does not exist is not.
    QVERIFY(typeOnKeypad(screen, "sDateEdit2", "sTouchKeyboard1", "30022026"));
    QVERIFY(click(screen, "sBitBtn4"));
    QCOMPARE(s.dialogs.texts(), QStringList{THorasImprodFrm::invalidPeriodMessage()});
    QCOMPARE(page(screen), 1);
    s.dialogs.clear();
    // An end date one day before the start is accepted, and it reappears as DATAFIM below.
    QVERIFY(typeOnKeypad(screen, "sDateEdit2", "sTouchKeyboard1", "04032026"));
    QVERIFY(typeOnKeypad(screen, "sTimeEdit1", "sTouchKeyboard1", "0605"));
    QVERIFY(typeOnKeypad(screen, "sTimeEdit2", "sTouchKeyboard1", "2240"));
    QCOMPARE(child<QLineEdit>(screen, "sDateEdit2")->text(), QStringLiteral("04/03/2026"));
    QVERIFY(click(screen, "sBitBtn4"));
    QCOMPARE(page(screen), 2);
    auto *reasons = child<QTableView>(screen, "sDBGrid2");
    QCOMPARE(reasons->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Motivo"));
    QCOMPARE(reasons->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição Motivo"));
    QVERIFY(column(screen, "sDBGrid2", 1).contains(QStringLiteral("FALTA DE ENERGIA")));
    // The same description appears 5 times, once per cost centre, so the row is picked by its cost
    // centre below.
    QVERIFY(column(screen, "sDBGrid2", 1).count(QStringLiteral("FALTA DE ENERGIA")) == 5);   // one per cost centre
    // The reason of the extrusion's cost centre.
    auto *reasonRows = static_cast<QueryRowsModel *>(reasons->model());
    // The loop keeps the last matching row as the current one.
    for (int row = 0; row < reasonRows->count(); ++row) {
        const QSqlRecord &r = reasonRows->record(row);
        if (text(r, "X5_DESCRI").trimmed() == QLatin1String("FALTA DE ENERGIA") && text(r, "ZAG_CCUSTO").trimmed() == QLatin1String("3101"))
            reasons->setCurrentIndex(reasonRows->index(row, 0));
    }
    // ZAG_CCUSTO may carry padding; it is trimmed for the comparison and for the query below.
    const QString ccusto = text(reasonRows->record(reasons->currentIndex().row()), "ZAG_CCUSTO");
    QCOMPARE(ccusto.trimmed(), QStringLiteral("3101"));
    QVERIFY(click(screen, "sBitBtn6"));
    QCOMPARE(page(screen), 3);

    // The resources of the reason's cost centre, the last of the list first, none ticked.
    QSqlQuery q(s.pg.database());
    QVERIFY(q.exec(QStringLiteral("select H1_CODIGO from VW_SH1010_RECURSOS_ORV where H1_CCUSTO = '%1'").arg(ccusto)));
    QStringList codes;
    // Prepending reverses the query's order, giving the order the list is expected to show.
    while (q.next())
        codes.prepend(q.value(0).toString().trimmed());
    QCOMPARE(codes, (QStringList{"EXT002", "EXT001"}));
    QCOMPARE(column(screen, "sListView1", 1), codes);
    QVERIFY(!ticked(screen, "sListView1", 0));

    // Confirming with nothing ticked shows NothingTicked and writes nothing.
    QVERIFY(click(screen, "sBitBtn8"));
    QCOMPARE(s.dialogs.texts(), QStringList{NothingTicked});
    s.dialogs.clear();
    // Resources are ticked by the code in column 1, while ticked() reads the check in column 0.
    QVERIFY(tick(screen, "sListView1", 1, codes.at(0)));
    QVERIFY(tick(screen, "sListView1", 1, codes.at(1)));
    QVERIFY(ticked(screen, "sListView1", 0) && ticked(screen, "sListView1", 1));
    QVERIFY(click(screen, "sBitBtn8"));
    QCOMPARE(s.dialogs.texts(), QStringList{Recorded});
    QCOMPARE(page(screen), 1);
    // After a success the screen returns to page 1 with the end date reset to the clock's date.
    QCOMPARE(child<QLineEdit>(screen, "sDateEdit2")->text(), QStringLiteral("05/03/2026"));

    for (const QSqlDatabase &db : {s.dm.UniConnection_Local.database(), s.pg.database()}) {
        const QList<QSqlRecord> rows = rowsOf(db, QStringLiteral("horas_improdutivas_orv"), QStringLiteral("COD_HORAS_IMPRODUTIVAS"));
        QCOMPARE(rows.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const QSqlRecord &r = rows.at(i);
            QCOMPARE(text(r, "COD_RECURSO").trimmed(), codes.at(i));   // from the first line to the last
            QCOMPARE(text(r, "CCUSTO").trimmed(), ccusto.trimmed());
            QCOMPARE(text(r, "FILIAL").trimmed(), QStringLiteral("01"));
            QCOMPARE(text(r, "DATAINI"), QStringLiteral("20260305"));
            // DATAFIM stays earlier than DATAINI, as typed; no period check swaps them.
            QCOMPARE(text(r, "DATAFIM"), QStringLiteral("20260304"));
            QCOMPARE(text(r, "HORAINI"), QStringLiteral("06:05"));
            QCOMPARE(text(r, "HORAFIM"), QStringLiteral("22:40"));
            QCOMPARE(text(r, "MOTIVO").trimmed(), QStringLiteral("000101"));
            QCOMPARE(text(r, "DESC_MOTIVO").trimmed(), QStringLiteral("FALTA DE ENERGIA"));
            QVERIFY(!text(r, "DESC_RECURSO").trimmed().isEmpty());
            QCOMPARE(text(r, "OPERADOR"), Operator);
            QCOMPARE(r.value("ULTATUAL").toDateTime(), Now);
            QCOMPARE(text(r, "ID_MAQUINA"), QStringLiteral("ZQ"));
            QCOMPARE(text(r, "STATUS_BD"), QStringLiteral("1"));
        }
    }
}

void TestRecordScreens::serviceRequestOneRowPerTickedTask()
{
    Station s;
    BALVORA_REQUIRE_POSTGRES();
    QVERIFY2(s.prepareDatabases(), qPrintable(s.error));
    QPointer<TSolicitServicosFrm> screen = openScreen<TSolicitServicosFrm>(s);
    const auto closeScreen = qScopeGuard([&] { delete screen.data(); });
    QCOMPARE(screen->windowTitle(), QStringLiteral("Solicitação de Serviços"));
    QCOMPARE(child<QLabel>(screen, "sLabel7")->text(), QStringLiteral("Conectado"));
    QVERIFY(choose(screen, "sDBGrid1", 0, Operator));
    QVERIFY(click(screen, "sBitBtn1"));
    QCOMPARE(page(screen), 1);
    QCOMPARE(child<QLineEdit>(screen, "sDateEdit1")->text(), QStringLiteral("05/03/2026"));
    // No kind of maintenance is chosen for the operator.
    QVERIFY(!child<QRadioButton>(screen, "sRadioGroup1_Preventiva")->isChecked());
    QVERIFY(!child<QRadioButton>(screen, "sRadioGroup1_Corretiva")->isChecked());
    // "Próximo" stays disabled until a kind of maintenance is picked.
    QVERIFY(!child<QPushButton>(screen, "sBitBtn4")->isEnabled());
    QVERIFY(typeOnKeypad(screen, "sDateEdit1", "sTouchKeyboard1", "06032026"));
    // Corretiva is picked, and it later appears as TIPO_MANUTENCAO in every row.
    QVERIFY(click(screen, "sRadioGroup1_Corretiva"));
    QVERIFY(click(screen, "sBitBtn4"));
    QCOMPARE(page(screen), 2);
    QCOMPARE(column(screen, "sDBGrid2", 0), (QStringList{QStringLiteral("ELÉTRICA"), QStringLiteral("MECÂNICA"), QStringLiteral("UTILIDADES")}));
    QVERIFY(choose(screen, "sDBGrid2", 0, QStringLiteral("MECÂNICA")));
    QVERIFY(click(screen, "sBitBtn6"));
    QCOMPARE(page(screen), 3);
    // Only CENTRO_CUSTO1 (3101) is configured: its assets only.
    QCOMPARE(column(screen, "sDBGrid3", 0), (QStringList{"EXT001", "EXT002"}));
    QVERIFY(choose(screen, "sDBGrid3", 0, QStringLiteral("EXT002")));
    QVERIFY(click(screen, "sBitBtn8"));
    QCOMPARE(page(screen), 4);
    // The service is chosen by its description in column 1, not by its code.
    QVERIFY(choose(screen, "sDBGrid4", 1, QStringLiteral("CORRETIVA MECÂNICA")));
    QVERIFY(click(screen, "sBitBtn10"));
    QCOMPARE(page(screen), 5);
    // The tasks in the reverse of their order by description.
    QCOMPARE(column(screen, "sListView1", 1),
             (QStringList{QStringLiteral("TROCAR FACA DE CORTE"), QStringLiteral("SUBSTITUIR ROLAMENTO DO EIXO PRINCIPAL")}));
    QVERIFY(click(screen, "sBitBtn12"));
    QCOMPARE(s.dialogs.texts(), QStringList{NothingTicked});
    s.dialogs.clear();
    // Tasks are ticked by the code in column 2.
    QVERIFY(tick(screen, "sListView1", 2, QStringLiteral("000001")));
    QVERIFY(tick(screen, "sListView1", 2, QStringLiteral("000002")));
    QVERIFY(click(screen, "sBitBtn12"));
    QCOMPARE(s.dialogs.texts(), QStringList{Recorded});
    QCOMPARE(page(screen), 1);
    // After a success the screen returns to page 1 and keeps the chosen kind of maintenance.
    QVERIFY(child<QRadioButton>(screen, "sRadioGroup1_Corretiva")->isChecked());

    for (const QSqlDatabase &db : {s.dm.UniConnection_Local.database(), s.pg.database()}) {
        const QList<QSqlRecord> rows = rowsOf(db, QStringLiteral("solicitacaoservico_orv"), QStringLiteral("COD_SOLICITACAOSERVICO"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(text(rows.at(0), "CODTAREFA").trimmed(), QStringLiteral("000002"));   // the list's first line
        QCOMPARE(text(rows.at(1), "CODTAREFA").trimmed(), QStringLiteral("000001"));
        QCOMPARE(text(rows.at(0), "DESCRICAO_TAREFA").trimmed(), QStringLiteral("TROCAR FACA DE CORTE"));
        for (const QSqlRecord &r : rows) {
            QCOMPARE(text(r, "FILIAL").trimmed(), QStringLiteral("01"));
            QCOMPARE(text(r, "ID_MAQUINA"), QStringLiteral("ZQ"));
            QCOMPARE(text(r, "CCUSTO").trimmed(), QStringLiteral("3101"));
            QCOMPARE(text(r, "DATA_SOLICITACAO"), QStringLiteral("20260306"));
            QCOMPARE(text(r, "HORA_SOLICITACAO"), QStringLiteral("14:07"));
            QCOMPARE(text(r, "OPERADOR"), Operator);
            // TURNO, STATUS and ENABLED are the same fixed values in every request row.
            QCOMPARE(text(r, "TURNO"), QStringLiteral("1"));
            QCOMPARE(text(r, "STATUS_BD"), QStringLiteral("1"));
            QCOMPARE(text(r, "STATUS"), QStringLiteral("0"));
            QCOMPARE(r.value("ENABLED").toInt(), 0);
            QCOMPARE(r.value("ULTATUAL").toDateTime(), Now);
            QCOMPARE(text(r, "TIPO_MANUTENCAO"), QStringLiteral("Corretiva"));
            QCOMPARE(text(r, "CODAREA").trimmed(), QStringLiteral("000001"));
            QCOMPARE(text(r, "NOME_AREA").trimmed(), QStringLiteral("MECÂNICA"));
            QCOMPARE(text(r, "CODBEM").trimmed(), QStringLiteral("EXT002"));
            QCOMPARE(text(r, "NOME_BEM").trimmed(), QStringLiteral("EXTRUSORA STARLINGER 02"));
            QCOMPARE(text(r, "CODSERVICO").trimmed(), QStringLiteral("CORMEC"));
            QCOMPARE(text(r, "NOME_SERVICO").trimmed(), QStringLiteral("CORRETIVA MECÂNICA"));
            QCOMPARE(text(r, "CODAREA_SERVICO").trimmed(), QStringLiteral("000001"));
            QCOMPARE(text(r, "TIPOMANUTENCAO").trimmed(), QStringLiteral("COR"));
        }
    }
}

void TestRecordScreens::closingAsks_data()
{
    // Each row pairs a screen index for openRecordScreen with the close question of that screen's
    // own class.
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("question");
    QTest::newRow("transfer") << 0 << TTransferenciaFrm::closeQuestion();
    QTest::newRow("unproductive hours") << 1 << THorasImprodFrm::closeQuestion();
    QTest::newRow("service requests") << 2 << TSolicitServicosFrm::closeQuestion();
}

// "   Sair" asks; "Não" keeps the screen on its page, "Sim" closes it.
void TestRecordScreens::closingAsks()
{
    QFETCH(int, which);
    QFETCH(QString, question);
    Station s;
    QVERIFY2(s.prepareDemo(), qPrintable(s.error));
    QPointer<QWidget> screen = openRecordScreen(s, which);
    const auto closeScreen = qScopeGuard([&] { delete screen.data(); });
    QCOMPARE(child<QPushButton>(screen, "sBitBtn2")->text(), QStringLiteral("   Sair"));
    // The answer is queued before the click and is given to the next question raised; false stands
    // for "Não".
    s.dialogs.answer({false});
    QVERIFY(click(screen, "sBitBtn2"));
    QCOMPARE(s.dialogs.texts(), QStringList{question});
    QCOMPARE(s.dialogs.shown().first().kind, QChar(u'Q'));
    QVERIFY(!screen.isNull() && screen->isVisible());
    // Refusing the question leaves the screen open on the page it was showing.
    QCOMPARE(page(screen), 0);
    s.dialogs.answer({true});
    QVERIFY(click(screen, "sBitBtn2"));
    // QTRY_VERIFY polls while events are processed, so a close carried out through the event loop
    // is still seen. The guard then deletes a null pointer.
    QTRY_VERIFY(screen.isNull());
}

void TestRecordScreens::nextWaitsForAChoice_data()
{
    QTest::addColumn<int>("which");
    // `target` is the page under test, `grid` its list or the radio group, and `next` the button
    // that leaves that page.
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("next");
    QTest::newRow("transfer: operator") << 0 << 0 << "sDBGrid1" << "sBitBtn1";
    QTest::newRow("unproductive hours: operator") << 1 << 0 << "sDBGrid1" << "sBitBtn1";
    QTest::newRow("unproductive hours: reason") << 1 << 2 << "sDBGrid2" << "sBitBtn6";
    QTest::newRow("service request: operator") << 2 << 0 << "sDBGrid1" << "sBitBtn1";
    QTest::newRow("service request: kind of maintenance") << 2 << 1 << "sRadioGroup1" << "sBitBtn4";
    QTest::newRow("service request: area") << 2 << 2 << "sDBGrid2" << "sBitBtn6";
    QTest::newRow("service request: asset") << 2 << 3 << "sDBGrid3" << "sBitBtn8";
    QTest::newRow("service request: service") << 2 << 4 << "sDBGrid4" << "sBitBtn10";
}

// Every list page of the record screens, and the kind of maintenance, open with nothing chosen:
// "Próximo" waits for the operator's touch.
void TestRecordScreens::nextWaitsForAChoice()
{
    QFETCH(int, which);
    QFETCH(int, target);
    QFETCH(QString, grid);
    QFETCH(QString, next);
    Station s;
    QVERIFY2(s.prepareDemo(), qPrintable(s.error));
    QPointer<QWidget> screen = openRecordScreen(s, which);
    const auto closeScreen = qScopeGuard([&] { delete screen.data(); });
    // The button that leaves page `p` is `nexts[p]`.
    const char *const nexts[] = {"sBitBtn1", "sBitBtn4", "sBitBtn6", "sBitBtn8", "sBitBtn10"};
    // The pages before the target are passed by a touch on `sDBGrid1` for page 0 and on
    // `sDBGrid<p>` for pages 2 and up. Page 1 has no list: the service request picks Corretiva,
    // and the unproductive hours leave their default dates.
    for (int at = 0; at < target; ++at) {
        QCOMPARE(page(screen), at);
        if (at == 1) {
            if (which == 2)
                QVERIFY(click(screen, "sRadioGroup1_Corretiva"));
        } else {
            // The special case for page 0 is needed because the pattern would name `sDBGrid0`
            // there. For target 3 of the service request, the walk touches `sDBGrid1`, picks
            // Corretiva, then touches `sDBGrid2`.
            QVERIFY(balvora::test::touchRow(screen, at == 0 ? "sDBGrid1" : qPrintable(QStringLiteral("sDBGrid%1").arg(at))));
        }
        QVERIFY(click(screen, nexts[at]));
    }
    QCOMPARE(page(screen), target);
    // The click is expected to fail without a choice, and the page must stay where it is.
    QVERIFY2(!click(screen, qPrintable(next)), "\"Próximo\" goes on without a choice");
    QCOMPARE(page(screen), target);
    // The kind page is satisfied with Preventiva; list pages touch their last row, once it is
    // certain they have rows and no current row.
    if (grid == QLatin1String("sRadioGroup1")) {
        QVERIFY(click(screen, "sRadioGroup1_Preventiva"));
    } else {
        auto *list = child<QTableView>(screen, qPrintable(grid));
        QVERIFY2(list->model()->rowCount() > 0, "a list with rows to choose from");
        QVERIFY(!list->currentIndex().isValid());
        QVERIFY(balvora::test::touchRow(screen, qPrintable(grid), list->model()->rowCount() - 1));
    }
    QVERIFY(click(screen, qPrintable(next)));
    // With a choice made, the same button now moves exactly one page on.
    QCOMPARE(page(screen), target + 1);
}

// QTEST_MAIN builds the application object and runs every slot. The `.moc` include is required
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestRecordScreens)
#include "tst_recordscreens.moc"
