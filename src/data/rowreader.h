#pragma once

#include <QDateTime>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

namespace balvora {

// Typed reading of one row. A NULL number reads as 0 and a NULL text as empty, as the ERP's own
// field access does (an ERP row with an unfilled number column must not stop a weighing); each
// NULL number is logged once per list. A value of the wrong type where a number is needed is an
// error naming the table and the column (DataError), never a silent zero.
class RowReader
{
public:
    RowReader(QSqlRecord record, QString table);

    const QSqlRecord &record() const { return m_record; }
    bool has(const QString &column) const;

    QString text(const QString &column) const;
    double number(const QString &column) const;
    qint64 integer(const QString &column) const;
    QDateTime dateTime(const QString &column) const;

    // By position, for result sets that carry a column name twice (the order list's two
    // R_E_C_N_O_ and QTD columns); `column` names it in messages.
    double numberAt(int index, const QString &column) const;
    qint64 integerAt(int index, const QString &column) const;
    // The position of the n-th (0-based) column of that name, -1 when absent.
    int indexOf(const QString &column, int occurrence = 0) const;

    // The checks alone, for values that do not come from a record; a NULL is an error here, as
    // these are the station's own computed values (a total, a key).
    static double toNumber(const QVariant &value, const QString &table, const QString &column);
    static qint64 toInteger(const QVariant &value, const QString &table, const QString &column);

    // A list is opened anew: the next NULL number of each column is logged again.
    static void beginList();

private:
    int require(const QString &column) const;

    QSqlRecord m_record;
    QString m_table;
};

} // namespace balvora
