/*
 * Reads two keys from the password key section when it is built. Scrambling uses the current key,
 * and unscrambling uses the key the stored password was written with. SettingsCheck validates both
 * values and keeps any refusal, which the scrambler then exposes.
 */
#include "settings/passwordscrambler.h"

#include "foundation/settingscheck.h"
#include "foundation/settingspassword.h"
#include "foundation/stationconfig.h"
#include "foundation/textutils.h"

namespace balvora {

namespace {

// A key of USU_SENHA that CreateIniFile does not complete: a missing one reads as nullopt and
// gives the built-in key.
quint16 keyOf(StationConfig &config, SettingsCheck &check, const QString &name, bool *present)
{
    const std::optional<QString> text = config.value(StationConfig::passwordKeySection(), name);
    *present = text.has_value();
    int key = PasswordKey;
    // A value that fails the check keeps the built-in key, and the refusal stays in `check`.
    if (text && check.check(StationConfig::passwordKeySection(), name, *text))
        StationConfig::parseInteger(*text, &key);
    return quint16(key);
}

} // namespace

PasswordScrambler::PasswordScrambler(StationConfig &config)
{
    SettingsCheck check(config);
    bool keyPresent = false;
    m_key = keyOf(config, check, StationConfig::passwordKeyName(), &keyPresent);
    // Whether the record key exists decides what storedKeys and storedTexts write.
    m_storedKey = keyOf(config, check, settingspassword::recordName(), &m_recordPresent);
    // Read once, after both keys have gone through the same check.
    m_refusal = check.refusal();
}

QString PasswordScrambler::scramble(const QString &password) const
{
    return Encripta(password, m_key);
}

QString PasswordScrambler::unscramble(const QString &stored) const
{
    // The key is m_storedKey, not m_key, so a password saved before a key change still reads.
    return Decripta(stored, m_storedKey);
}

QList<std::pair<QString, QString>> PasswordScrambler::storedKeys() const
{
    return settingspassword::keys(m_key, m_recordPresent);
}

QList<QString> PasswordScrambler::storedTexts(const QString &password) const
{
    return settingspassword::texts(password, m_key, m_recordPresent);
}

} // namespace balvora
