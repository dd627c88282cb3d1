#pragma once

#include "data/tablelayout.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantHash>

namespace balvora {

// Appends whole rows to one table with a prepared INSERT naming every column the station writes
// (the key is left to the database). Every column must be given, no other, each in its kind:
// texts as texts no longer than the column, numbers as numbers, date-times as date-times; a
// value that breaks this is a DataError naming table and column, before anything is written.
// A text given as an invalid QVariant is written as NULL; a null QString as an empty text.
class TableWriter
{
public:
    TableWriter(QSqlDatabase db, const TableLayout &table);

    void insert(const QVariantHash &values);

    // The statement, for the catalogue's tests and the benchmark.
    static QString insertSql(const TableLayout &table);
    // The value as it is bound; throws DataError when it does not fit the column.
    static QVariant checked(const TableLayout &table, const Column &column, const QVariant &value);

private:
    QSqlDatabase m_db;
    const TableLayout &m_table;
    QSqlQuery m_query;
    bool m_prepared = false;
};

} // namespace balvora
