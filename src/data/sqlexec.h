#pragma once

#include "data/statements.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace balvora {

using SqlParams = QList<QPair<QString, QVariant>>;   // ":NAME" without the colon, and its value

// Runs a catalogue statement in the connection's dialect with its parameters bound by name.
// Numbers come back as doubles whatever the engine's numeric type. Throws DataError naming the
// database and the statement when it fails.
QSqlQuery runStatement(const QSqlDatabase &db, Stmt id, const SqlParams &params = {});

// The same for a statement text built elsewhere (the order list, a generated insert).
QSqlQuery runSql(const QSqlDatabase &db, const QString &sql, const QString &what, const SqlParams &params = {});

// Binds and executes an already prepared query; throws DataError as above.
void execPrepared(const QSqlDatabase &db, QSqlQuery &query, const QString &what, const SqlParams &params);

// The query's failure as a message: the database, what was run, the driver's words.
QString queryError(const QSqlDatabase &db, const QString &what, const QSqlQuery &query);

} // namespace balvora
