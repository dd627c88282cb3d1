/*
 * Builds two parallel lists for one setValues call: Senha_Config always comes first, and the key
 * record follows when writesRecord() allows it, so keys and texts stay the same length and order.
 */
#include "foundation/settingspassword.h"

#include "foundation/stationconfig.h"
#include "foundation/textutils.h"

namespace balvora::settingspassword {

namespace {
// Only the built-in key on a file without a record skips the record.
bool writesRecord(quint16 key, bool recordPresent)
{
    return recordPresent || key != PasswordKey;
}
} // namespace

QList<std::pair<QString, QString>> keys(quint16 key, bool recordPresent)
{
    QList<std::pair<QString, QString>> list = {{StationConfig::passwordKeySection(), QStringLiteral("Senha_Config")}};
    if (writesRecord(key, recordPresent))
        list.append({StationConfig::passwordKeySection(), recordName()});
    return list;
}

QList<QString> texts(const QString &password, quint16 key, bool recordPresent)
{
    QList<QString> list = {Encripta(password, key)};
    if (writesRecord(key, recordPresent))
        list.append(QString::number(key));
    return list;
}

} // namespace balvora::settingspassword
