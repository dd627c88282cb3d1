/*
 * Test helpers for ERP rows: erpRow fills every column of a layout from a value hash, and
 * addErpRow finds the layout by view name and inserts the row through TableWriter.
 */
#pragma once

// ERP rows as the ERP keeps them: texts space-padded to their width, blank deletion mark,
// a record number of their own.

#include "data/dataerror.h"
#include "data/tablelayout.h"
#include "data/tablewriter.h"

#include <QSqlDatabase>
#include <QVariantHash>

namespace balvora::test {

inline QVariantHash erpRow(const TableLayout &view, const QVariantHash &values)
{
    // The counter is shared by all calls in the process, so each row given no R_E_C_N_O_ gets the
    // next number: 1, 2, 3 and so on.
    static int recno = 0;
    QVariantHash row;
    for (const Column &c : view.columns) {
        QVariant v = values.value(c.name);
        if (c.name == QLatin1String("R_E_C_N_O_") && !v.isValid())
            v = ++recno;
        switch (c.kind) {
        case ColumnKind::ErpText:
            // Text is padded with spaces to the column width and cut if longer, so "AB" in a
            // width-4 column becomes "AB  ".
            row.insert(c.name, v.toString().leftJustified(c.width, u' ', true));
            break;
        case ColumnKind::Float:
            // A missing number is written as zero, not as null.
            row.insert(c.name, v.isValid() ? v.toDouble() : 0.0);
            break;
        case ColumnKind::Integer:
            row.insert(c.name, v.isValid() ? v.toLongLong() : 0);
            break;
        default:
            row.insert(c.name, v);
        }
    }
    return row;
}

inline void addErpRow(const QSqlDatabase &db, const QString &view, const QVariantHash &values)
{
    const TableLayout *t = tables::erpView(view);
    // When erpView finds nothing, the laboratorio layout is used if the name matches it, ignoring
    // case.
    if (!t && view.compare(tables::laboratorio().name, Qt::CaseInsensitive) == 0)
        t = &tables::laboratorio();
    // An unknown view name throws DataError and inserts nothing.
    if (!t)
        throw DataError(QStringLiteral("no ERP view ") + view);
    TableWriter(db, *t).insert(erpRow(*t, values));
}

} // namespace balvora::test
