/*
 * Helpers for generated statements with positional "?" parameters: the placeholder list, a query
 * set up for the engine, and each value converted to the kind of its column, NULLs included.
 */
#include "data/positionalsql.h"

#include "data/dbdescription.h"

#include <QDateTime>

namespace balvora {

QString placeholders(int count)
{
    QString s;
    // The text is one "(", count "?" and count−1 commas and one ")", 2·count+1 characters; a count
    // of 0 gives "()".
    s.reserve(count * 2 + 2);
    s += u'(';
    for (int i = 0; i < count; ++i) {
        if (i)
            s += u',';
        s += u'?';
    }
    s += u')';
    return s;
}

QSqlQuery positionalQuery(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    // Forward-only PostgreSQL results arrive row by row after exec(), outside the statement bound.
    q.setForwardOnly(engineOf(db) != Engine::PostgreSQL);
    // Numeric columns are read as double rather than as exact decimal text.
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    return q;
}

QVariant columnValue(const Column &c, const QVariant &v)
{
    // A NULL is returned typed by the column's kind so the driver binds a NULL of that type
    // instead of an untyped one.
    if (v.isNull()) {
        switch (c.kind) {
        case ColumnKind::Integer:
        case ColumnKind::Flag:
            return QVariant(QMetaType::fromType<qlonglong>());
        case ColumnKind::Float:
            return QVariant(QMetaType::fromType<double>());
        case ColumnKind::DateTime:
            return QVariant(QMetaType::fromType<QDateTime>());
        // Every other kind, and any kind not listed, is bound as text.
        default:
            return QVariant(QMetaType::fromType<QString>());
        }
    }
    switch (c.kind) {
    case ColumnKind::Integer:
    case ColumnKind::Flag:
        return v.toLongLong();
    case ColumnKind::Float:
        return v.toDouble();
    case ColumnKind::DateTime:
        return v.toDateTime();
    default:
        return v.toString();
    }
}

} // namespace balvora
