/*
 * Each typed reader goes through read(), which takes the key from StationConfig (which completes
 * the file first) and hands a present value to check(). check() keeps and logs only the first
 * refusal, so later broken values still return false but neither replace it nor log again. A
 * missing key is never a refusal: read() returns nullopt and the reader returns its fallback.
 */
#include "foundation/settingscheck.h"

#include "foundation/stationconfig.h"

namespace balvora {

SettingsCheck::SettingsCheck(StationConfig &config)
    : m_config(config)
{
}

bool SettingsCheck::check(const QString &section, const QString &key, const QString &value)
{
    const ConfigRule rule = StationConfig::rule(section, key);
    if (rule.accepts(value))
        return true;
    // Only the first broken value is recorded and sent to the log.
    if (!m_refusal) {
        m_refusal = ConfigRefusal{section, key, value, m_config.filePath(), rule};
        m_config.logRefusal(*m_refusal);
    }
    return false;
}

std::optional<QString> SettingsCheck::read(const QString &section, const QString &key)
{
    std::optional<QString> value = m_config.value(section, key);
    if (value && !check(section, key, *value))
        return std::nullopt;
    return value;
}

int SettingsCheck::integer(const QString &section, const QString &key, int fallback)
{
    int v = fallback;
    const auto text = read(section, key);
    // A value its rule accepts but that fails to parse still yields the fallback.
    return text && StationConfig::parseInteger(*text, &v) ? v : fallback;
}

bool SettingsCheck::truth(const QString &section, const QString &key, bool fallback)
{
    return integer(section, key, fallback ? 1 : 0) != 0;
}

double SettingsCheck::number(const QString &section, const QString &key, double fallback)
{
    double v = fallback;
    const auto text = read(section, key);
    return text && StationConfig::parseNumber(*text, &v) ? v : fallback;
}

QString SettingsCheck::text(const QString &section, const QString &key, const QString &fallback)
{
    return read(section, key).value_or(fallback);
}

} // namespace balvora
