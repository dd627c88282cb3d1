#pragma once

#include "shell/configrule.h"

#include <QString>

#include <optional>

namespace balvora {

class StationConfig;

// The scrambler of the settings password (Senha_Config) under the station's password key, which
// is a setting (USU_SENHA / Chave_Senha, 0 to 65535; missing: the key the station always used).
// The login, the settings screen and the default password of a new file use the same key.
class PasswordScrambler
{
public:
    // Reads the key now; an invalid one is the refusal (logged), and nothing may be scrambled.
    explicit PasswordScrambler(StationConfig &config);

    bool ok() const { return !m_refusal; }
    const std::optional<ConfigRefusal> &refusal() const { return m_refusal; }
    quint16 key() const { return m_key; }

    QString scramble(const QString &password) const;
    QString unscramble(const QString &stored) const;

private:
    quint16 m_key = 0;
    std::optional<ConfigRefusal> m_refusal;
};

} // namespace balvora
