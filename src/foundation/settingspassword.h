#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace balvora::settingspassword {

// USU_SENHA / Senha_Config_Chave: the key Senha_Config was scrambled under, so that a new
// Chave_Senha does not turn the stored password into garbage. Missing, it is the built-in key: the
// only one a file without the record can have been written with, since every writer of the
// password under another key writes the record too.
inline QString recordName() { return QStringLiteral("Senha_Config_Chave"); }

// The keys ("USU_SENHA", name) and their texts that store `password` scrambled under `key`:
// Senha_Config and, unless the built-in key is used on a file without a record, the record.
QList<std::pair<QString, QString>> keys(quint16 key, bool recordPresent);
QList<QString> texts(const QString &password, quint16 key, bool recordPresent);

} // namespace balvora::settingspassword
