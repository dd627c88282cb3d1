#pragma once

#include "foundation/configrule.h"

#include <QList>
#include <QString>

#include <optional>

namespace balvora {

class StationConfig;

// The scrambler of the settings password (Senha_Config) under the station's password key, which
// is a setting (USU_SENHA / Chave_Senha, 0 to 65535; missing: the key the station always used).
// The stored password is read under the key it was written with (USU_SENHA / Senha_Config_Chave,
// missing: the built-in key), so a plant that sets or changes Chave_Senha keeps its login; the
// next password saved is scrambled under the new key and the record follows it.
class PasswordScrambler
{
public:
    // Reads both keys now; an invalid one is the refusal (logged), and nothing may be scrambled.
    explicit PasswordScrambler(StationConfig &config);

    bool ok() const { return !m_refusal; }
    const std::optional<ConfigRefusal> &refusal() const { return m_refusal; }
    // The key a password is scrambled under when it is saved now.
    quint16 key() const { return m_key; }

    QString scramble(const QString &password) const;
    // The stored Senha_Config in the clear, under the key it was written with.
    QString unscramble(const QString &stored) const;

    // The keys ("USU_SENHA", name) and texts that store `password`: Senha_Config scrambled under
    // key(), and the record of that key.
    QList<std::pair<QString, QString>> storedKeys() const;
    QList<QString> storedTexts(const QString &password) const;

private:
    quint16 m_key = 0;
    quint16 m_storedKey = 0;
    bool m_recordPresent = false;
    std::optional<ConfigRefusal> m_refusal;
};

} // namespace balvora
