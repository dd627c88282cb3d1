/*
 * Reads typed values from one QSqlRecord and names the table and column in every error. Columns
 * are found by name through require or by position. text reads NULL as an empty string, and number
 * and integer read NULL as 0, logging it once per table and column until beginList clears that
 * log. The static toNumber and toInteger throw on NULL instead. A value is accepted as a number
 * only if its variant type is numeric, so numeric text is rejected, and a date-time is accepted as
 * a QDateTime or as one of two ISO text forms.
 */
#include "data/rowreader.h"

#include "data/dataerror.h"
#include "data/operatortexts.h"

#include <QLoggingCategory>
#include <QSet>

#include <cmath>

Q_LOGGING_CATEGORY(lcRows, "balvora.db.rows")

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
    // Values are cut to 40 characters in messages so that one oversized cell does not flood the
    // log.
    if (s.size() > 40)
        s = s.left(40) + QStringLiteral("…");
    // The text "abc" is shown as "abc" in quotes followed by (QString).
    return QStringLiteral("\"%1\" (%2)").arg(s, QString::fromLatin1(v.typeName()));
}

// The columns whose NULL was logged since the last list was opened (all reading runs on the
// user-interface thread).
QSet<QString> &loggedNulls()
{
    // A function-local static shared by every RowReader, which is why beginList is static.
    static QSet<QString> logged;
    return logged;
}

bool nullNumber(const QVariant &v, const QString &table, const QString &column)
{
    if (!v.isNull())
        return false;
    // Upper-casing the key means that the same column reached with different letter case is logged
    // only once.
    const QString key = table.toUpper() + u'.' + column.toUpper();
    if (!loggedNulls().contains(key)) {
        loggedNulls().insert(key);
        qCWarning(lcRows).noquote() << key << "is NULL where a number is needed; read as 0";
    }
    return true;
}

DataError typeError(const QString &table, const QString &column, const QString &detail)
{
    return DataError(QStringLiteral("%1.%2 %3").arg(table, column, detail), operatortexts::invalidValue(operatortexts::subjectOfTable(table)));
}

} // namespace

void RowReader::beginList()
{
    // Called when a list is opened, so each list logs a NULL column at most once again.
    loggedNulls().clear();
}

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
        throw typeError(m_table, column, QStringLiteral("is not in the result"));
    return i;
}

int RowReader::indexOf(const QString &column, int occurrence) const
{
    // Matches names without regard to case. occurrence 1 finds the second field of that name in a
    // result that has two; the result is -1 when there are fewer matches.
    for (int i = 0; i < m_record.count(); ++i)
        if (m_record.fieldName(i).compare(column, Qt::CaseInsensitive) == 0 && occurrence-- == 0)
            return i;
    return -1;
}

QString RowReader::text(const QString &column) const
{
    const QVariant v = m_record.value(require(column));
    // NULL reads as an empty text, not as an error.
    return v.isNull() ? QStringLiteral("") : v.toString();
}

double RowReader::toNumber(const QVariant &v, const QString &table, const QString &column)
{
    if (v.isNull())
        throw typeError(table, column, QStringLiteral("is NULL where a number is needed"));
    // A number stored as text, such as "12", is rejected here rather than converted.
    if (!isNumeric(v))
        throw typeError(table, column, QStringLiteral("holds %1 where a number is needed").arg(shown(v)));
    return v.toDouble();
}

qint64 RowReader::toInteger(const QVariant &v, const QString &table, const QString &column)
{
    const double d = toNumber(v, table, column);
    // Floating values must be whole: 3.0 gives 3, and 3.5 throws.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        if (std::trunc(d) != d)
            throw typeError(table, column, QStringLiteral("holds %1 where a whole number is needed").arg(shown(v)));
        return qint64(d);
    }
    // Integer types are converted directly, which keeps large values exact that the double in d
    // would round.
    return v.toLongLong();
}

double RowReader::number(const QString &column) const
{
    const QVariant v = m_record.value(require(column));
    // NULL becomes 0 here and is logged once, where toNumber alone would throw.
    return nullNumber(v, m_table, column) ? 0.0 : toNumber(v, m_table, column);
}

qint64 RowReader::integer(const QString &column) const
{
    const QVariant v = m_record.value(require(column));
    return nullNumber(v, m_table, column) ? 0 : toInteger(v, m_table, column);
}

double RowReader::numberAt(int index, const QString &column) const
{
    // A bad index gets the same "is not in the result" error as a missing name.
    if (index < 0 || index >= m_record.count())
        throw typeError(m_table, column, QStringLiteral("is not in the result"));
    const QVariant v = m_record.value(index);
    return nullNumber(v, m_table, column) ? 0.0 : toNumber(v, m_table, column);
}

qint64 RowReader::integerAt(int index, const QString &column) const
{
    if (index < 0 || index >= m_record.count())
        throw typeError(m_table, column, QStringLiteral("is not in the result"));
    const QVariant v = m_record.value(index);
    return nullNumber(v, m_table, column) ? 0 : toInteger(v, m_table, column);
}

QDateTime RowReader::dateTime(const QString &column) const
{
    const QVariant v = m_record.value(require(column));
    if (v.isNull())
        throw typeError(m_table, column, QStringLiteral("is NULL where a date and time is needed"));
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
    // Any other type, and any text that neither form parses, ends here.
    throw typeError(m_table, column, QStringLiteral("holds %1 where a date and time is needed").arg(shown(v)));
}

} // namespace balvora
