#pragma once

#include "admin/admincommand.h"

#include <optional>

namespace balvora {
class StationConfig;
}

namespace balvora::admin {

// The file of the station's local database (BANCO_DADOS / ConnectString_Local) when it is an
// SQLite file, which backup and restore work on; nullopt after telling why not: an unusable
// connection text, or a database on a server, whose own tool is named.
std::optional<QString> localSqliteFile(Context &c, StationConfig &config, const QString &command);

} // namespace balvora::admin
