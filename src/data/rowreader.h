#pragma once

#include <QDateTime>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

namespace balvora {

// Typed reading of one row. A NULL or a value of the wrong type where a number is needed is an
// error naming the table and the column (DataError), never a silent zero; a NULL text reads as
// empty, as the station's texts do.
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

    // The checks alone, for values that do not come from a record.
    static double toNumber(const QVariant &value, const QString &table, const QString &column);
    static qint64 toInteger(const QVariant &value, const QString &table, const QString &column);

private:
    int require(const QString &column) const;

    QSqlRecord m_record;
    QString m_table;
};

} // namespace balvora
