#pragma once

#include <QString>

#include <optional>

namespace balvora {

// Asks the SQL Server Browser service of `host` (UDP 1434) for the TCP port of a named instance,
// as "Data Source=host\INSTANCE" requires. The ODBC driver's own lookup retries for about 16 s
// whatever login timeout is set, so the station asks itself, within its own bound.
// Nullopt with a reason when the browser does not answer in time or does not know the instance.
std::optional<int> sqlServerInstancePort(const QString &host, const QString &instance, int timeoutMs, QString *error);

} // namespace balvora
