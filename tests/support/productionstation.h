#pragma once

// The production and loss screens on a station of real parts, for the tests that drive it: the local
// database in an SQLite file with the demo plant's operators, and the ERP filled with the demo
// plant, either in an SQLite file of the station (prepareDemo: the screen's pages, no devices) or
// on PostgreSQL with the scale simulator behind a socat PTY pair and the serial label printer as
// another PTY pair whose far end the test reads (prepare). With the walk from the operator page to
// "Confirmar Pesagem". Helpers that check on the way return false once the running test failed.

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QMouseEvent>
#include <QSet>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

#include "data/dataerror.h"
#include "data/erpsync.h"
#include "data/localschema.h"
#include "data/schemasql.h"
#include "data/stationcontext.h"
#include "data/tablelayout.h"
#include "data/tdm1.h"
#include "demoplant.h"
#include "devices/indicatorlibrary.h"
#include "kit/queryrowsmodel.h"
#include "losses/ui/tapontamentoperdasfrm.h"
#include "options/ui/talterarfrm.h"
#include "production/ui/tapontamentofrm.h"
#include "support/pgscratch.h"
#include "support/ptypair.h"
#include "support/scalepty.h"
#include "support/screencontrols.h"
#include "support/teststation.h"

namespace balvora::test {

struct Station : test::TestStation
{
    PgScratch pg;
    TDM1 dm{dir.path()};
    StationContext context{dir.path(), dialogs, log, config, dm};
    IndicatorLibrary indicator{dir.filePath(QStringLiteral("no-indicator-library"))};
    test::ScalePty scale;
    PrinterPty printer;
    QPointer<TApontamentoFrm> screen;
    QPointer<TApontamentoPerdasFrm> lossScreen;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> modelTesters;
    QString error;   // why prepareDemo() or prepare() failed

    // A screen still open when the test ends goes before the databases it reads.
    ~Station()
    {
        modelTesters.clear();
        delete screen.data();
        delete lossScreen.data();
    }

    // The demo plant with the ERP in its own SQLite file of the station (the remote database);
    // `remoteUp` false leaves the remote connection closed. False with the reason in `error`.
    bool prepareDemo(bool remoteUp = true)
    {
        config.CreateIniFile();
        config.writeInteger(QStringLiteral("BALANCA"), QStringLiteral("Impressao_Digital"), 1);
        const QString erpText = QStringLiteral("Provider Name=SQLite;Data Source=%1").arg(dir.filePath(QStringLiteral("erp.db")));
        if (!fillPlant(erpText, erpText, [](QSqlDatabase erp) { demo::createErpSchema(erp); }))
            return false;
        if (!remoteUp)
            dm.UniConnection_Remoto.close();
        return true;
    }

    // The ERP on PostgreSQL, the scale simulator and the printer. False with the reason in
    // `error`. The ERP is a scratch database of the shared server unless `erpText` names another
    // server; the remote check (UniConnection_Teste_Banco) always asks the shared one.
    bool prepare(const QString &erpText = {})
    {
        if (!pg.create())
            return failed(pg.errorString());
        if (!scale.start() || !scale.startSimulator({"--model", "0", "--weight", "32.5", "--precisao", "2", "--rate", "20"}))
            return failed(scale.error());
        if (!printer.start())
            return failed(printer.error());

        config.CreateIniFile();
        config.writeString(QStringLiteral("BALANCA"), QStringLiteral("Modelo_Balanca"), QStringLiteral("0"));
        config.writeString(QStringLiteral("BALANCA"), QStringLiteral("PortName"), scale.stationEnd());
        config.writeString(QStringLiteral("BALANCA"), QStringLiteral("Precisao"), QStringLiteral("2"));
        config.writeString(QStringLiteral("BALANCA"), QStringLiteral("Num_Leitura"), QStringLiteral("2"));
        config.writeInteger(QStringLiteral("IMPRESSAO"), QStringLiteral("Tipo_Conexao"), 0);
        config.writeString(QStringLiteral("IMPRESSAO"), QStringLiteral("PortName"), printer.stationEnd());
        config.writeString(QStringLiteral("MAQUINA"), QStringLiteral("TARA"), QStringLiteral("1"));
        config.writeInteger(QStringLiteral("BALANCA"), QStringLiteral("Impressao_Digital"), 1);
        return fillPostgresPlant(erpText);
    }

    // The demo plant with the ERP on PostgreSQL and no devices (the screens without a scale).
    // False with the reason in `error`.
    bool prepareDatabases()
    {
        if (!pg.create())
            return failed(pg.errorString());
        config.CreateIniFile();
        config.writeInteger(QStringLiteral("BALANCA"), QStringLiteral("Impressao_Digital"), 1);
        return fillPostgresPlant({});
    }

private:
    bool fillPostgresPlant(const QString &erpText)
    {
        return fillPlant(erpText.isEmpty() ? pg.connectionText() : erpText, pg.connectionText(), [](QSqlDatabase erp) {
            QStringList ddl;
            for (auto group : {schemasql::Group::ErpCopies, schemasql::Group::Station, schemasql::Group::MaintenanceCall})
                ddl += schemasql::statements(group, Engine::PostgreSQL);
            ddl += schemasql::createTable(tables::laboratorio(), Engine::PostgreSQL);
            for (const QString &sql : ddl) {
                QSqlQuery q(erp);
                if (!q.exec(sql))
                    throw DataError(QStringLiteral("ERP table not made: %1\n%2").arg(q.lastError().text(), sql));
            }
        });
    }

public:
    void set(const char *section, const char *key, const QString &value)
    {
        config.writeString(QLatin1String(section), QLatin1String(key), value);
    }

    // Opens the screen with Qt's model tester on every grid's model. The one-second pause before
    // the success message is skipped unless `screenPause`: then the screen keeps its own.
    TApontamentoFrm *open(FingerprintEngineFactory fingerprints = {}, bool screenPause = false)
    {
        ProductionScreenDevices devices{std::move(fingerprints), indicator};
        devices.options = &TAlterarFrm::openOver;
        if (!screenPause)
            devices.pause = [](int) {};
        screen = new TApontamentoFrm(context, std::move(devices));
        modelTesters = testGridModels(screen);
        screen->showFullScreenWindow();
        screen->activateWindow();
        if (!QTest::qWaitForWindowActive(screen))
            qWarning("the screen did not become active");
        return screen.data();
    }

    // The loss screen, opened as open() opens the production screen.
    TApontamentoPerdasFrm *openLosses(FingerprintEngineFactory fingerprints = {})
    {
        WeighingScreenDevices devices{std::move(fingerprints), indicator};
        devices.options = &TAlterarFrm::openOver;
        devices.pause = [](int) {};
        lossScreen = new TApontamentoPerdasFrm(context, std::move(devices));
        modelTesters = testGridModels(lossScreen);
        lossScreen->showFullScreenWindow();
        lossScreen->activateWindow();
        if (!QTest::qWaitForWindowActive(lossScreen))
            qWarning("the screen did not become active");
        return lossScreen.data();
    }

private:
    bool failed(const QString &why)
    {
        error = why;
        return false;
    }

    // Opens the ERP and the local database, makes the ERP's tables with `makeErpTables`, fills the
    // demo plant and the local copies of its views.
    template<typename MakeErpTables>
    bool fillPlant(const QString &erpText, const QString &probeText, MakeErpTables makeErpTables)
    {
        dm.UniConnection_Remoto.setConnectionText(erpText);
        dm.UniConnection_Teste_Banco.setConnectionText(probeText);
        dm.UniConnection_Local.setConnectionText(
            QStringLiteral("Provider Name=SQLite;Data Source=%1").arg(dir.filePath(QStringLiteral("station.db"))));
        if (!dm.UniConnection_Remoto.open() || !dm.UniConnection_Local.open())
            return failed(QStringLiteral("databases do not open: %1 %2")
                              .arg(dm.UniConnection_Remoto.lastError(), dm.UniConnection_Local.lastError()));
        QSqlDatabase erp = dm.UniConnection_Remoto.database();
        QSqlDatabase local = dm.UniConnection_Local.database();
        if (!LocalSchema::ensure(local, &error))
            return false;
        try {
            makeErpTables(erp);
            demo::fillErp(erp, QDate::currentDate());
            demo::fillOperators(local, QDateTime::currentDateTime());
        } catch (const DataError &e) {
            return failed(e.message());
        }
        if (!ErpSync::allOk(ErpSync(erp, local).refresh()))
            return failed(QStringLiteral("local copies of the ERP views not filled"));
        return true;
    }

public:
    // The rows of pesagem_orv in one database, in label order.
    static QList<QSqlRecord> rows(const QSqlDatabase &db)
    {
        QList<QSqlRecord> out;
        QSqlQuery q(db);
        q.exec(QStringLiteral("select * from pesagem_orv order by ETIQUETA_ORV"));
        while (q.next())
            out << q.record();
        return out;
    }
};

inline QString text(const QSqlRecord &r, const char *column) { return r.value(QLatin1String(column)).toString().trimmed(); }

// What the operator fills on the weighing page before each confirmation; the crew stays chosen.
inline const QString Trb = QStringLiteral("12345");
inline const QString Bobina = QStringLiteral("BOB0000042");
inline const QString Weight = QStringLiteral("32,5");   // the simulator's 32.5 kg

// "Pesar" on the simulator, then TRB and source reel: ready for "Confirmar Pesagem".
[[nodiscard]] inline bool weighAgain(QWidget *screen)
{
    [&] {
        QVERIFY(click(screen, "sBitBtn9"));
        QCOMPARE(child<QLineEdit>(screen, "sCurrencyEdit6")->text(), Weight);
        child<QLineEdit>(screen, "sEdit1")->setText(Trb);
        child<QLineEdit>(screen, "sEdit2")->setText(Bobina);
    }();
    return !QTest::currentTestFailed();
}

// The operator chosen now (the first one listed when none is), cost centre `cc`, the first order
// and the first resource, each touched: stands on the resource page of a weighing screen, its
// first resource chosen.
[[nodiscard]] inline bool walkToResourcePage(QWidget *screen, const QString &cc = QStringLiteral("3101"))
{
    [&] {
        if (!child<QTableView>(screen, "sDBGrid1")->currentIndex().isValid())
            QVERIFY(touchRow(screen, "sDBGrid1"));
        QVERIFY(click(screen, "sBitBtn1"));
        QCOMPARE(page(screen), 1);
        QVERIFY(choose(screen, "sDBGrid2", 0, cc));
        QVERIFY(click(screen, "sBitBtn3"));
        QCOMPARE(page(screen), 2);
        QVERIFY(child<QTableView>(screen, "sDBGrid3")->model()->rowCount() > 0);
        QVERIFY(touchRow(screen, "sDBGrid3"));
        QVERIFY(click(screen, "sBitBtn5"));
        QCOMPARE(page(screen), 3);
        QVERIFY(touchRow(screen, "sDBGrid4"));
    }();
    return !QTest::currentTestFailed();
}

// Operator, cost centre 3101, its first order and resource, the Extrusão tare (box, then two
// tubes), "Pesar" on the simulator, TRB, source reel and crew: stands before "Confirmar Pesagem".
[[nodiscard]] inline bool walkToConfirmation(QWidget *screen)
{
    [&] {
        QVERIFY(choose(screen, "sDBGrid1", 0, QStringLiteral("CARLOS EDUARDO LIMA")));
        QVERIFY(click(screen, "sBitBtn1"));
        QCOMPARE(page(screen), 1);
        QVERIFY(choose(screen, "sDBGrid2", 0, QStringLiteral("3101")));
        QVERIFY(click(screen, "sBitBtn3"));
        QCOMPARE(page(screen), 2);
        QVERIFY(touchRow(screen, "sDBGrid3"));
        QVERIFY(click(screen, "sBitBtn5"));
        QCOMPARE(page(screen), 3);
        QVERIFY(touchRow(screen, "sDBGrid4"));
        QVERIFY(click(screen, "sBitBtn7"));
        QCOMPARE(page(screen), 4);
        QVERIFY(click(screen, "sRadioGroup1_Caixa"));
        QVERIFY(touchRow(screen, "sDBGrid5"));
        QVERIFY(click(screen, "sBitBtn12"));
        QVERIFY(touchRow(screen, "sDBGrid6"));
        auto *tubes = child<QLineEdit>(screen, "sCurrencyEdit1");
        tubes->setFocus();
        tubes->setText(QStringLiteral("2"));
        QVERIFY(click(screen, "sBitBtn12"));
        QCOMPARE(page(screen), 5);
        QVERIFY(weighAgain(screen));
        QVERIFY(click(screen, "Turma_B"));
    }();
    return !QTest::currentTestFailed();
}

// The operator's touch on the first row of the tare list shown now, when none of it is chosen (the
// lists open with nothing chosen); true when a row of the shown list is chosen, or none is shown.
[[nodiscard]] inline bool chooseShownTare(QWidget *screen)
{
    for (int number = 5; number <= 15; ++number) {
        const QByteArray name = "sDBGrid" + QByteArray::number(number);
        auto *grid = screen->findChild<QTableView *>(QLatin1String(name));
        if (!grid || !grid->isVisible() || grid->model()->rowCount() == 0)
            continue;
        if (grid->currentIndex().isValid() && grid->selectionModel()->isSelected(grid->currentIndex()))
            return true;
        return touchRow(screen, name.constData());
    }
    return true;
}

// "Próximo" of the tare page after choosing in the list shown, as an operator goes on.
[[nodiscard]] inline bool tareNext(QWidget *screen)
{
    return chooseShownTare(screen) && click(screen, "sBitBtn12");
}

// Rows the order's weighings so far add up to its whole quantity.
[[nodiscard]] inline bool completeOrder(Station &s)
{
    [&] {
        QSqlQuery q(s.dm.UniConnection_Remoto.database());
        QVERIFY(q.exec(QStringLiteral("select C2_QUANT from VW_SC2010_ORDEMPRODUCAO_ORV where C2_NUM || C2_ITEM || C2_SEQUEN = '00020101001'")));
        QVERIFY(q.next());
        QSqlQuery insert(s.dm.UniConnection_Local.database());
        QVERIFY(insert.prepare(QStringLiteral("insert into pesagem_orv (ORDEM_PROD, QTDPROD, ETIQUETA_ORV, STATUS_BD) values ('00020101001', :Q, 'ZQ0000001', '1')")));
        insert.bindValue(QStringLiteral(":Q"), q.value(0).toDouble());
        QVERIFY(insert.exec());
    }();
    return !QTest::currentTestFailed();
}

// Two touches on a button, queued before the screen handles the first: press and release twice,
// as a finger that taps again while the station is busy; then delivered.
inline void touchTwice(QWidget *screen, const char *button)
{
    auto *target = child<QAbstractButton>(screen, button);
    const QPointF at = QRectF(target->rect()).center();
    const QPointF global = target->mapToGlobal(at);
    for (int touch = 0; touch < 2; ++touch) {
        QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                                                            Qt::NoModifier));
        QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                                                            Qt::NoModifier));
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// "Opções" on the weighing page, then its page jump `button` ("sBitBtn1" operator to "sBitBtn4"
// resource).
[[nodiscard]] inline bool jumpThroughOptions(QWidget *screen, const char *button)
{
    [&] {
        QVERIFY(click(screen, "sBitBtn15"));
        auto *options = screen->findChild<QDialog *>(QStringLiteral("AlterarFrm"));
        QVERIFY(options);
        QVERIFY(click(options, button));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!screen->findChild<QDialog *>(QStringLiteral("AlterarFrm")));
    }();
    return !QTest::currentTestFailed();
}

// The cost centres (ZAS_CC) of the tare items a tare grid lists.
inline QSet<QString> tareCostCentres(QWidget *screen, const char *grid)
{
    QSet<QString> out;
    auto *model = qobject_cast<QueryRowsModel *>(child<QTableView>(screen, grid)->model());
    for (int row = 0; model && row < model->count(); ++row)
        out << model->record(row).value(QStringLiteral("ZAS_CC")).toString().trimmed();
    return out;
}

// On an Extrusão station standing on the weighing page: "Opções", "Alterar Centro de Custo", cost
// centre `cc`, its first order and resource, to the tare page. There the choice made under the
// former cost centre is gone and its lists are empty, so "Próximo" waits; "Caixa" then lists the
// boxes of `cc` only.
[[nodiscard]] inline bool tareStartsAgainUnder(QWidget *screen, const QString &cc)
{
    [&] {
        QVERIFY(jumpThroughOptions(screen, "sBitBtn2"));
        QCOMPARE(page(screen), 1);
        QVERIFY(choose(screen, "sDBGrid2", 0, cc));
        QVERIFY(click(screen, "sBitBtn3"));
        QVERIFY(touchRow(screen, "sDBGrid3"));
        QVERIFY(click(screen, "sBitBtn5"));
        QVERIFY(touchRow(screen, "sDBGrid4"));
        QVERIFY(click(screen, "sBitBtn7"));
        QCOMPARE(page(screen), 4);
        QVERIFY(!child<QAbstractButton>(screen, "sRadioGroup1_Caixa")->isChecked());
        QCOMPARE(tareCostCentres(screen, "sDBGrid5"), QSet<QString>{});
        QVERIFY(!click(screen, "sBitBtn12"));
        QVERIFY(click(screen, "sRadioGroup1_Caixa"));
        QCOMPARE(tareCostCentres(screen, "sDBGrid5"), QSet<QString>{cc});
    }();
    return !QTest::currentTestFailed();
}

// The label text as the serial printer receives it: the memo's lines joined by CR LF.
inline QByteArray printedBytes(QWidget *screen)
{
    QString lines = child<QPlainTextEdit>(screen, "sMemo1")->toPlainText();
    return lines.replace(QLatin1Char('\n'), QLatin1String("\r\n")).toUtf8();
}

} // namespace balvora::test
