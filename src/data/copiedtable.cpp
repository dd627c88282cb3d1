#include "data/copiedtable.h"

#include "data/recordtable.h"
#include "data/tablelayout.h"

namespace balvora {

namespace {

const QString Etiqueta = QStringLiteral("ETIQUETA_ORV");

// A transfer, stop or service request: found by its whole identity, and asked of the ERP in a
// batch by station and moment.
CopiedTable record(const RecordTable &r)
{
    QList<QPair<QString, QString>> params;
    for (const QString &c : r.identityColumns())
        params.append({c, c});
    return CopiedTable{r.layout, r.identity(), r.byIdentity, params,
                       {RecordTable::StationColumn, RecordTable::MomentColumn}, false, false, {}};
}

} // namespace

QVariant CopiedTable::status(int value) const
{
    if (layout.column(StatusColumn)->kind == ColumnKind::Integer)
        return value;
    return QString::number(value);
}

SqlParams CopiedTable::lookupValues(const RowIdentity::ValueOf &row) const
{
    SqlParams params;
    for (const auto &[column, parameter] : lookupParams)
        params.append({parameter, row(column)});
    return params;
}

const CopiedTable &CopiedTable::pesagem()
{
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
        if (&t->layout == &layout)
            return *t;
    }
    Q_UNREACHABLE();
}

} // namespace balvora
