#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace balvora {

// Rows written into a PostgreSQL table with COPY … FROM STDIN (CSV) on an open Qt connection, in
// whatever transaction that connection is in: the fastest way into PostgreSQL, for the resend.
class PostgresCopy
{
public:
    // The connection's libpq handle; false when the database is not an open PostgreSQL one.
    static bool available(const QSqlDatabase &db);

    PostgresCopy(QSqlDatabase db, QString table, QStringList columns);

    // One row, its values in the columns' order. NULL stays NULL; an empty text stays empty.
    void addRow(const QList<QVariant> &values);
    qsizetype rows() const { return m_rows; }

    // Sends the rows; throws DataError naming the database and `what`.
    void finish(const QString &what);

    // One value as a CSV field, for the tests.
    static void appendField(QByteArray &out, const QVariant &value);

private:
    QSqlDatabase m_db;
    QString m_table;
    QStringList m_columns;
    QByteArray m_data;
    qsizetype m_rows = 0;
};

} // namespace balvora
