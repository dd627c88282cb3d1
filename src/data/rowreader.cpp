#include "data/rowreader.h"

#include "data/dataerror.h"

#include <cmath>

namespace balvora {

namespace {

bool isNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString shown(const QVariant &v)
{
    QString s = v.toString();
    if (s.size() > 40)
        s = s.left(40) + QStringLiteral("…");
    return QStringLiteral("\"%1\" (%2)").arg(s, QString::fromLatin1(v.typeName()));
}

} // namespace

RowReader::RowReader(QSqlRecord record, QString table)
    : m_record(std::move(record))
    , m_table(std::move(table))
{
}

bool RowReader::has(const QString &column) const
{
    return m_record.indexOf(column) >= 0;
}

int RowReader::require(const QString &column) const
{
    const int i = m_record.indexOf(column);
    if (i < 0)
        throw DataError(QStringLiteral("%1.%2: no such column in the result").arg(m_table, column));
    return i;
}

int RowReader::indexOf(const QString &column, int occurrence) const
{
    for (int i = 0; i < m_record.count(); ++i)
        if (m_record.fieldName(i).compare(column, Qt::CaseInsensitive) == 0 && occurrence-- == 0)
            return i;
    return -1;
}

QString RowReader::text(const QString &column) const
{
    const QVariant v = m_record.value(require(column));
    return v.isNull() ? QStringLiteral("") : v.toString();
}

double RowReader::toNumber(const QVariant &v, const QString &table, const QString &column)
{
    if (v.isNull())
        throw DataError(QStringLiteral("%1.%2 is NULL where a number is needed").arg(table, column));
    if (!isNumeric(v))
        throw DataError(QStringLiteral("%1.%2 holds %3 where a number is needed").arg(table, column, shown(v)));
    return v.toDouble();
}

qint64 RowReader::toInteger(const QVariant &v, const QString &table, const QString &column)
{
    const double d = toNumber(v, table, column);
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        if (std::trunc(d) != d)
            throw DataError(QStringLiteral("%1.%2 holds %3 where a whole number is needed").arg(table, column, shown(v)));
        return qint64(d);
    }
    return v.toLongLong();
}

double RowReader::number(const QString &column) const
{
    return toNumber(m_record.value(require(column)), m_table, column);
}

qint64 RowReader::integer(const QString &column) const
{
    return toInteger(m_record.value(require(column)), m_table, column);
}

double RowReader::numberAt(int index, const QString &column) const
{
    if (index < 0 || index >= m_record.count())
        throw DataError(QStringLiteral("%1.%2: no such column in the result").arg(m_table, column));
    return toNumber(m_record.value(index), m_table, column);
}

qint64 RowReader::integerAt(int index, const QString &column) const
{
    if (index < 0 || index >= m_record.count())
        throw DataError(QStringLiteral("%1.%2: no such column in the result").arg(m_table, column));
    return toInteger(m_record.value(index), m_table, column);
}

QDateTime RowReader::dateTime(const QString &column) const
{
    const QVariant v = m_record.value(require(column));
    if (v.isNull())
        throw DataError(QStringLiteral("%1.%2 is NULL where a date and time is needed").arg(m_table, column));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QString) {
        // SQLite keeps date-times as ISO texts.
        QDateTime d = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
        if (!d.isValid())
            d = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (d.isValid())
            return d;
    }
    throw DataError(QStringLiteral("%1.%2 holds %3 where a date and time is needed").arg(m_table, column, shown(v)));
}

} // namespace balvora
