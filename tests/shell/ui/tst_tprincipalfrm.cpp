/*
 * GUI tests of TPrincipalFrm, the service menu. They cover captions and button sizes, the
 * full-screen layout, the close confirmation, the pending-record counter, how setServiceWindow
 * factories open service windows, and which window a second start brings forward. Each test builds
 * a DataStation and hands its context to the menu; that context carries the temporary folder, the
 * ScriptedDialogs, the log, the configuration and the TDM1 data module. A factory receives the
 * StationContext and returns the window it created, and the menu uses that window to decide
 * whether a press opens another one.
 */
#include "data/localschema.h"
#include "data/tdm1.h"
#include "foundation/auditlog.h"
#include "foundation/singleinstance.h"
#include "foundation/stationconfig.h"
#include "shell/ui/tprincipalfrm.h"
#include "support/scripteddialogs.h"
#include "support/datastation.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QUuid>
#include <QGuiApplication>
#include <QLabel>
#include <QSqlQuery>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace balvora;
using balvora::test::ScriptedDialogs;

class TestPrincipalFrm : public QObject
{
    Q_OBJECT

    using Station = balvora::test::DataStation<>;

private Q_SLOTS:
    void buttonsAndCaptions()
    {
        // No factory is registered here, so each of the six service buttons must be disabled.
        Station s;
        TPrincipalFrm menu(s.context);
        QCOMPARE(menu.windowTitle(), QStringLiteral("Central de Serviços"));
        // On the design area the buttons have the design's size; on a panel they fill it alike.
        menu.resize(1130, 700);
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        const QStringList captions = {"Apontamento de Produção", "Solicitação de Serviços", "Apontamento de Perdas",
                                      "Transferência de Produto", "Horas Improdutivas", "Configurações"};
        for (int i = 1; i <= 6; ++i) {
            auto *b = menu.findChild<QToolButton *>(QStringLiteral("sBitBtn%1").arg(i));
            QVERIFY(b);
            QCOMPARE(b->text(), captions[i - 1]);
            QCOMPARE(b->size(), QSize(469, 200));
            QVERIFY2(!b->isEnabled(), "a service without its window stays disabled");
        }
        // The close button is number 8 among the sBitBtn names.
        QCOMPARE(menu.findChild<QToolButton *>(QStringLiteral("sBitBtn8"))->text(), QStringLiteral("Fechar"));
    }

    // "Fechar" ends the station only when the operator answers "Sim" to the question.
    void fullScreenAndFecharInTheCorner_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("Sim closes") << true;
        QTest::newRow("Não stays") << false;
    }
    void fullScreenAndFecharInTheCorner()
    {
        QFETCH(bool, answer);
        Station s;
        TPrincipalFrm menu(s.context);
        menu.showFullScreenMenu();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        // showFullScreenMenu puts the frame at the primary screen's top-left and sizes it to the
        // whole screen.
        QCOMPARE(menu.frameGeometry().topLeft(), QGuiApplication::primaryScreen()->geometry().topLeft());
        QCOMPARE(menu.size(), QGuiApplication::primaryScreen()->geometry().size());
        auto *fechar = menu.findChild<QToolButton *>(QStringLiteral("sBitBtn8"));
        // Fechar sits 8 pixels in from the right edge. right() is inclusive, so width - 1 is the
        // last column; on a 1920-wide screen the button's right edge is column 1911.
        QCOMPARE(fechar->geometry().right(), menu.width() - 1 - 8);
        QSignalSpy closed(&menu, &TPrincipalFrm::closed);
        // The scripted answer goes to the question the click raises; kind 'Q' marks that message
        // as a question.
        s.dialogs.answer({answer});
        QTest::mouseClick(fechar, Qt::LeftButton);
        QCOMPARE(s.dialogs.texts(), QStringList{QStringLiteral("Deseja fechar a Central de Serviços?")});
        QCOMPARE(s.dialogs.shown().first().kind, QChar(u'Q'));
        // Only Sim emits closed and hides the menu; Não leaves the menu visible and emits nothing.
        QCOMPARE(closed.size(), answer ? 1 : 0);
        QCOMPARE(menu.isVisible(), !answer);
    }

    // Beside the ERP's state, the menu counts the station's records still waiting for the ERP
    // (the rows the resend would send), and counts again when the operator comes back to it.
    void pendingRecordsBesideTheConnectionState()
    {
        Station s;
        // Filial 01 and machine ZQ identify this station, and the pending count is taken for them.
        s.config.CreateIniFile();
        s.config.writeString(QStringLiteral("MAQUINA"), QStringLiteral("FILIAL"), QStringLiteral("01"));
        s.config.writeString(QStringLiteral("MAQUINA"), QStringLiteral("ID_MAQUINA"), QStringLiteral("ZQ"));
        // The local database is a SQLite file in the temporary folder; LocalSchema::ensure creates
        // the station tables before any rows are inserted.
        s.dm.UniConnection_Local.setConnectionText(QStringLiteral("Provider Name=SQLite;Data Source=%1/station.db").arg(s.dir.path()));
        QVERIFY(s.dm.UniConnection_Local.open());
        QString error;
        QSqlDatabase local = s.dm.UniConnection_Local.database();
        QVERIFY2(LocalSchema::ensure(local, &error), qPrintable(error));
        QSqlQuery insert(local);
        // Two waiting transfers of this station, one copied, one of another station.
        for (const char *values : {"'ZQ0000001', '01', 'ZQ', '0'", "'ZQ0000002', '01', 'ZQ', '0'", "'ZQ0000003', '01', 'ZQ', '1'",
                                   "'ZR0000001', '01', 'ZR', '0'"})
            QVERIFY(insert.exec(QStringLiteral("insert into transferencia_orv (ETIQUETA, FILIAL, ID_MAQUINA, STATUS_BD) values (%1)")
                                    .arg(QLatin1String(values))));

        TPrincipalFrm menu(s.context);
        menu.showFullScreenMenu();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        auto *pending = menu.findChild<QLabel *>(QStringLiteral("lblPendentes"));
        QVERIFY(pending);
        // Two of the four rows count, so the label takes the plural form.
        QCOMPARE(pending->text(), QStringLiteral("2 pendentes"));
        QVERIFY(pending->isVisible());
        // This test opens no ERP connection, so the connection label reads Desconectado.
        QCOMPARE(menu.findChild<QLabel *>(QStringLiteral("sLabel18"))->text(), QStringLiteral("Desconectado"));

        QVERIFY(insert.exec(QStringLiteral("update transferencia_orv set STATUS_BD = '3' where ETIQUETA = 'ZQ0000001'")));
        // refreshConnection counts again. Setting STATUS_BD to '3' takes a row out of the count,
        // and a count of one takes the singular form.
        menu.refreshConnection();
        QCOMPARE(pending->text(), QStringLiteral("1 pendente"));
        QVERIFY(insert.exec(QStringLiteral("update transferencia_orv set STATUS_BD = '3' where ETIQUETA = 'ZQ0000002'")));
        menu.refreshConnection();
        // At zero the label is hidden rather than showing a count.
        QVERIFY(!pending->isVisible());
    }

    void eachPressOpensAFreshWindow()
    {
        Station s;
        TPrincipalFrm menu(s.context);
        int opened = 0;
        // The factory closes its window at once, and WA_DeleteOnClose deletes it. The second click
        // therefore finds no open window and calls the factory again.
        menu.setServiceWindow(TPrincipalFrm::Producao, [&opened](StationContext &) {
            ++opened;
            auto *w = new QWidget;
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->show();
            w->close();
            return w;
        });
        auto *b = menu.findChild<QToolButton *>(QStringLiteral("sBitBtn1"));
        QVERIFY(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(opened, 2);
        // The menu stays enabled once the service window is gone.
        QVERIFY(menu.isEnabled());
    }

    void aServiceWindowOpensOnceAtATime()
    {
        Station s;
        TPrincipalFrm menu(s.context);
        QPointer<QWidget> window;
        int opened = 0;
        // This window stays open, so the second click does not call the factory. Closing it
        // deletes it and nulls the QPointer, and only after that does a click call the factory
        // again.
        menu.setServiceWindow(TPrincipalFrm::Producao, [&](StationContext &) {
            ++opened;
            window = new QWidget;
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->show();
            return window.data();
        });
        auto *b = menu.findChild<QToolButton *>(QStringLiteral("sBitBtn1"));
        QTest::mouseClick(b, Qt::LeftButton);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(opened, 1);
        window->close();
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(opened, 2);
        window->close();
    }

    void secondStartBringsForwardWhatIsOnTop_data()
    {
        QTest::addColumn<bool>("openService");
        QTest::addColumn<bool>("leaveService");
        QTest::newRow("menu alone") << false << false;
        QTest::newRow("service screen open") << true << false;
        QTest::newRow("service screen left") << true << true;
    }

    void secondStartBringsForwardWhatIsOnTop()
    {
        QFETCH(bool, openService);
        QFETCH(bool, leaveService);
        Station s;
        TPrincipalFrm menu(s.context);
        QPointer<QWidget> window;
        menu.setServiceWindow(TPrincipalFrm::Producao, [&](StationContext &) {
            window = new QWidget;
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->show();
            return window.data();
        });
        // A fresh UUID as the lock name keeps this test's instance apart from any other running
        // one.
        const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
        SingleInstance running(name);
        QVERIFY(running.tryAcquire());
        // A raise request reaching the first instance is routed to the menu's bringForward.
        connect(&running, &SingleInstance::raiseRequested, &menu, &TPrincipalFrm::bringForward);
        menu.showFullScreenMenu();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        if (openService) {
            QTest::mouseClick(menu.findChild<QToolButton *>(QStringLiteral("sBitBtn1")), Qt::LeftButton);
            QVERIFY(window);
        }
        if (leaveService)
            window->close();
        // Something else took the focus meanwhile: the menu itself, as the old behaviour raised it.
        menu.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &menu);

        SingleInstance second(name);
        // The second instance cannot take the lock, so it asks the first one to raise instead.
        QVERIFY(!second.tryAcquire());
        QVERIFY(second.requestRaise());
        // An open service window must get the focus; with none opened, or with it closed, the menu
        // gets it.
        QWidget *expected = openService && !leaveService ? window.data() : static_cast<QWidget *>(&menu);
        QTRY_COMPARE(QApplication::activeWindow(), expected);
        if (window)
            window->close();
    }

    void activationRestoresDeletedKeys()
    {
        Station s;
        s.config.CreateIniFile();
        const QString path = s.dir.filePath(QStringLiteral("BalvoraConfig.ini"));
        // The ini file is removed after it is created, and activating the menu must write it
        // again, which QTRY_VERIFY waits for.
        QFile::remove(path);
        TPrincipalFrm menu(s.context);
        menu.showFullScreenMenu();
        menu.activateWindow();
        QTRY_VERIFY(QFile::exists(path));
    }
};

QTEST_MAIN(TestPrincipalFrm)
#include "tst_tprincipalfrm.moc"
