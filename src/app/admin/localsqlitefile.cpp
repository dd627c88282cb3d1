/*
 * Turns BANCO_DADOS/ConnectString_Local into the SQLite file path for backup and restore; an
 * unparsable text or another engine is reported under the command's name and yields nullopt.
 */
#include "admin/localsqlitefile.h"

#include "data/connection.h"
#include "foundation/stationconfig.h"
#include "operations/stationbackup.h"

namespace balvora::admin {

std::optional<QString> localSqliteFile(Context &c, StationConfig &config, const QString &command)
{
    Connection local(QStringLiteral("UniConnection_Local"), c.stationFolder);
    local.setConnectionText(config.readString(QStringLiteral("BANCO_DADOS"), QStringLiteral("ConnectString_Local"), QString()));
    // Parse failures show only in lastError, so this is checked before the engine is trusted.
    if (!local.lastError().isEmpty()) {
        c.err << command << ": texto de conexão do banco local inutilizável: " << local.lastError() << '\n';
        return std::nullopt;
    }
    if (local.engine() != Engine::SQLite) {
        c.err << command << ": " << StationBackup::notSqliteAdvice(local.engine()) << '\n';
        return std::nullopt;
    }
    return local.sqliteFile();
}

} // namespace balvora::admin
