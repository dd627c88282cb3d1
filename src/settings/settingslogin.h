#pragma once

#include <QString>

namespace balvora {

class StationConfig;

// The texts of the settings login.
namespace logintexts {
inline const QString UserRequired = QStringLiteral("Nome de Usuário é Obrigatório, tente novamente...\r\nPermissão de Acesso Negada");
inline const QString PasswordRequired = QStringLiteral("Senha Obrigatória, tente novamente...\r\nPermissão de Acesso Negada");
inline const QString WrongUser = QStringLiteral("Usuário Incorreto!\r\nPermissão de Acesso Negada!");
inline const QString WrongPassword = QStringLiteral("Senha Incorreta!\r\nPermissão de Acesso Negada!");
inline const QString CapsLock = QStringLiteral("Tecla Caps Lock Ativa!");
} // namespace logintexts

// The check of the settings login against USU_SENHA, read anew at each attempt so that a change
// saved on the settings screen counts at the next login. Both comparisons are exact.
class SettingsLogin
{
public:
    enum class Outcome { Accepted, UserMissing, PasswordMissing, WrongUser, WrongPassword, InvalidSetting };
    struct Result
    {
        Outcome outcome = Outcome::WrongUser;
        QString message;   // what the operator is shown; empty when accepted
        bool accepted() const { return outcome == Outcome::Accepted; }
    };

    explicit SettingsLogin(StationConfig &config);

    // The window's "OK": the empty fields first, then LoginOk.
    Result check(const QString &user, const QString &password);

    // The user name, then the password unscrambled under the station's key. A password that
    // cannot be read from the file (the file could not be completed) is never matched: the
    // station has no built-in password to fall back on.
    Result LoginOk(const QString &user, const QString &password);

private:
    StationConfig &m_config;
};

} // namespace balvora
