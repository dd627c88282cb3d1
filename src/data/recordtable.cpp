/*
 * Defines the three RecordTable instances, each built once on first call as a function-local
 * static and returned by reference. Each one pairs a table layout with the column that tells the
 * rows of one confirmation apart, and with the statements that count a station's moments, fetch
 * the rows of one identity and mark one identity as copied.
 */
#include "data/recordtable.h"

#include "data/tablelayout.h"

namespace balvora {

const RecordTable &RecordTable::transferencia()
{
    static const RecordTable t{tables::transferenciaOrv(), QStringLiteral("ETIQUETA"), Stmt::TransferenciaMomentTaken,
                               Stmt::TransferenciaByIdentity, Stmt::TransferenciaCopied};
    return t;
}

const RecordTable &RecordTable::horasImprodutivas()
{
    static const RecordTable t{tables::horasImprodutivasOrv(), QStringLiteral("COD_RECURSO"), Stmt::HorasImprodMomentTaken,
                               Stmt::HorasImprodByIdentity, Stmt::HorasImprodCopied};
    return t;
}

const RecordTable &RecordTable::solicitacaoServico()
{
    static const RecordTable t{tables::solicitacaoServicoOrv(), QStringLiteral("CODTAREFA"), Stmt::SolicitacaoMomentTaken,
                               Stmt::SolicitacaoByIdentity, Stmt::SolicitacaoCopied};
    return t;
}

} // namespace balvora
