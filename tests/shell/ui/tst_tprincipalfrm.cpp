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
        QCOMPARE(menu.findChild<QToolButton *>(QStringLiteral("sBitBtn8"))->text(), QStringLiteral("Fechar"));
    }

    void fullScreenAndFecharInTheCorner()
    {
        Station s;
        TPrincipalFrm menu(s.context);
        menu.showFullScreenMenu();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QCOMPARE(menu.frameGeometry().topLeft(), QGuiApplication::primaryScreen()->geometry().topLeft());
        QCOMPARE(menu.size(), QGuiApplication::primaryScreen()->geometry().size());
        auto *fechar = menu.findChild<QToolButton *>(QStringLiteral("sBitBtn8"));
        QCOMPARE(fechar->geometry().right(), menu.width() - 1 - 8);
        QSignalSpy closed(&menu, &TPrincipalFrm::closed);
        QTest::mouseClick(fechar, Qt::LeftButton);
        QCOMPARE(closed.size(), 1);
        QVERIFY(!menu.isVisible());
    }

    void eachPressOpensAFreshWindow()
    {
        Station s;
        TPrincipalFrm menu(s.context);
        int opened = 0;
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
        QVERIFY(menu.isEnabled());
    }

    void aServiceWindowOpensOnceAtATime()
    {
        Station s;
        TPrincipalFrm menu(s.context);
        QPointer<QWidget> window;
        int opened = 0;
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
        const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
        SingleInstance running(name);
        QVERIFY(running.tryAcquire());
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
        QVERIFY(!second.tryAcquire());
        QVERIFY(second.requestRaise());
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
        QFile::remove(path);
        TPrincipalFrm menu(s.context);
        menu.showFullScreenMenu();
        menu.activateWindow();
        QTRY_VERIFY(QFile::exists(path));
    }
};

QTEST_MAIN(TestPrincipalFrm)
#include "tst_tprincipalfrm.moc"
