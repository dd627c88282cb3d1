#pragma once

#include <QSqlDatabase>
#include <QString>

namespace balvora {

// Runs the whole text of an update script as one command batch, as the engine's own tools do: on
// SQLite every statement of the text in turn (Qt's driver would run only the first), on
// PostgreSQL the text as one simple query through libpq (Qt's driver would report only the first
// statement's outcome), on SQL Server the text as one batch. Scripts change the schema
// and copy data, so they are not cut short by the station's statement bound. False with `error`
// (the database and the driver's words, never a password) when the batch fails; what ran before
// the failing statement stays as the database left it.
bool runScriptBatch(const QSqlDatabase &db, const QString &sql, QString *error);

} // namespace balvora
