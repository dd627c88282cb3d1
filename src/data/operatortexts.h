#pragma once

#include "data/statements.h"

#include <QSqlDatabase>
#include <QString>

namespace balvora {

// What an operator reads when the station cannot read or save its data: Portuguese, naming the
// data and the database (local or remote), never a server, a statement or a driver's words, which
// go to the log.
namespace operatortexts {

// The data a table, view or statement holds, with its article: "as ordens de produção".
QString subjectOfTable(const QString &table);
QString subjectOf(Stmt id);
// Whether the statement writes (a failure is then a failure to save).
bool writes(Stmt id);

// "Banco de Dados Remoto", "Banco de Dados Local", … from the station's name of the connection;
// empty when the connection is not one of the station's own.
QString databaseName(const QSqlDatabase &db);
QString databaseName(const QString &connectionName);

QString connectFailed(const QString &database);

QString readFailed(const QString &subject, const QString &database = {});
QString saveFailed(const QString &subject, const QString &database = {});
QString invalidValue(const QString &subject);
// When the failing step did not say what it was doing.
QString generalFailure();

// The text for a failed statement on `db`.
QString statementFailed(const QSqlDatabase &db, const QString &subject, bool writing);

} // namespace operatortexts

} // namespace balvora
