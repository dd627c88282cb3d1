#pragma once

// A summary's result as tests compare it: "code centre weight" per line, sorted.

#include "records/weighingsummary.h"

#include <QStringList>

namespace balvora::test {

inline QStringList shownRows(const QList<WeighingSummary::Row> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        out << QStringLiteral("%1 %2 %3").arg(r.codigo, r.ccusto).arg(r.peso);
    out.sort();
    return out;
}

} // namespace balvora::test
