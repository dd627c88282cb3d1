#include "data/localschema.h"

#include "data/dataerror.h"
#include "data/dbdescription.h"
#include "data/schemasql.h"
#include "data/sqltransaction.h"
#include "data/tablelayout.h"

#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

Q_LOGGING_CATEGORY(lcSchema, "balvora.schema", QtInfoMsg)

namespace balvora {

namespace {

using Step = std::function<bool(QSqlDatabase &, QString *)>;

bool run(QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    *error = QStringLiteral("%1: %2 (%3)").arg(describeDatabase(db), q.lastError().text().trimmed(), sql.section(u'\n', 0, 0));
    return false;
}

bool runAll(QSqlDatabase &db, const QStringList &sqls, QString *error)
{
    for (const QString &s : sqls)
        if (!run(db, s, error))
            return false;
    return true;
}

// The upgrade steps, in order; step i brings the file from version i to i + 1. Each step is
// written so that it also completes a file whose objects were created by the db/ scripts
// (CREATE ... IF NOT EXISTS); a later change to a table is a new step that adds what is missing.
const QList<Step> &steps()
{
    static const QList<Step> list{
        [](QSqlDatabase &db, QString *error) {
            return runAll(db, schemasql::statements(schemasql::Group::Station, Engine::SQLite), error)
                && runAll(db, schemasql::statements(schemasql::Group::Operators, Engine::SQLite), error)
                && runAll(db, schemasql::statements(schemasql::Group::ErpCopies, Engine::SQLite), error);
        },
        // The station's label index on both weighing tables (the highest label is read before
        // every label); every other statement of the group finds its object in place.
        [](QSqlDatabase &db, QString *error) {
            return runAll(db, schemasql::statements(schemasql::Group::Station, Engine::SQLite), error);
        },
        // The records' station-and-moment index on the three record tables.
        [](QSqlDatabase &db, QString *error) {
            return runAll(db, schemasql::statements(schemasql::Group::Station, Engine::SQLite), error);
        },
    };
    return list;
}

bool readInt(QSqlDatabase &db, const QString &sql, int *value, QString *error)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next()) {
        *error = QStringLiteral("%1: %2 (%3)").arg(describeDatabase(db), q.lastError().text().trimmed(), sql);
        return false;
    }
    *value = q.value(0).toInt();
    return true;
}

bool checkColumns(QSqlDatabase &db, const TableLayout &t, bool mustExist, QString *error)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(t.name))) {
        *error = QStringLiteral("%1: %2").arg(describeDatabase(db), q.lastError().text().trimmed());
        return false;
    }
    QStringList present;
    while (q.next())
        present.append(q.value(1).toString().toUpper());
    if (present.isEmpty()) {
        if (!mustExist)
            return true;
        *error = QStringLiteral("%1: table %2 is missing").arg(describeDatabase(db), t.name);
        return false;
    }
    for (const Column &c : t.columns) {
        if (!present.contains(c.name.toUpper())) {
            *error = QStringLiteral("%1: table %2 has no column %3").arg(describeDatabase(db), t.name, c.name);
            return false;
        }
    }
    return true;
}

} // namespace

int LocalSchema::currentVersion()
{
    return int(steps().size());
}

bool LocalSchema::configureConnection(QSqlDatabase &db, QString *error)
{
    if (engineOf(db) != Engine::SQLite) {
        *error = QStringLiteral("%1: the station creates its schema only in an SQLite database").arg(describeDatabase(db));
        return false;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !q.next()
        || q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        *error = QStringLiteral("%1: cannot switch to the WAL journal (%2)")
                     .arg(describeDatabase(db), q.lastError().isValid() ? q.lastError().text().trimmed() : q.value(0).toString());
        return false;
    }
    // Per connection, not stored in the file: every open must set it again.
    return run(db, QStringLiteral("PRAGMA synchronous=FULL"), error);
}

bool LocalSchema::ensure(QSqlDatabase &db, QString *error)
{
    QString scratch;
    if (!error)
        error = &scratch;
    if (!db.isOpen()) {
        *error = QStringLiteral("%1: not open").arg(describeDatabase(db));
        return false;
    }
    if (!configureConnection(db, error))
        return false;
    int version = 0;
    if (!readInt(db, QStringLiteral("PRAGMA user_version"), &version, error))
        return false;
    if (version > currentVersion()) {
        *error = QStringLiteral("%1: schema version %2 is newer than this program's %3; install the newer program")
                     .arg(describeDatabase(db))
                     .arg(version)
                     .arg(currentVersion());
        return false;
    }
    QList<const TableLayout *> all = tables::stationTables();
    all.append(&tables::usuario());
    all += tables::erpViews();
    // A table made by hand or by an old script that lacks a column is named before any step
    // trips over it.
    for (const TableLayout *t : all)
        if (!checkColumns(db, *t, false, error))
            return false;
    while (version < currentVersion()) {
        // One transaction per step: a failed step leaves the file at the previous version.
        try {
            SqlTransaction step(db, QStringLiteral("the upgrade to schema version %1").arg(version + 1));
            if (!steps().at(version)(db, error) || !run(db, QStringLiteral("PRAGMA user_version=%1").arg(version + 1), error))
                return false;   // rolled back by the transaction's end
            step.commit();
        } catch (const DataError &e) {
            *error = e.message();
            return false;
        }
        ++version;
        qCInfo(lcSchema).noquote() << describeDatabase(db) << "upgraded to schema version" << version;
    }
    for (const TableLayout *t : all)
        if (!checkColumns(db, *t, true, error))
            return false;
    return true;
}

} // namespace balvora
