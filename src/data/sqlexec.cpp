#include "data/sqlexec.h"

#include "data/dataerror.h"
#include "data/dbdescription.h"

#include <QLoggingCategory>
#include <QSqlError>

Q_LOGGING_CATEGORY(lcSql, "balvora.sql", QtWarningMsg)

namespace balvora {

QString queryError(const QSqlDatabase &db, const QString &what, const QSqlQuery &query)
{
    QString reason = query.lastError().text().trimmed();
    if (reason.isEmpty())
        reason = QStringLiteral("the database did not answer");
    return QStringLiteral("%1: %2 failed: %3").arg(describeDatabase(db), what, reason);
}

void execPrepared(const QSqlDatabase &db, QSqlQuery &query, const QString &what, const SqlParams &params)
{
    for (const auto &[name, value] : params)
        query.bindValue(u':' + name, value);
    if (!query.exec()) {
        throw DataError(queryError(db, what, query));
    }
}

QSqlQuery runSql(const QSqlDatabase &db, const QString &sql, const QString &what, const SqlParams &params)
{
    if (!db.isOpen())
        throw DataError(QStringLiteral("%1: %2 failed: the connection is not open").arg(describeDatabase(db), what));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!q.prepare(sql))
        throw DataError(queryError(db, what, q));
    for (const auto &[name, value] : params)
        q.bindValue(u':' + name, value);
    if (!q.exec())
        throw DataError(queryError(db, what, q));
    qCDebug(lcSql).noquote() << what << "ran on" << describeDatabase(db);
    return q;
}

QSqlQuery runStatement(const QSqlDatabase &db, Stmt id, const SqlParams &params)
{
    return runSql(db, statements::text(id, engineOf(db)), statements::name(id), params);
}

} // namespace balvora
