/*
 * Runs the settings login dialog: a user field and a masked password field fed by an on-screen
 * letter keypad, OK and Sair buttons, and a red Caps Lock warning. OK first calls
 * SettingsLogin::check, which sends focus back to a missing entry. Otherwise LoginOk asks
 * SettingsLogin::LoginOk, stores the outcome in the context's Senha_Valida, and accepts the dialog
 * only on success. The Caps Lock warning has two sources: a 5 ms timer that polls the injected
 * platform state, and a key filter on both fields whose inference is used only when the platform
 * gives no answer.
 */
#include "settings/ui/tloginfrm.h"

#include "foundation/dialogs.h"
#include "kit/letterkeypad.h"
#include "kit/touchcontrols.h"
#include "kit/touchmetrics.h"
#include "kit/touchpalette.h"
#include "settings/settingslogin.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace balvora {

TLoginFrm::TLoginFrm(StationContext &context, CapsLockState capsLock, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint)
    , m_context(context)
    , m_capsLock(std::move(capsLock))
{
    setObjectName(QStringLiteral("LoginFrm"));
    setWindowTitle(caption());
    setModal(true);
    const TouchMetrics m = TouchMetrics::forWidget(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(m.gap() * 3, m.gap() * 3, m.gap() * 3, m.gap() * 3);
    layout->setSpacing(m.gap());

    m_user = TouchControls::keyboardField(QStringLiteral("EdtUsuario"), this);
    m_password = TouchControls::keyboardField(QStringLiteral("EdtSenha"), this);
    m_password->setEchoMode(QLineEdit::Password);
    // Filtering both fields lets eventFilter see every key typed, which is all the Caps Lock
    // inference learns from.
    m_user->installEventFilter(this);
    m_password->installEventFilter(this);
    layout->addWidget(TouchControls::caption(QStringLiteral("Usuário:"), this, QStringLiteral("LblUsuario"), m_user));
    layout->addWidget(m_user);
    layout->addWidget(TouchControls::caption(QStringLiteral("Senha:"), this, QStringLiteral("LblSenha"), m_password));
    layout->addWidget(m_password);

    m_capsWarning = TouchControls::caption(logintexts::CapsLock, this, QStringLiteral("LblCapsLock"));
    TouchPalette::setTextColour(m_capsWarning, Qt::red);
    m_capsWarning->hide();
    // The warning comes and goes without moving the buttons.
    QSizePolicy keep = m_capsWarning->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_capsWarning->setSizePolicy(keep);
    layout->addWidget(m_capsWarning);
    // The user is letters and a kiosk has no keyboard: both fields take the letter keypad.
    auto *keypad = new LetterKeypad(this);
    keypad->setObjectName(QStringLiteral("TouchKeyboard"));
    layout->addWidget(keypad);

    auto *buttons = new QHBoxLayout;
    QPushButton *ok = TouchControls::button(QStringLiteral("BtnOk"), QStringLiteral("OK"), this);
    QPushButton *sair = TouchControls::button(QStringLiteral("BtnSair"), QStringLiteral("Sair"), this);
    // As the dialog's default button, OK is what Enter in either field triggers.
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addStretch();
    buttons->addWidget(sair);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TLoginFrm::okClick);
    // Sair rejects without touching Senha_Valida; only LoginOk writes it.
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);

    // The timer is parented to the dialog and never stopped here, so it polls for as long as the
    // dialog exists.
    m_capsTimer = new QTimer(this);
    m_capsTimer->setObjectName(QStringLiteral("TmrCapsLock"));
    m_capsTimer->setInterval(5);
    connect(m_capsTimer, &QTimer::timeout, this, &TLoginFrm::capsLockTick);
    m_capsTimer->start();
    // Sizing comes last so the hint includes the keypad and the hidden warning's retained space.
    setFixedSize(sizeHint());
}

void TLoginFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Fresh entries when the window opens; after a refusal the entries stay as typed.
    if (!m_shownOnce) {
        m_shownOnce = true;
        m_user->clear();
        m_password->clear();
        m_user->setFocus();
    }
}

void TLoginFrm::okClick()
{
    SettingsLogin login(m_context.config);
    const SettingsLogin::Result result = login.check(m_user->text(), m_password->text());
    // Only a missing user or password is handled here; every other outcome goes on to LoginOk,
    // which checks again through its own SettingsLogin.
    if (result.outcome == SettingsLogin::Outcome::UserMissing || result.outcome == SettingsLogin::Outcome::PasswordMissing) {
        QLineEdit *field = result.outcome == SettingsLogin::Outcome::UserMissing ? m_user : m_password;
        field->setFocus();
        field->selectAll();
        m_context.dialogs.warning(result.message);
        return;
    }
    LoginOk(m_user->text(), m_password->text());
}

void TLoginFrm::LoginOk(const QString &user, const QString &password)
{
    SettingsLogin login(m_context.config);
    const SettingsLogin::Result result = login.LoginOk(user, password);
    // The flag is written on every attempt, so a refusal leaves it false even after an earlier
    // success.
    m_context.Senha_Valida = result.accepted();
    if (!result.accepted()) {
        if (result.outcome == SettingsLogin::Outcome::InvalidSetting)
            m_context.dialogs.mensagem(result.message, u'E', {BtnOk});
        else
            m_context.dialogs.error(result.message);   // "Permissão de Acesso Negada"
        // Returning leaves the dialog open with the entries as typed, because showEvent clears
        // them only on the first showing.
        return;
    }
    accept();
}

bool TLoginFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        m_typedCapsLock.keyPressed(key->key(), key->text(), key->modifiers());
        // Where the platform answers, the timer follows it; elsewhere the keys just typed tell.
        if (!(m_capsLock && m_capsLock()))
            if (const std::optional<bool> on = m_typedCapsLock.on())
                showCapsLock(*on);
    }
    return QDialog::eventFilter(watched, event);
}

void TLoginFrm::showCapsLock(bool on)
{
    m_capsWarning->setVisible(on);
}

void TLoginFrm::capsLockTick()
{
    if (!m_capsLock)
        return;
    const std::optional<int> state = m_capsLock();
    // No value means the platform could not tell this time, so the warning keeps its state; values
    // other than 1 and 0 are ignored as well.
    if (!state)
        return;
    if (*state == 1)
        showCapsLock(true);
    else if (*state == 0)
        showCapsLock(false);
}

} // namespace balvora
