#pragma once

#include "data/stationcontext.h"
#include "settings/capslockinference.h"
#include "settings/ui/capslockstate.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace balvora {

// "Digite sua senha...": the settings login, shown modally by the main menu's "Configurações".
// It sets the context's Senha_Valida when the user and password of USU_SENHA are typed, and
// closes itself; the main menu reads the flag and clears it after each attempt.
//
//   EdtUsuario  "Usuário:"        EdtSenha  "Senha:" (one "*" per character)
//   LblCapsLock "Tecla Caps Lock Ativa!" (red, hidden at start; TmrCapsLock every 5 ms asks the
//               platform; where it cannot be asked, the keys typed in both fields tell)
//   BtnOk "OK" bottom left        BtnSair "Sair" bottom right
class TLoginFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TLoginFrm(StationContext &context, CapsLockState capsLock = platformCapsLockState(),
                       QWidget *parent = nullptr);

    static QString caption() { return QStringLiteral("Digite sua senha..."); }

    // The check behind "OK", with the entries as typed.
    void LoginOk(const QString &user, const QString &password);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void okClick();
    void capsLockTick();
    void showCapsLock(bool on);

    StationContext &m_context;
    CapsLockState m_capsLock;
    CapsLockInference m_typedCapsLock;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_capsWarning = nullptr;
    QTimer *m_capsTimer = nullptr;
    bool m_shownOnce = false;
};

} // namespace balvora
