#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace balvora {

class PostgresCopy;

// A column of a COPY fed from a local SQLite table: the table's own value, or, when `fixed` is
// valid, that value in every row (a run's time, a status).
struct CopiedColumn
{
    QString name;
    QVariant fixed;
};

// Feeds `copy` the rows of an SQLite table with these keys, in the order of their keys, read with
// SQLite's own calls: a QVariant for each of a hundred thousand rows' values costs several times
// what COPY itself costs. The fields are written as PostgresCopy writes the values Qt's driver
// reads from the same rows. A key with no row is skipped. Throws DataError naming the database
// and `what`.
void copySqliteRows(const QSqlDatabase &local, const QString &table, const QString &keyColumn,
                    const QList<CopiedColumn> &columns, const QList<qint64> &keys, PostgresCopy &copy,
                    const QString &what);

} // namespace balvora
