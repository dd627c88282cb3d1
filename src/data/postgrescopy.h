#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

struct pg_conn;   // libpq's PGconn

namespace balvora {

class StatementBound;

// Rows written into a PostgreSQL table with COPY … FROM STDIN (CSV) on an open Qt connection, in
// whatever transaction that connection is in: the fastest way into PostgreSQL, for the resend.
// Rows go to the server while more are added, so it reads them while the station prepares the
// next; a failure meanwhile is kept and thrown by finish(). Destroyed unfinished (the caller
// threw), the copy is abandoned, which fails the connection's transaction for its rollback.
class PostgresCopy
{
public:
    PostgresCopy(QSqlDatabase db, QString table, QStringList columns);
    ~PostgresCopy();
    PostgresCopy(const PostgresCopy &) = delete;
    PostgresCopy &operator=(const PostgresCopy &) = delete;

    // One row, its values in the columns' order. NULL stays NULL; an empty text stays empty.
    void addRow(const QList<QVariant> &values);

    // A row field by field, for a reader that has its values without a QVariant each: the fields
    // in the columns' order, then endRow(). Written exactly as addRow() writes the same values.
    void addField(const QVariant &value);
    void addNull();
    void addInteger(qint64 value);
    void addDouble(double value);
    void addText(QByteArrayView utf8);
    void endRow();

    // Sends the last rows and ends the copy; throws DataError naming the database and `what`.
    void finish(const QString &what);

private:
    void separate();
    void start();
    void send();
    void abandon(const char *reason);

    QSqlDatabase m_db;
    QString m_table;
    QStringList m_columns;
    QByteArray m_data;
    bool m_rowStarted = false;
    pg_conn *m_conn = nullptr;
    std::unique_ptr<StatementBound> m_bound;   // from the COPY's start to its end
    bool m_copying = false;
    QString m_error;                           // the first failure, thrown by finish()
    QDateTime m_lastDateTime;
    QByteArray m_lastDateTimeText;
};

} // namespace balvora
