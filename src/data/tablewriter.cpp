/*
 * Builds and runs the INSERT for one table layout. insertSql names each writable column with a
 * parameter of the same name. checked turns a given value into the form its column kind binds, or
 * throws. insert walks the layout's columns in order, refuses missing or unknown names, then
 * executes the statement. The query is prepared on the first insert and kept until an execution
 * throws; after that it is prepared again.
 */
#include "data/tablewriter.h"

#include "data/dataerror.h"
#include "data/operatortexts.h"
#include "data/dbdescription.h"
#include "data/rowreader.h"
#include "data/sqlexec.h"

namespace balvora {

TableWriter::TableWriter(QSqlDatabase db, const TableLayout &table)
    : m_db(std::move(db))
    , m_table(table)
    , m_query(m_db)
{
}

QString TableWriter::insertSql(const TableLayout &table)
{
    const QStringList cols = table.writableColumns();
    QStringList params;
    for (const QString &c : cols)
        params.append(u':' + c);
    // For a table T with columns ID (Identity), A and B this gives "INSERT INTO T (A, B) VALUES
    // (:A, :B)", since writableColumns leaves the identity out.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table.name, cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

QVariant TableWriter::checked(const TableLayout &table, const Column &c, const QVariant &v)
{
    // The message cuts the offending value's text to 40 characters and adds its Qt type name.
    const auto wrong = [&](const char *what) {
        return DataError(QStringLiteral("%1.%2: %3 is needed, not \"%4\" (%5)")
                             .arg(table.name, c.name, QLatin1String(what), v.toString().left(40), QString::fromLatin1(v.typeName())));
    };
    switch (c.kind) {
    case ColumnKind::Identity:
        throw DataError(QStringLiteral("%1.%2 is assigned by the database and is never written").arg(table.name, c.name));
    case ColumnKind::Text:
    case ColumnKind::ErpText:
    case ColumnKind::Memo: {
        // A typed null QString is returned, so the value binds as a NULL of text type.
        if (!v.isValid())   // asked for explicitly: NULL (an operator not yet enrolled)
            return QVariant(QMetaType::fromType<QString>());
        if (v.typeId() != QMetaType::QString)
            throw wrong("a text");
        const QString s = v.toString();
        // A width of 0 sets no limit; with width 10, a 12-character text throws.
        if (c.width > 0 && s.size() > c.width)
            throw DataError(QStringLiteral("%1.%2 takes at most %3 characters, \"%4\" has %5")
                                .arg(table.name, c.name)
                                .arg(c.width)
                                .arg(s.left(40))
                                .arg(s.size()));
        // A null QString would be stored as NULL; the station's texts are never NULL.
        return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
    }
    case ColumnKind::Integer:
        // Texts are refused even when they hold digits; every other type goes to
        // RowReader::toInteger, which is given the table and column for its errors.
        if (v.typeId() == QMetaType::QString)
            throw wrong("a whole number");
        return RowReader::toInteger(v, table.name, c.name);
    case ColumnKind::Float:
        if (v.typeId() == QMetaType::QString)
            throw wrong("a number");
        return RowReader::toNumber(v, table.name, c.name);
    case ColumnKind::DateTime:
        // Only a valid QDateTime passes: an invalid one, a QDate or a text throws.
        if (v.typeId() != QMetaType::QDateTime || !v.toDateTime().isValid())
            throw wrong("a date and time");
        return v;
    case ColumnKind::Flag:
        // true gives 1; for whole numbers any non-zero gives 1, so 5 gives 1 and 0 gives 0;
        // doubles, texts and other types throw.
        if (v.typeId() == QMetaType::Bool)
            return v.toBool() ? 1 : 0;
        if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            return v.toLongLong() != 0 ? 1 : 0;
        throw wrong("a truth value");
    }
    // Reached only for a kind value outside the enum; the value is then bound unchanged.
    return v;
}

void TableWriter::insert(const QVariantHash &values)
{
    SqlParams params;
    int used = 0;
    for (const Column &c : m_table.columns) {
        if (c.kind == ColumnKind::Identity)
            continue;
        auto it = values.constFind(c.name);
        if (it == values.constEnd())
            throw DataError(QStringLiteral("%1.%2: no value given").arg(m_table.name, c.name));
        params.append({c.name, checked(m_table, c, *it)});
        ++used;
    }
    // Each writable column matched one key, so a surplus means extra keys. column() ignores case,
    // so a key that differs only in case, such as "nome" for "NOME", is reported as no column. If
    // every extra key is a real column, it can only be the identity.
    if (used != values.size()) {
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            if (!m_table.column(it.key()) || m_table.column(it.key())->name != it.key())
                throw DataError(QStringLiteral("%1 has no column %2").arg(m_table.name, it.key()));
        throw DataError(QStringLiteral("%1.%2 is assigned by the database and is never written").arg(m_table.name, m_table.identity()->name));
    }
    const SqlPurpose purpose(QStringLiteral("inserting into %1").arg(m_table.name), operatortexts::subjectOfTable(m_table.name), true);
    try {
        execPrepared(m_db, m_query, insertSql(m_table), m_prepared, purpose, params);
        m_prepared = true;
    } catch (const DataError &) {
        m_prepared = false;   // prepared afresh next time, on a connection that may have been reopened
        throw;
    }
}

} // namespace balvora
