#pragma once

#include <QSqlDatabase>

struct sqlite3;

namespace balvora {

// SQLite's connection under an open Qt SQLite connection, for what Qt's driver does not offer
// (several statements in one text, values read without a QVariant each); nullptr for any other
// connection. Qt's driver here is built on the system's libsqlite3, the library Balvora links.
sqlite3 *sqliteConnection(const QSqlDatabase &db);

} // namespace balvora
