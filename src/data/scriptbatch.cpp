#include "data/scriptbatch.h"

#include "data/dbdescription.h"
#include "data/postgreshandle.h"
#include "data/sqlitehandle.h"

#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace balvora {

namespace {

bool runSqlite(const QSqlDatabase &db, const QString &sql, QString *error)
{
    sqlite3 *connection = sqliteConnection(db);
    if (!connection) {
        *error = QStringLiteral("%1: no SQLite handle").arg(describeDatabase(db));
        return false;
    }
    char *message = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_exec(connection, text.constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    *error = QStringLiteral("%1: %2").arg(describeDatabase(db), QString::fromUtf8(message ? message : "unknown error"));
    sqlite3_free(message);
    return false;
}

// Qt's driver reads only the first result of a batch, so a later statement's failure would pass
// unseen; libpq's simple query runs the batch and answers with its last result, or its failure.
bool runPostgres(const QSqlDatabase &db, const QString &sql, QString *error)
{
    PGconn *connection = postgresConnection(db);
    if (!connection) {
        *error = QStringLiteral("%1: no PostgreSQL connection").arg(describeDatabase(db));
        return false;
    }
    PGresult *result = PQexec(connection, sql.toUtf8().constData());
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY;
    if (!ok)
        *error = QStringLiteral("%1: %2").arg(describeDatabase(db),
                                               QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(connection)).trimmed());
    PQclear(result);
    return ok;
}

} // namespace

bool runScriptBatch(const QSqlDatabase &db, const QString &sql, QString *error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    if (!db.isOpen()) {
        *error = QStringLiteral("%1: the database is not open").arg(describeDatabase(db));
        return false;
    }
    if (db.driverName() == QLatin1String("QSQLITE"))
        return runSqlite(db, sql, error);
    if (db.driverName() == QLatin1String("QPSQL"))
        return runPostgres(db, sql, error);
    // A SQL Server batch answers with one result per statement; a later statement's error comes
    // with its own result, so every result is walked before the batch counts as run.
    QSqlQuery query(db);
    bool ok = query.exec(sql);
    while (ok && query.nextResult())
        ;
    if (ok && !query.lastError().isValid())
        return true;
    *error = QStringLiteral("%1: %2").arg(describeDatabase(db), query.lastError().text());
    return false;
}

} // namespace balvora
