#include "settings/passwordscrambler.h"

#include "shell/settingscheck.h"
#include "shell/stationconfig.h"
#include "shell/textutils.h"

namespace balvora {

PasswordScrambler::PasswordScrambler(StationConfig &config)
{
    SettingsCheck check(config);
    // Not completed by CreateIniFile: a missing key reads as nullopt and takes the default.
    const std::optional<QString> text =
        config.value(StationConfig::passwordKeySection(), StationConfig::passwordKeyName());
    int key = PasswordKey;
    if (text && check.check(StationConfig::passwordKeySection(), StationConfig::passwordKeyName(), *text))
        StationConfig::parseInteger(*text, &key);
    m_refusal = check.refusal();
    m_key = quint16(key);
}

QString PasswordScrambler::scramble(const QString &password) const
{
    return Encripta(password, m_key);
}

QString PasswordScrambler::unscramble(const QString &stored) const
{
    return Decripta(stored, m_key);
}

} // namespace balvora
