#pragma once

#include "foundation/configrule.h"

#include <QString>

#include <optional>

namespace balvora {

class StationConfig;

// Reads the keys one action needs, each checked against its rule in the table of defaults. A
// missing key gives the reader's fallback (the file could not be completed); the first value that
// breaks its rule becomes the action's refusal and is written to the station's log at once. The
// caller then refuses the action and shows refusal()->message(); the values read meanwhile are
// fallbacks and must not be used.
class SettingsCheck
{
public:
    explicit SettingsCheck(StationConfig &config);

    int integer(const QString &section, const QString &key, int fallback);
    bool truth(const QString &section, const QString &key, bool fallback);
    double number(const QString &section, const QString &key, double fallback);
    QString text(const QString &section, const QString &key, const QString &fallback);

    // A value the caller read earlier (the screen's copy of a key), checked against the key's rule.
    bool check(const QString &section, const QString &key, const QString &value);

    bool ok() const { return !m_refusal; }
    const std::optional<ConfigRefusal> &refusal() const { return m_refusal; }

private:
    // The key's text when present and valid.
    std::optional<QString> read(const QString &section, const QString &key);

    StationConfig &m_config;
    std::optional<ConfigRefusal> m_refusal;
};

} // namespace balvora
