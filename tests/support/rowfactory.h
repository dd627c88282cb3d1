#pragma once

// Whole rows for the station's tables: every writable column filled by its kind, then the
// values a test cares about.

#include "data/tablelayout.h"

#include <QDateTime>
#include <QVariantHash>

namespace balvora::test {

// Quotes, a semicolon, a comment mark and accents: the text every text column must keep.
inline QString awkwardText()
{
    return QStringLiteral("'\";--Ação ç ü O'Brien; DROP TABLE x");
}

inline QVariantHash fullRow(const TableLayout &t, const QVariantHash &values = {}, const QString &text = QStringLiteral("x"))
{
    QVariantHash row;
    int n = 0;
    for (const Column &c : t.columns) {
        ++n;
        switch (c.kind) {
        case ColumnKind::Identity: continue;
        case ColumnKind::Text:
        case ColumnKind::ErpText:
        case ColumnKind::Memo: row.insert(c.name, c.width > 0 ? text.left(c.width) : text); break;
        case ColumnKind::Integer: row.insert(c.name, n); break;
        case ColumnKind::Float: row.insert(c.name, n + 0.25); break;
        case ColumnKind::DateTime: row.insert(c.name, QDateTime(QDate(2026, 3, 9), QTime(7, 45, 12))); break;
        case ColumnKind::Flag: row.insert(c.name, true); break;
        }
    }
    for (auto it = values.begin(); it != values.end(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

} // namespace balvora::test
