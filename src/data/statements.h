#pragma once

#include "data/connectiontext.h"

#include <QString>
#include <QStringList>

namespace balvora {

// Every fixed statement the station runs, each in one place. The SQL Server text is the station's
// own text, line by line; the SQLite and PostgreSQL forms exist only where that text cannot run
// there (TOP, #temp tables, getdate(), "+" on texts, NOLOCK hints, [brackets], text against number)
// or would compare otherwise (the ERP's padded codes in the weighing tables, whose trailing blanks
// SQL Server ignores).
enum class Stmt {
    OperatorsByName,      // production and loss screens
    Operators,            // transfer, unproductive hours, service requests, settings
    CostCentres,          // production screen (with CTT_X_VLD)
    CostCentresLoss,
    CostCentresTransfer,
    Warehouses,
    Resources,            // production and loss screens, detail of the order
    ResourcesOfReason,    // unproductive hours, detail of the reason
    TareCaixa,
    TareTubete,
    TarePallet,
    TareDivisoria,
    TarePaleteira,
    MaintenanceCallRead,
    MaintenanceCallUpdate,
    MaintenanceCallInsert,
    WeighedTotal,
    PesagemMaxCode,
    PesagemHighestLabelOfStation,
    PesagemStatusByLabel,
    PesagemByCode,
    PesagemPending,
    PesagemByLabel,
    PesagemResent,
    PesagemPendingOfStation,   // the resend's list
    PerdasMaxCode,
    PerdasLabelOfCode,
    PerdasHighestLabelOfStation,
    PerdasStatusByLabel,
    PerdasByLabel,
    PerdasPendingOfStation,
    PerdasNewestCodeOfLabel,   // the local key of the row just written
    PerdasStatusByCode,        // marks one local row as copied
    LossMotives,
    LossDestinations,
    LossComponents,
    StopReasons,
    Areas,
    Assets,
    Services,
    Tasks,
    Laboratory,
    // The identity of a transfer, stop or service request row: the station, the moment of its
    // confirmation (whole seconds) and what tells the rows of one confirmation apart.
    TransferenciaMomentTaken,
    TransferenciaByIdentity,
    TransferenciaCopied,
    HorasImprodMomentTaken,
    HorasImprodByIdentity,
    HorasImprodCopied,
    SolicitacaoMomentTaken,
    SolicitacaoByIdentity,
    SolicitacaoCopied,
    // The resend's lists of those tables (STATUS_BD is a text there).
    TransferenciaPendingOfStation,
    HorasImprodPendingOfStation,
    SolicitacaoPendingOfStation,
};

namespace statements {

QList<Stmt> all();
QString name(Stmt id);                              // the enum's name, for messages
QStringList lines(Stmt id, Engine engine);
QString text(Stmt id, Engine engine);               // lines joined by line feeds
bool hasOwnForm(Stmt id, Engine engine);            // false: the SQL Server text runs unchanged

// The production order list, built line by line as the screen builds it when the operator leaves
// the cost-centre page. Production screen: `TOP_SELECT_APONTAMENTO`; loss screen: `TOP_SELECT_PERDAS`
// (and the product columns the loss computation needs).
enum class OrderList { Production, Loss };
QStringList orderListLines(OrderList kind, bool topSelect, Engine engine);

// The weighing summary, built anew by each search as five lines over the production table
// (pesagem_orv) or the loss table (pesagem_perdas_orv); `allCentres`: the station's three cost
// centres (:CCUSTO1 to :CCUSTO3), otherwise the one chosen (:CCUSTO). Weighings count from
// :DataIni at :HORAINI to :DataFim at :HORAFIM; each loss counts once.
enum class SummaryTable { Production, Loss };
QStringList summaryLines(SummaryTable table, bool allCentres, Engine engine);

// The engine's expression for today's date as "YYYYMMDD" (convert(varchar, getdate(),112)).
QString todayExpression(Engine engine);

} // namespace statements

} // namespace balvora
