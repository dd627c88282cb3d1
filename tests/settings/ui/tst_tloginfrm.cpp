// The settings login through its real window and from the main menu's "Configurações".
#include "data/tdm1.h"
#include "devices/indicatorlibrary.h"
#include "settings/settingslogin.h"
#include "settings/ui/tconfigfrm.h"
#include "settings/ui/tloginfrm.h"
#include "shell/ui/tprincipalfrm.h"
#include "support/helpercheck.h"
#include "support/screencontrols.h"
#include "support/datastation.h"
#include "support/waitfor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace balvora;
using balvora::test::child;
using balvora::test::waitFor;

namespace {

using Station = balvora::test::DataStation<>;

// Waits until the login's Caps Lock timer has looked `ticks` more times, so that a check after it
// sees what those looks decided and not what was there before them.
[[nodiscard]] bool waitForCapsTicks(QWidget *login, int ticks = 3)
{
    auto *timer = login->findChild<QTimer *>(QStringLiteral("TmrCapsLock"));
    BALVORA_CHECK(timer && timer->isActive());
    QSignalSpy looks(timer, &QTimer::timeout);
    BALVORA_CHECK2(waitFor([&] { return looks.count() >= ticks; }, 2000), "the Caps Lock timer did not tick");
    return true;
}

// Types the entries as an operator does and presses "OK".
void attempt(QWidget *login, const QString &user, const QString &password)
{
    auto *u = child<QLineEdit>(login, "EdtUsuario");
    auto *p = child<QLineEdit>(login, "EdtSenha");
    u->clear();
    p->clear();
    QTest::keyClicks(u, user);
    QTest::keyClicks(p, password);
    QTest::mouseClick(child<QAbstractButton>(login, "BtnOk"), Qt::LeftButton);
}

} // namespace

class TestLoginFrm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void window()
    {
        Station s;
        TLoginFrm login(s.context);
        QCOMPARE(login.windowTitle(), QStringLiteral("Digite sua senha..."));
        QCOMPARE(child<QLineEdit>(&login, "EdtSenha")->echoMode(), QLineEdit::Password);
        QCOMPARE(child<QAbstractButton>(&login, "BtnOk")->text(), QStringLiteral("OK"));
        QCOMPARE(child<QAbstractButton>(&login, "BtnSair")->text(), QStringLiteral("Sair"));
        QCOMPARE(child<QLabel>(&login, "LblCapsLock")->text(), QStringLiteral("Tecla Caps Lock Ativa!"));
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        QVERIFY(child<QLineEdit>(&login, "EdtUsuario")->hasFocus());
        // The offscreen platform has no keyboard state: the warning simply stays hidden.
        QVERIFY(waitForCapsTicks(&login));
        QVERIFY(!child<QLabel>(&login, "LblCapsLock")->isVisible());
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // A field left empty is to be filled (warning); a refused user or password is an error.
        QTest::addColumn<QChar>("kind");
        QTest::newRow("nothing typed") << "" << "" << logintexts::UserRequired << "EdtUsuario" << QChar(u'C');
        QTest::newRow("no password") << "Nerb" << "" << logintexts::PasswordRequired << "EdtSenha" << QChar(u'C');
        QTest::newRow("user in small letters") << "nerb" << "60718" << logintexts::WrongUser << "" << QChar(u'E');
        QTest::newRow("wrong password") << "Nerb" << "12345" << logintexts::WrongPassword << "" << QChar(u'E');
    }

    void refusals()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Station s;
        TLoginFrm login(s.context);
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        attempt(&login, user, password);
        QCOMPARE(s.dialogs.texts(), QStringList{message});
        QTEST(s.dialogs.shown().first().kind, "kind");
        QVERIFY(!s.context.Senha_Valida);
        // The window stays open with the entries as typed.
        QVERIFY(login.isVisible());
        QCOMPARE(child<QLineEdit>(&login, "EdtUsuario")->text(), user);
        QCOMPARE(child<QLineEdit>(&login, "EdtSenha")->text(), password);
        if (!focus.isEmpty())
            QVERIFY(child<QLineEdit>(&login, qPrintable(focus))->hasFocus());
    }

    void wrongThenRight()
    {
        Station s;
        TLoginFrm login(s.context);
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        attempt(&login, "Nerb", "6071");
        QVERIFY(login.isVisible());
        attempt(&login, "Nerb", "60718");
        QVERIFY(s.context.Senha_Valida);
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QVERIFY(!login.isVisible());
        QCOMPARE(s.dialogs.texts(), QStringList{logintexts::WrongPassword});
    }

    void sairLeavesTheFlag()
    {
        Station s;
        TLoginFrm login(s.context);
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        QTest::keyClicks(child<QLineEdit>(&login, "EdtUsuario"), "Nerb");
        QTest::mouseClick(child<QAbstractButton>(&login, "BtnSair"), Qt::LeftButton);
        QVERIFY(!login.isVisible());
        QVERIFY(!s.context.Senha_Valida);
        QVERIFY(s.dialogs.shown().isEmpty());
    }

    // The warning follows the keyboard state byte: 1 shows it, 0 hides it, a key held down
    // (bit 7) leaves it as it is.
    void capsLockWarning()
    {
        Station s;
        int state = 1;
        TLoginFrm login(s.context, [&state] { return std::optional<int>(state); });
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        auto *warning = child<QLabel>(&login, "LblCapsLock");
        QVERIFY(waitFor([&] { return warning->isVisible(); }, 1000));
        state = 0x80;   // Caps Lock pressed to switch it off, still held
        QVERIFY(waitForCapsTicks(&login));
        QVERIFY(warning->isVisible());
        state = 0;
        QVERIFY(waitFor([&] { return !warning->isVisible(); }, 1000));
        state = 0x81;
        QVERIFY(waitForCapsTicks(&login));
        QVERIFY(!warning->isVisible());
    }

    // Where the platform cannot be asked (Wayland, VNC), the keys typed in either field tell:
    // a capital without Shift shows the warning, a small letter hides it, Caps Lock turns it over.
    void capsLockWarningFromTheKeysTyped()
    {
        Station s;
        TLoginFrm login(s.context, [] { return std::optional<int>(); });
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        auto *warning = child<QLabel>(&login, "LblCapsLock");
        auto *user = child<QLineEdit>(&login, "EdtUsuario");
        auto *password = child<QLineEdit>(&login, "EdtSenha");
        const auto press = [](QWidget *w, int key, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
            QApplication::sendEvent(w, &event);
        };
        press(user, Qt::Key_N, QStringLiteral("N"));
        QVERIFY(warning->isVisible());
        press(user, Qt::Key_E, QStringLiteral("E"), Qt::ShiftModifier);
        QVERIFY(!warning->isVisible());
        press(password, Qt::Key_CapsLock, QString());
        QVERIFY(warning->isVisible());
        press(password, Qt::Key_6, QStringLiteral("6"));
        QVERIFY(warning->isVisible());
        press(password, Qt::Key_X, QStringLiteral("x"));
        QVERIFY(!warning->isVisible());
        // What was typed reached the fields as typed.
        QCOMPARE(user->text(), "NE");
        QCOMPARE(password->text(), "6x");
    }

    // Where the platform answers, it has the last word over the keys typed.
    void platformStateWinsOverTheKeys()
    {
        Station s;
        TLoginFrm login(s.context, [] { return std::optional<int>(0); });
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        QKeyEvent event(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, QStringLiteral("N"));
        QApplication::sendEvent(child<QLineEdit>(&login, "EdtUsuario"), &event);
        QVERIFY(!child<QLabel>(&login, "LblCapsLock")->isVisible());
    }

    // From the main menu: a wrong password is refused, the right one opens "Configurações
    // Gerais"; the flag is cleared after each attempt, so the next press asks again.
    void fromTheMainMenu()
    {
        Station s;
        IndicatorLibrary indicator(IndicatorLibrary::defaultFileName());
        TPrincipalFrm menu(s.context);
        QPointer<QWidget> settings;
        menu.setSettingsLogin([](StationContext &context) {
            TLoginFrm login(context);
            login.exec();
        });
        menu.setServiceWindow(TPrincipalFrm::Configuracoes, [&](StationContext &context) -> QWidget * {
            settings = new TConfigFrm(context, SettingsScreenDevices{{}, indicator});
            settings->show();
            return settings;
        });
        auto *button = child<QToolButton>(&menu, "sBitBtn6");
        QVERIFY(button->isEnabled());
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));

        bool sawDisabledMenu = false;
        auto drive = [&](QStringList passwords) {
            QTimer::singleShot(0, [&, passwords]() mutable {
                QWidget *login = nullptr;
                QVERIFY(waitFor([&] { return (login = QApplication::activeModalWidget()) != nullptr; }));
                sawDisabledMenu = !menu.isEnabled();
                for (const QString &p : passwords)
                    attempt(login, "Nerb", p);
                if (login->isVisible())
                    QTest::mouseClick(child<QAbstractButton>(login, "BtnSair"), Qt::LeftButton);
            });
            QTest::mouseClick(button, Qt::LeftButton);
        };

        drive({"errada"});
        QVERIFY(sawDisabledMenu);
        QCOMPARE(s.dialogs.texts(), QStringList{"Senha Incorreta!\r\nPermissão de Acesso Negada!"});
        QVERIFY(!settings);
        QVERIFY(!s.context.Senha_Valida);
        QVERIFY(menu.isEnabled());

        s.dialogs.clear();
        drive({"errada", "60718"});
        QVERIFY(settings);
        QCOMPARE(settings->windowTitle(), QStringLiteral("Configurações Gerais"));
        QVERIFY(!s.context.Senha_Valida);
        QCOMPARE(s.dialogs.texts().first(), logintexts::WrongPassword);
        settings->close();
    }

    // The scheduled update check is created stopped and runs its handler only when started.
    void scheduledCheckCreatedStopped()
    {
        Station s;
        TPrincipalFrm menu(s.context);
        int ticks = 0;
        menu.setScheduledUpdate([&ticks](StationContext &) { return ++ticks == 2; });
        QVERIFY(menu.Timer1());
        QCOMPARE(menu.Timer1()->interval(), 1000);
        QVERIFY(!menu.Timer1()->isActive());
        menu.show();
        menu.Timer1Timer();
        QCOMPARE(ticks, 1);
        QVERIFY(menu.Timer1()->isActive());   // started again after each tick
        QVERIFY(menu.isVisible());
        menu.Timer1Timer();
        QVERIFY(!menu.isVisible());           // a run closes the menu, which ends the program
    }
};

QTEST_MAIN(TestLoginFrm)
#include "tst_tloginfrm.moc"
