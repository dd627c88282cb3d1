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

// What a statement does, in the log's words and in the operator's.
struct SqlPurpose
{
    SqlPurpose(QString logWhat, QString operatorSubject = {}, bool writing = false)   // NOLINT: a bare text is the log's words
        : what(std::move(logWhat)), subject(std::move(operatorSubject)), writes(writing)
    {
    }
    QString what;             // for the log: "the production order list"
    QString subject;          // for the operator: "a lista de ordens de produção"
    bool writes = false;      // a failure is a failure to save
};

// Runs a catalogue statement in the connection's dialect with its parameters bound by name.
// Numbers come back as doubles whatever the engine's numeric type. Every statement is bounded in
// time (StatementBound); on PostgreSQL the whole result is read within that bound. Throws
// DataError naming the database and the statement for the log, and the data for the operator,
// when it fails.
QSqlQuery runStatement(const QSqlDatabase &db, Stmt id, const SqlParams &params = {});

// The same for a statement text built elsewhere (the order list, a generated insert).
QSqlQuery runSql(const QSqlDatabase &db, const QString &sql, const SqlPurpose &purpose, const SqlParams &params = {});

// Prepares (when not yet prepared), binds and executes a query kept by the caller, within the
// statement bound; throws DataError as above. On failure the query is to be prepared afresh.
void execPrepared(const QSqlDatabase &db, QSqlQuery &query, const QString &sql, bool prepared, const SqlPurpose &purpose,
                  const SqlParams &params);

// The same with positional ("?") values, for generated statements with many values.
void execPositional(const QSqlDatabase &db, QSqlQuery &query, const QString &sql, bool prepared, const SqlPurpose &purpose,
                    const QVariantList &values);

// The query's failure as a message for the log: the database, what was run, the driver's words.
QString queryError(const QSqlDatabase &db, const QString &what, const QSqlQuery &query);

} // namespace balvora
