/*
 * Runs SQL on a Qt connection within a time bound and turns each failure into a DataError that
 * carries a log message and an operator text. runStatement looks up a catalogue statement's text
 * and purpose for the connection's engine and hands them to runSql. runSql builds the query and
 * calls execPrepared. execPrepared and execPositional share execBounded, which checks that the
 * connection is open, prepares the text unless the caller already did, applies the bound, binds
 * and executes.
 */
#include "data/sqlexec.h"

#include "data/dataerror.h"
#include "data/dbdescription.h"
#include "data/operatortexts.h"
#include "data/statementbound.h"

#include <QLoggingCategory>
#include <QSqlError>

Q_LOGGING_CATEGORY(lcSql, "balvora.sql", QtWarningMsg)

namespace balvora {

namespace {

DataError failure(const QSqlDatabase &db, const SqlPurpose &purpose, const QSqlQuery &query, bool expired)
{
    QString message = queryError(db, purpose.what, query);
    // The expired flag adds the bound's seconds to the log message and travels in the DataError,
    // so a caller can tell a timeout from a refusal.
    if (expired)
        message += QStringLiteral(" (no answer within %1 s)").arg(StatementBound::limit(db));
    return DataError(message, operatortexts::statementFailed(db, purpose.subject, purpose.writes), expired);
}

void notOpen(const QSqlDatabase &db, const SqlPurpose &purpose)
{
    throw DataError(QStringLiteral("%1: %2 failed: the connection is not open").arg(describeDatabase(db), purpose.what),
                    operatortexts::statementFailed(db, purpose.subject, purpose.writes));
}

} // namespace

QString queryError(const QSqlDatabase &db, const QString &what, const QSqlQuery &query)
{
    QString reason = query.lastError().text().trimmed();
    // A driver that gives no text still leaves the log a reason.
    if (reason.isEmpty())
        reason = QStringLiteral("the database did not answer");
    return QStringLiteral("%1: %2 failed: %3").arg(describeDatabase(db), what, reason);
}

namespace {

template<typename Bind>
void execBounded(const QSqlDatabase &db, QSqlQuery &query, const QString &sql, bool prepared, const SqlPurpose &purpose,
                 const Bind &bind)
{
    if (!db.isOpen())
        notOpen(db, purpose);
    // The bound is taken before prepare so that a slow prepare is judged against it too. It is
    // applied to the query only when this call prepares it.
    const StatementBound bound(db);
    if (!prepared) {
        if (!query.prepare(sql))
            throw failure(db, purpose, query, bound.expired(query));
        bound.applyTo(query);
    }
    // Values are bound only after a successful prepare, by name or by position depending on the
    // caller's lambda.
    bind();
    if (!query.exec())
        throw failure(db, purpose, query, bound.expired(query));
}

} // namespace

void execPrepared(const QSqlDatabase &db, QSqlQuery &query, const QString &sql, bool prepared, const SqlPurpose &purpose,
                  const SqlParams &params)
{
    execBounded(db, query, sql, prepared, purpose, [&] {
        for (const auto &[name, value] : params)
            query.bindValue(u':' + name, value);
    });
}

void execPositional(const QSqlDatabase &db, QSqlQuery &query, const QString &sql, bool prepared, const SqlPurpose &purpose,
                    const QVariantList &values)
{
    execBounded(db, query, sql, prepared, purpose, [&] {
        for (const QVariant &value : values)
            query.addBindValue(value);
    });
}

QSqlQuery runSql(const QSqlDatabase &db, const QString &sql, const SqlPurpose &purpose, const SqlParams &params)
{
    if (!db.isOpen())
        notOpen(db, purpose);
    QSqlQuery q(db);
    // Forward-only PostgreSQL results arrive row by row after exec(), outside the bound; read
    // whole, they arrive within it.
    q.setForwardOnly(engineOf(db) != Engine::PostgreSQL);
    // Numeric columns are read as doubles whatever the engine's numeric type.
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    execPrepared(db, q, sql, false, purpose, params);
    qCDebug(lcSql).noquote() << purpose.what << "ran on" << describeDatabase(db);
    return q;
}

QSqlQuery runStatement(const QSqlDatabase &db, Stmt id, const SqlParams &params)
{
    return runSql(db, statements::text(id, engineOf(db)),
                  SqlPurpose(statements::name(id), operatortexts::subjectOf(id), operatortexts::writes(id)), params);
}

} // namespace balvora
