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
    PostgresCopy(QSqlDatabase db, QString table, QStringList columns);

    // One row, its values in the columns' order. NULL stays NULL; an empty text stays empty.
    void addRow(const QList<QVariant> &values);

    // Sends the rows; throws DataError naming the database and `what`.
    void finish(const QString &what);

private:
    static void appendField(QByteArray &out, const QVariant &value);

    QSqlDatabase m_db;
    QString m_table;
    QStringList m_columns;
    QByteArray m_data;
};

} // namespace balvora
