/*
 * Checks a settings login. An empty user or password is refused first. The user is then compared
 * with Usu_Config and the password with Senha_Config unscrambled, each outcome carrying the
 * operator's message.
 */
#include "settings/settingslogin.h"

#include "foundation/stationconfig.h"
#include "settings/passwordscrambler.h"

namespace balvora {

SettingsLogin::SettingsLogin(StationConfig &config)
    : m_config(config)
{
}

SettingsLogin::Result SettingsLogin::check(const QString &user, const QString &password)
{
    if (user.isEmpty())
        return {Outcome::UserMissing, logintexts::UserRequired};
    if (password.isEmpty())
        return {Outcome::PasswordMissing, logintexts::PasswordRequired};
    return LoginOk(user, password);
}

SettingsLogin::Result SettingsLogin::LoginOk(const QString &user, const QString &password)
{
    const QString section = QStringLiteral("USU_SENHA");
    // An absent Usu_Config reads as "0".
    if (m_config.readString(section, QStringLiteral("Usu_Config"), QStringLiteral("0")) != user)
        return {Outcome::WrongUser, logintexts::WrongUser};
    const PasswordScrambler scrambler(m_config);
    // An unusable key stops the check before the password is read, with the scrambler's own
    // message.
    if (!scrambler.ok())
        return {Outcome::InvalidSetting, scrambler.refusal()->message()};
    const std::optional<QString> stored = m_config.value(section, QStringLiteral("Senha_Config"));
    if (!stored || scrambler.unscramble(*stored) != password)
        return {Outcome::WrongPassword, logintexts::WrongPassword};
    return {Outcome::Accepted, {}};
}

} // namespace balvora
