#pragma once

#include <QSqlDatabase>

#include <optional>

namespace balvora {

class StationConfig;

// How many of the station's records wait for the ERP: the rows of its local tables that the
// resend would list (the same statements, STATUS_BD pending and the station's own FILIAL,
// ID_MAQUINA and cost centres of section MAQUINA), counted in the local database alone, so the
// count is there while the ERP is down. Nothing when the local database cannot answer (logged).
std::optional<int> pendingRecordCount(const QSqlDatabase &local, StationConfig &config);

} // namespace balvora
