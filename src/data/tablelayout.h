#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace balvora {

// How a column's values are written and read. The SQL types per engine follow from the kind
// (see schemasql.h), so a column is declared once for every engine.
enum class ColumnKind {
    Identity,   // integer key assigned by the database in increasing order; never written
    Text,       // text of at most `width` characters (0: no fixed width)
    ErpText,    // ERP text: fixed width, space-padded, compared ignoring trailing blanks
    Memo,       // long text
    Integer,
    Float,
    DateTime,
    Flag,       // truth value stored as 0/1
};

struct Column
{
    QString name;
    ColumnKind kind;
    int width = 0;
    // ERP views: kept in the local copy when the view has it, but no statement of the station
    // reads it, so a view without it is still copied.
    bool optional = false;
};

struct Index
{
    QString name;
    QStringList columns;            // columns or expressions
    QStringList sqlServerColumns = {};   // SQL Server indexes no expression: what it takes instead; empty: `columns`
};

struct TableLayout
{
    QString name;        // as the station's statements spell it
    QList<Column> columns;
    QList<Index> indexes;

    const Column *column(const QString &name) const;   // case-insensitive; nullptr if absent
    const Column *identity() const;                    // nullptr when the table has no key of its own
    QStringList writableColumns() const;               // every column except the identity, in order
    QStringList requiredColumns() const;               // every column not marked optional, in order
};

// The station's own tables and the ERP views it reads, one declaration each.
namespace tables {

// Written by the station (local database, and the same tables on the remote database).
const TableLayout &pesagemOrv();
const TableLayout &pesagemPerdasOrv();
const TableLayout &transferenciaOrv();
const TableLayout &horasImprodutivasOrv();
const TableLayout &solicitacaoServicoOrv();
const TableLayout &chamadoManutencao();   // remote only

// Operators, local only; the view vw_usuario_integracaobalanca lies over it.
const TableLayout &usuario();
QString operatorViewName();

// ERP views read by the screens; the local database holds tables of the same names and columns
// (the local copies used off line).
const QList<const TableLayout *> &erpViews();
const TableLayout *erpView(const QString &name);   // case-insensitive; nullptr if unknown

// The laboratory database's view of released weighings (read by the laboratory label only).
const TableLayout &laboratorio();

// The station's own tables in creation order (without operators and ERP copies).
QList<const TableLayout *> stationTables();

// The length of a label as the station's highest label is ordered by: a sequence beyond seven
// digits is written in full, so the longest label of a station is its highest. The statement that
// reads the highest label and the index that answers it share this expression.
QString labelLengthExpression();

} // namespace tables

} // namespace balvora
