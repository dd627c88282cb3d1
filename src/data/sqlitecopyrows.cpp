/*
 * Streams the rows of a local SQLite table into a PostgresCopy, reading them through the sqlite3
 * handle under the Qt connection. One prepared statement selects the non-fixed columns, plus the
 * key last, for every key between the lowest and highest asked, ordered by key. Rows whose key was
 * not asked for are skipped. Each kept row becomes one COPY row, with the fixed values in their
 * own column places. Every failure throws the DataError built by fail.
 */
#include "data/sqlitecopyrows.h"

#include "data/dataerror.h"
#include "data/dbdescription.h"
#include "data/postgrescopy.h"
#include "data/sqlitehandle.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

#include <memory>

#include <sqlite3.h>

namespace balvora {

void copySqliteRows(const QSqlDatabase &local, const QString &table, const QString &keyColumn,
                    const QList<CopiedColumn> &columns, const QList<qint64> &keys, PostgresCopy &copy,
                    const QString &what)
{
    sqlite3 *connection = sqliteConnection(local);
    const auto fail = [&](const QString &reason) {
        return DataError(QStringLiteral("%1: %2 failed: %3").arg(describeDatabase(local), what, reason));
    };
    if (!connection)
        throw fail(QStringLiteral("the connection is not an open SQLite connection"));

    // Names come from the station's own table layout, never from outside. The key comes last.
    // One statement over the keys' range is one read transaction; a statement per key would
    // take and free SQLite's file locks for every row.
    QStringList selected;
    for (const CopiedColumn &c : columns) {
        if (!c.fixed.isValid())
            selected.append(c.name);
    }
    // Index of the key in the result: for columns a, b (fixed), c, the selection is a, c, key and
    // keyAt is 2.
    const int keyAt = int(selected.size());
    selected.append(keyColumn);
    const QByteArray sql = QStringLiteral("select %1 from %2 where %3 between ? and ? order by %3")
                               .arg(selected.join(u','), table, keyColumn)
                               .toUtf8();
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(connection, sql.constData(), int(sql.size()), &raw, nullptr) != SQLITE_OK)
        throw fail(QString::fromUtf8(sqlite3_errmsg(connection)));
    // The statement is prepared, and its errors thrown, even when keys is empty; the unique_ptr
    // finalizes it on every return or throw.
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
    if (keys.isEmpty())
        return;
    // For keys 5, 9, 7 the range is 5 to 9, and row 6 is read but skipped. A key listed twice
    // still yields its row once.
    const auto [lowest, highest] = std::minmax_element(keys.cbegin(), keys.cend());
    const QSet<qint64> wanted(keys.cbegin(), keys.cend());
    sqlite3_bind_int64(raw, 1, *lowest);
    sqlite3_bind_int64(raw, 2, *highest);

    for (;;) {
        const int step = sqlite3_step(raw);
        if (step == SQLITE_DONE)
            break;
        if (step != SQLITE_ROW)
            throw fail(QString::fromUtf8(sqlite3_errmsg(connection)));
        if (!wanted.contains(sqlite3_column_int64(raw, keyAt)))
            continue;
        // `at` advances only for non-fixed columns, so it follows the result column of each
        // selected CopiedColumn.
        int at = 0;
        for (const CopiedColumn &c : columns) {
            if (c.fixed.isValid()) {
                copy.addField(c.fixed);
                continue;
            }
            switch (sqlite3_column_type(raw, at)) {
            case SQLITE_NULL:
                copy.addNull();
                break;
            case SQLITE_INTEGER:
                copy.addInteger(sqlite3_column_int64(raw, at));
                break;
            case SQLITE_FLOAT:
                copy.addDouble(sqlite3_column_double(raw, at));
                break;
            default: {
                // TEXT and BLOB values both pass as bytes. The length is read after
                // sqlite3_column_text, so it is the byte count of that text.
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(raw, at));
                copy.addText(QByteArrayView(text, sqlite3_column_bytes(raw, at)));
            }
            }
            ++at;
        }
        copy.endRow();
    }
}

} // namespace balvora
