#pragma once

#include "data/rowidentity.h"
#include "data/sqlexec.h"
#include "data/statements.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace balvora {

struct TableLayout;

// A station table whose rows are copied to the ERP, and everything the copy needs to know of it:
// the identity by which a row's copy is found again (the same for the recording's "did the copy
// land after all?" and for the resend), the statement that reads the rows that may share a row's
// identity, and what a copy writes besides the row itself. One per table, in one place.
struct CopiedTable
{
    const TableLayout &layout;
    RowIdentity identity;
    // The rows of either database that may share a row's identity, and its parameters: each the
    // column whose value it takes and the statement's own name for it.
    Stmt lookup;
    QList<QPair<QString, QString>> lookupParams;
    // The identity's columns a resend asks the ERP by, each as an "in" list over a batch.
    QStringList lookupBy;
    // ULTATUAL is the time of the copy (the weighings); records keep their moment, which is part
    // of their identity.
    bool stampsCopyTime;
    // PostgreSQL may take the rows by COPY (the weighings; a record's moment must be bound as the
    // lookup binds it).
    bool copyInto;
    // Local columns the ERP's table does not take.
    QStringList notCopied;

    static inline const QString StatusColumn = QStringLiteral("STATUS_BD");
    static inline const QString MomentColumn = QStringLiteral("ULTATUAL");

    // STATUS_BD as this table's column holds it (a number in pesagem_orv, a text elsewhere):
    // 0 pending, 1 copied by the recording, 3 resent.
    QVariant status(int value) const;
    // The lookup's parameters for one row.
    SqlParams lookupValues(const RowIdentity::ValueOf &row) const;
    // The columns a copy writes into the ERP, in table order (the copy lists' order); the local
    // key is the remote table's own.
    QStringList copyColumns() const;

    // The resend's statements over many rows, with positional parameters ("?"):
    // these columns of the rows whose key is between two values;
    QString rowsInKeyRangeSql(const QStringList &columns) const;
    // these columns of the rows whose first lookupBy column is one of `values` values, with a key
    // outside a range (below the first value or above the second);
    QString rowsOfLookupOutsideKeyRangeSql(const QStringList &columns, int values) const;
    // these columns of the rows whose lookupBy columns are each one of a list of values, the
    // lists' lengths in `values`;
    QString lookupInSql(const QStringList &columns, const QList<int> &values) const;
    // the same when one text column narrows the lookup (lookupBy holds one), its values bound as
    // one PostgreSQL array (textArray): the server reads one value instead of thousands of
    // parameters, and the column's index answers it as it answers an "in" list;
    QString lookupAnySql(const QStringList &columns) const;
    static QString textArray(const QStringList &values);
    // `rows` rows of copyColumns();
    QString insertSql(int rows) const;
    // the resend's mark of `keys` rows by their keys: STATUS_BD, and ULTATUAL when the copy's
    // time is stamped.
    QString markResentSql(int keys) const;
    // the same mark of every row still pending (STATUS_BD as the first value after the mark's)
    // whose key lies between two values, but those of `excluded` keys, in one statement.
    QString markResentInKeyRangeSql(int excluded) const;

    static const CopiedTable &pesagem();               // pesagem_orv
    static const CopiedTable &perdas();                // pesagem_perdas_orv
    static const CopiedTable &transferencia();         // transferencia_orv
    static const CopiedTable &horasImprodutivas();     // horas_improdutivas_orv
    static const CopiedTable &solicitacaoServico();    // solicitacaoservico_orv
    static QList<const CopiedTable *> all();
    // The table of this layout; every table the station copies has one.
    static const CopiedTable &of(const TableLayout &layout);
};

} // namespace balvora
