#pragma once

#include <QByteArray>
#include <QString>

namespace balvora {

// The text without any occurrence of c.
QString Remove_Caractere(QChar c, const QString &text);

// True when the folder holds no file named "*.sql" (sub-folders do not count); also when the
// folder does not exist or cannot be read.
bool Sem_Scripts(const QString &folder);

// The scrambler of the settings password kept in the configuration file. It hides the password
// from a casual look at the file; it is not encryption. Texts are 8-bit (the platform's code page)
// and at most 65535 bytes long.
QByteArray Encripta(const QByteArray &text, quint16 key);
QByteArray Decripta(const QByteArray &text, quint16 key);

// The default of the station's password key (USU_SENHA / Chave_Senha, read by PasswordScrambler):
// the configuration's default password, the login and the settings screen use the same key.
inline constexpr quint16 PasswordKey = 27491;

// Convenience around the 8-bit forms, converting from and to the platform's code page.
QString Encripta(const QString &text, quint16 key = PasswordKey);
QString Decripta(const QString &text, quint16 key = PasswordKey);

} // namespace balvora
