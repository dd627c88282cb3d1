#pragma once

#include <QSqlDatabase>
#include <QString>

namespace balvora {

// The station's own SQLite database: creates the schema in an empty file, upgrades an older one
// step by step (PRAGMA user_version counts the steps applied) and sets the durability every
// connection needs: WAL journal and synchronous=FULL, so that a printed label never outlives its
// row after a power cut. Call ensure() right after opening the local connection.
class LocalSchema
{
public:
    // The version this program creates and understands.
    static int currentVersion();

    // False with a message naming the database when the file cannot be prepared, is newer than
    // this program, or lacks a column the station writes or reads.
    static bool ensure(QSqlDatabase &db, QString *error);

    // Only the per-connection settings (for a second connection to an already prepared file).
    static bool configureConnection(QSqlDatabase &db, QString *error);
};

} // namespace balvora
