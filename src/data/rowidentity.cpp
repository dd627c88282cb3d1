/*
 * Decides whether the ERP holds a station row by comparing text keys. Each value of an identity or
 * same-record column is reduced to text (trimmed, or a date-time to the millisecond), and the
 * texts are joined into one key. stateOf keeps only the rows on both sides that carry the row's
 * identity key, turns each into its same-record key and passes the two lists to match, which gives
 * each local row Held, Missing or OtherRecord. pesagem and perdas are the two fixed identities,
 * and only perdas is counted.
 */
#include "data/rowidentity.h"

#include "data/tablelayout.h"

#include <QDateTime>

#include <algorithm>

namespace balvora {

QDateTime dateTimeOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    QString text = v.toString().trimmed();
    // A text with a space between date and time fails this first parse; the retry turns the space
    // into a T.
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(text.replace(u' ', u'T'), Qt::ISODateWithMs);
    // Invalid when neither form parses, and valueText then formats it as an empty text.
    return at;
}

const RowIdentity &RowIdentity::pesagem()
{
    static const RowIdentity id{{QStringLiteral("ETIQUETA_ORV")}, {QStringLiteral("DTAPONT"), QStringLiteral("HORAINI")}, false};
    return id;
}

const RowIdentity &RowIdentity::perdas()
{
    static const RowIdentity id{{QStringLiteral("ETIQUETA_ORV"), QStringLiteral("COD_COMPONENTE")},
                                {QStringLiteral("DTAPONT"), QStringLiteral("HORAINI")},
                                true};
    return id;
}

RowIdentity::ValueOf RowIdentity::valuesOf(const QVariantHash &row)
{
    return [row](const QString &column) { return row.value(column); };
}

RowIdentity::ValueOf RowIdentity::valuesOf(const QSqlRecord &row)
{
    return [row](const QString &column) { return row.value(column); };
}

QString RowIdentity::valueText(const Column &column, const QVariant &value)
{
    if (column.kind == ColumnKind::DateTime)
        return dateTimeOf(value).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return value.toString().trimmed();
}

RowIdentity::Resolved RowIdentity::resolve(const TableLayout &layout) const
{
    Resolved r;
    for (const QString &name : columns)
        r.columns.append(layout.column(name));
    for (const QString &name : sameRecord)
        r.sameRecord.append(layout.column(name));
    return r;
}

QString RowIdentity::joined(const QList<const Column *> &columns, const ValueOf &row)
{
    QString text;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // The unit separator goes between values, so that different value lists do not join into
        // the same text as long as no value contains that character.
        if (i)
            text += u'\x1f';
        text += valueText(*columns[i], row(columns[i]->name));
    }
    return text;
}

QString RowIdentity::key(const TableLayout &layout, const ValueOf &row) const
{
    return joined(resolve(layout).columns, row);
}

QString RowIdentity::sameRecordKey(const TableLayout &layout, const ValueOf &row) const
{
    return joined(resolve(layout).sameRecord, row);
}

QList<RemoteCopyState> RowIdentity::match(const QStringList &local, const QStringList &remote) const
{
    // Every state starts as OtherRecord, so each early return leaves the rows pending. An empty
    // local list gives an empty result.
    QList<RemoteCopyState> states(local.size(), RemoteCopyState::OtherRecord);
    if (counted) {
        // The ERP's k rows are the station's first k, or another weighing's.
        const qsizetype k = remote.size();
        // More ERP rows than the station has of the identity cannot all be its copies, so every
        // row stays OtherRecord.
        if (k > local.size())
            return states;
        // Example: local [a, b, c] against ERP [b, a] gives k = 2, and the sorted first two match,
        // so the result is Held, Held, Missing. ERP [a, c] matches nothing and leaves all three as
        // OtherRecord.
        QStringList first = local.mid(0, k);
        QStringList held = remote;
        std::sort(first.begin(), first.end());
        std::sort(held.begin(), held.end());
        if (first != held)
            return states;
        for (qsizetype i = 0; i < local.size(); ++i)
            states[i] = i < k ? RemoteCopyState::Held : RemoteCopyState::Missing;
        return states;
    }
    // One row per identity: a second local row with it is another record the station numbered
    // the same, which the ERP cannot tell apart.
    if (!local.isEmpty())
        states[0] = remote.isEmpty() ? RemoteCopyState::Missing
                  : remote.contains(local.first()) ? RemoteCopyState::Held
                                                   : RemoteCopyState::OtherRecord;
    // Only the first local row can become Held or Missing; any later row of the same identity
    // keeps OtherRecord.
    return states;
}

RemoteCopyState RowIdentity::stateOf(const TableLayout &layout, const QList<ValueOf> &localRows, qsizetype index,
                                     const QList<ValueOf> &remoteRows) const
{
    // index must lie within localRows. That row's own key passes the filter below, so `at` is
    // always set before the final lookup.
    const QString id = key(layout, localRows.at(index));
    QStringList local, remote;
    qsizetype at = -1;
    for (qsizetype i = 0; i < localRows.size(); ++i) {
        if (key(layout, localRows[i]) != id)
            continue;
        // `at` is the row's position among the rows of its identity only, and that is the position
        // match's result is indexed by.
        if (i == index)
            at = local.size();
        local.append(sameRecordKey(layout, localRows[i]));
    }
    for (const ValueOf &r : remoteRows) {
        if (key(layout, r) == id)
            remote.append(sameRecordKey(layout, r));
    }
    return match(local, remote).at(at);
}

} // namespace balvora
