#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QSqlRecord>
#include <QVariant>
#include <QVariantHash>

#include <functional>

namespace balvora {

struct Column;
struct TableLayout;

// What the ERP holds of one local row, as its identity tells.
enum class RemoteCopyState {
    Held,          // the ERP is shown to hold the row: it is only marked
    Missing,       // the ERP does not hold it: it is copied
    OtherRecord,   // the ERP (or the station itself) holds the identity for another record: the row stays pending
};

// How a row of one of the weighing tables is found again in the ERP, the same for the recording's
// "did the copy land after all?" and for the resend:
//   - `columns` name the remote copy (the label; for a loss row the label and the component);
//   - `sameRecord` are compared too: the identity with other values in the ERP is another
//     weighing that reused the label number, never this row's copy;
//   - `counted`: several rows of one weighing may share the identity (a loss whose component list
//     holds one code twice, one line per line of the order). The ERP's k rows of such an identity
//     account for the station's first k rows of it in key order; the rest are missing. Both the
//     recording and the resend therefore copy the rows of one identity in key order and never
//     copy a row past one of its identity that is still pending.
// Texts are compared without the blanks an ERP text column pads them with, date-times to the
// millisecond.
struct RowIdentity
{
    QStringList columns;
    QStringList sameRecord;
    bool counted = false;

    static const RowIdentity &pesagem();   // pesagem_orv
    static const RowIdentity &perdas();    // pesagem_perdas_orv

    using ValueOf = std::function<QVariant(const QString &column)>;
    static ValueOf valuesOf(const QVariantHash &row);
    static ValueOf valuesOf(const QSqlRecord &row);

    // One value as the two databases are compared by it.
    static QString valueText(const Column &column, const QVariant &value);
    // The identity of a row, and its same-record values, each as one text.
    QString key(const TableLayout &layout, const ValueOf &row) const;
    QString sameRecordKey(const TableLayout &layout, const ValueOf &row) const;
    // The same for many rows: the columns looked up in the table once.
    struct Resolved
    {
        QList<const Column *> columns;
        QList<const Column *> sameRecord;
    };
    Resolved resolve(const TableLayout &layout) const;
    static QString joined(const QList<const Column *> &columns, const ValueOf &row);

    // The states of the station's rows of one identity, given in key order by their same-record
    // texts, against the ERP's rows of that identity.
    QList<RemoteCopyState> match(const QStringList &localSameRecord, const QStringList &remoteSameRecord) const;

    // The state of `localRows[index]`: `localRows` are the station's rows that may share its
    // identity, in key order, `remoteRows` the ERP's; each is filtered to that identity.
    RemoteCopyState stateOf(const TableLayout &layout, const QList<ValueOf> &localRows, qsizetype index,
                            const QList<ValueOf> &remoteRows) const;
};

// A date-time as it comes back from any engine (a QDateTime, or SQLite's ISO text).
QDateTime dateTimeOf(const QVariant &v);

} // namespace balvora
