/*
 * Defines the five copied tables and builds the resend's SQL from them. Each accessor builds its
 * CopiedTable once, on its first call, and afterwards returns that same object, which lets of()
 * find a table by comparing layout addresses. The SQL builders only compose text with "?"
 * placeholders from the layout's name, its identity column and lookupBy. The caller binds values
 * in the order the text lists them.
 */
#include "data/copiedtable.h"

#include "data/positionalsql.h"
#include "data/recordtable.h"
#include "data/tablelayout.h"

namespace balvora {

namespace {

const QString Etiqueta = QStringLiteral("ETIQUETA_ORV");

// A transfer, stop or service request: found by its whole identity, and asked of the ERP in a
// batch by station and moment.
CopiedTable record(const RecordTable &r)
{
    // Each identity column is its own lookup parameter, named as the column.
    QList<QPair<QString, QString>> params;
    for (const QString &c : r.identityColumns())
        params.append({c, c});
    // Records are asked of the ERP by station and moment; the copy does not stamp the moment,
    // since it is part of their identity; there is no COPY and nothing stays local.
    return CopiedTable{r.layout, r.identity(), r.byIdentity, params,
                       {RecordTable::StationColumn, RecordTable::MomentColumn}, false, false, {}};
}

} // namespace

QVariant CopiedTable::status(int value) const
{
    // Takes for granted that the layout has STATUS_BD: status(3) is the integer 3 where the column
    // is numeric, and the text "3" elsewhere.
    if (layout.column(StatusColumn)->kind == ColumnKind::Integer)
        return value;
    return QString::number(value);
}

SqlParams CopiedTable::lookupValues(const RowIdentity::ValueOf &row) const
{
    SqlParams params;
    // The parameters follow lookupParams' order, each carrying the row's value of its column.
    for (const auto &[column, parameter] : lookupParams)
        params.append({parameter, row(column)});
    return params;
}

QStringList CopiedTable::copyColumns() const
{
    QStringList columns = layout.writableColumns();
    // Removal ignores case, so a column written in any case is dropped.
    for (const QString &local : notCopied)
        columns.removeIf([&local](const QString &c) { return c.compare(local, Qt::CaseInsensitive) == 0; });
    return columns;
}

QString CopiedTable::rowsInKeyRangeSql(const QStringList &columns) const
{
    // With key ID and columns A, B this gives "select A, B from T where ID between ? and ?"; the
    // low bound is bound first, then the high one.
    return QStringLiteral("select %1 from %2 where %3 between ? and ?")
        .arg(columns.join(QStringLiteral(", ")), layout.name, layout.identity()->name);
}

QString CopiedTable::rowsOfLookupOutsideKeyRangeSql(const QStringList &columns, int values) const
{
    // Only the first lookupBy column is used; bind the `values` values first, then the range's low
    // and high bounds.
    return QStringLiteral("select %1 from %2 where %3 in %4 and (%5 < ? or %5 > ?)")
        .arg(columns.join(QStringLiteral(", ")), layout.name, lookupBy.first(), placeholders(values), layout.identity()->name);
}

QString CopiedTable::lookupInSql(const QStringList &columns, const QList<int> &values) const
{
    QStringList where;
    // One "in" list for each lookupBy column, joined by "and"; the list lengths are taken by
    // position from `values`.
    for (qsizetype i = 0; i < lookupBy.size(); ++i)
        where.append(QStringLiteral("%1 in %2").arg(lookupBy[i], placeholders(values.value(i))));
    return QStringLiteral("select %1 from %2 where %3").arg(columns.join(QStringLiteral(", ")), layout.name, where.join(QStringLiteral(" and ")));
}

QString CopiedTable::lookupAnySql(const QStringList &columns) const
{
    Q_ASSERT(lookupBy.size() == 1);
    return QStringLiteral("select %1 from %2 where %3 = any(?)").arg(columns.join(QStringLiteral(", ")), layout.name, lookupBy.first());
}

QString CopiedTable::textArray(const QStringList &values)
{
    // PostgreSQL's array text: every element quoted, a quote or a backslash inside escaped.
    QString text = QStringLiteral("{");
    // {a"b, c} gives {"a\"b","c"}; an empty list gives {}.
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i)
            text += u',';
        text += u'"';
        for (QChar c : values[i]) {
            if (c == u'"' || c == u'\\')
                text += u'\\';
            text += c;
        }
        text += u'"';
    }
    return text + u'}';
}

QString CopiedTable::insertSql(int rows) const
{
    const QStringList columns = copyColumns();
    // For 2 rows of columns A,B,C this is "insert into T (A,B,C) values " followed by two
    // three-placeholder groups joined by ",".
    return QStringLiteral("insert into %1 (%2) values ").arg(layout.name, columns.join(u','))
           + QStringList(rows, placeholders(int(columns.size()))).join(u',');
}

QString CopiedTable::markResentSql(int keys) const
{
    // Bind the status first, then the moment when it is stamped, then the keys.
    return QStringLiteral("update %1 set %2 = ?%3 where %4 in %5")
        .arg(layout.name, StatusColumn, stampsCopyTime ? QStringLiteral(", %1 = ?").arg(MomentColumn) : QString(),
             layout.identity()->name, placeholders(keys));
}

QString CopiedTable::markResentInKeyRangeSql(int excluded) const
{
    const QString key = layout.identity()->name;
    // Bind order: the new status, the moment if it is stamped, the low and high keys, the pending
    // status, then the excluded keys; with no excluded keys there is no "not in" clause.
    return QStringLiteral("update %1 set %2 = ?%3 where %4 between ? and ? and %2 = ?%5")
        .arg(layout.name, StatusColumn, stampsCopyTime ? QStringLiteral(", %1 = ?").arg(MomentColumn) : QString(), key,
             excluded > 0 ? QStringLiteral(" and %1 not in %2").arg(key, placeholders(excluded)) : QString());
}

const CopiedTable &CopiedTable::pesagem()
{
    // The weighings look rows up by label under the column's own name, stamp the copy time and may
    // be copied with COPY.
    static const CopiedTable t{tables::pesagemOrv(), RowIdentity::pesagem(), Stmt::PesagemByLabel, {{Etiqueta, Etiqueta}},
                               {Etiqueta}, true, true, {}};
    return t;
}

const CopiedTable &CopiedTable::perdas()
{
    // The loss rows' ERP record numbers of the motive and the component stay local.
    static const CopiedTable t{tables::pesagemPerdasOrv(),
                               RowIdentity::perdas(),
                               Stmt::PerdasByLabel,
                               {{Etiqueta, QStringLiteral("etiqueta_orv")}},
                               {Etiqueta},
                               true,
                               true,
                               {QStringLiteral("R_E_C_N_O_SX5010"), QStringLiteral("R_E_C_N_O_SD4010")}};
    return t;
}

const CopiedTable &CopiedTable::transferencia()
{
    static const CopiedTable t = record(RecordTable::transferencia());
    return t;
}

const CopiedTable &CopiedTable::horasImprodutivas()
{
    static const CopiedTable t = record(RecordTable::horasImprodutivas());
    return t;
}

const CopiedTable &CopiedTable::solicitacaoServico()
{
    static const CopiedTable t = record(RecordTable::solicitacaoServico());
    return t;
}

QList<const CopiedTable *> CopiedTable::all()
{
    return {&pesagem(), &perdas(), &transferencia(), &horasImprodutivas(), &solicitacaoServico()};
}

const CopiedTable &CopiedTable::of(const TableLayout &layout)
{
    for (const CopiedTable *t : all()) {
        // Matched by address, not by name: the layout passed must be the very object the table was
        // built from.
        if (&t->layout == &layout)
            return *t;
    }
    Q_UNREACHABLE();
}

} // namespace balvora
