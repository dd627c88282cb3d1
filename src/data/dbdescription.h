#pragma once

#include "data/connectiontext.h"

#include <QSqlDatabase>
#include <QString>

namespace balvora {

// Which engine a Qt connection talks to, from its driver.
Engine engineOf(const QSqlDatabase &db);

// The database for messages: engine, file or server and database name; never the password (an
// ODBC connection string is reduced to its server and database).
QString describeDatabase(const QSqlDatabase &db);

} // namespace balvora
