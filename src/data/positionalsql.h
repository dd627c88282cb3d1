#pragma once

#include "data/sqlexec.h"
#include "data/tablelayout.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <algorithm>

namespace balvora {

// Generated statements with positional parameters, for the copies that move many rows at once.

// "(?,?,?)" for `count` values.
QString placeholders(int count);

// A query read whole where results would otherwise arrive row by row outside the statement
// bound (PostgreSQL), with doubles as the station reads them.
QSqlQuery positionalQuery(const QSqlDatabase &db);

// The value as the other database's column takes it: the value of the column's kind, a NULL kept
// NULL of that kind.
QVariant columnValue(const Column &c, const QVariant &v);

// One generated statement per chunk of `count` items, `perChunk` at a time, within the engines'
// parameter limits; the statement of a whole chunk is prepared once. `sqlFor(n)` gives the text
// for n items, `valuesFor(at, n)` their values.
template<typename SqlFor, typename ValuesFor>
void runInChunks(const QSqlDatabase &db, qsizetype count, int perChunk, const QString &what, const SqlFor &sqlFor,
                 const ValuesFor &valuesFor)
{
    QSqlQuery whole = positionalQuery(db);
    bool wholePrepared = false;
    for (qsizetype at = 0; at < count; at += perChunk) {
        const int n = int(std::min<qsizetype>(perChunk, count - at));
        if (n == perChunk) {
            execPositional(db, whole, wholePrepared ? QString() : sqlFor(n), wholePrepared, what, valuesFor(at, n));
            wholePrepared = true;
        } else {
            QSqlQuery rest = positionalQuery(db);
            execPositional(db, rest, sqlFor(n), false, what, valuesFor(at, n));
        }
    }
}

} // namespace balvora
