#pragma once

// Comparing a row the station stored with the row a test expects, column by column.

#include "data/rowreader.h"
#include "data/tablelayout.h"

#include <QTest>
#include <QVariantHash>

namespace balvora::test {

// Every writable column of `layout` must be expected and hold the expected value as its kind
// reads it; false once a column differs, and the failure names the column.
[[nodiscard]] inline bool compareRow(const TableLayout &layout, const RowReader &row, const QVariantHash &expected)
{
    [&] {
        QCOMPARE(expected.size(), layout.writableColumns().size());
        for (const Column &col : layout.columns) {
            if (col.kind == ColumnKind::Identity)
                continue;
            QVERIFY2(expected.contains(col.name), qPrintable(col.name));
            const QVariant want = expected.value(col.name);
            switch (col.kind) {
            case ColumnKind::Integer:
                QVERIFY2(row.integer(col.name) == want.toLongLong(), qPrintable(col.name));
                break;
            case ColumnKind::Float:
                QVERIFY2(qAbs(row.number(col.name) - want.toDouble()) < 1e-9,
                         qPrintable(QStringLiteral("%1: %2 != %3").arg(col.name).arg(row.number(col.name)).arg(want.toDouble())));
                break;
            case ColumnKind::DateTime:
                QVERIFY2(row.dateTime(col.name) == want.toDateTime(),
                         qPrintable(col.name + ": " + row.dateTime(col.name).toString(Qt::ISODateWithMs)));
                break;
            default:
                QVERIFY2(row.text(col.name) == want.toString(),
                         qPrintable(QStringLiteral("%1: '%2' != '%3'").arg(col.name, row.text(col.name), want.toString())));
            }
        }
    }();
    return !QTest::currentTestFailed();
}

} // namespace balvora::test
