#pragma once

#include <QSqlDatabase>

struct pg_conn;   // libpq's PGconn

namespace balvora {

// libpq's connection under an open Qt PostgreSQL connection, for what Qt's driver does not offer
// (the session's socket, COPY); nullptr for any other connection.
pg_conn *postgresConnection(const QSqlDatabase &db);

} // namespace balvora
