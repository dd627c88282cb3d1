#pragma once

#include <QSqlDatabase>
#include <QString>

namespace balvora {

// The navigator's "delete" on the settings screen's operator tab: the operator's row of the
// local operators table, by its number. False with `error` (database and driver text) on failure.
bool removeOperator(const QSqlDatabase &local, int codUsuario, QString *error);

} // namespace balvora
