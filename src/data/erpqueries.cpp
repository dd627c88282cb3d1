/*
 * Wraps each ERP list the screens read in one call that picks its statement and binds its named
 * parameters, returning the executed query for the caller to step through. OrderRow reads one
 * order-list row whose QTD and R_E_C_N_O_ columns occur twice, and tells them apart by occurrence.
 */
#include "data/erpqueries.h"

#include "data/dbdescription.h"
#include "data/sqlexec.h"

namespace balvora::erp {

namespace {
// The order view's name, used to label the first R_E_C_N_O_ column.
const QString OrderTable = QStringLiteral("VW_SC2010_ORDEMPRODUCAO_ORV");
} // namespace

QString centreParameter(const QString &centre)
{
    // Only blank or whitespace input becomes "0"; any other value is returned untrimmed, so " 12"
    // stays " 12".
    return centre.trimmed().isEmpty() ? QStringLiteral("0") : centre;
}

QSqlQuery costCentres(const QSqlDatabase &db, Stmt which, const QString &centro1, const QString &centro2, const QString &centro3)
{
    // The first centre is bound as given, even when empty; only the second and third go through
    // centreParameter.
    return runStatement(db, which,
                        {{QStringLiteral("CCUSTO1"), centro1}, {QStringLiteral("CCUSTO2"), centreParameter(centro2)},
                         {QStringLiteral("CCUSTO3"), centreParameter(centro3)}});
}

QSqlQuery orderList(const QSqlDatabase &db, statements::OrderList kind, bool topSelect, const QString &filial, const QString &ccusto)
{
    // The statement lines are chosen by list kind, topSelect and the connection's engine, then
    // joined with newlines into one text.
    const QString sql = statements::orderListLines(kind, topSelect, engineOf(db)).join(u'\n');
    // The English description gains the newest-order note only when topSelect is set; SqlPurpose
    // also carries a Portuguese name for the list.
    const QString what = QStringLiteral("the production order list%1").arg(topSelect ? QStringLiteral(" (newest order per product)") : QString());
    return runSql(db, sql, SqlPurpose(what, QStringLiteral("a lista de ordens de produção")), {{QStringLiteral("FILIAL"), filial}, {QStringLiteral("CCUSTO"), ccusto}});
}

double OrderRow::unitsPerWeighing() const
{
    return reader.numberAt(reader.indexOf(QStringLiteral("QTD"), 0), QStringLiteral("C2_QTSACOS"));
}

qint64 OrderRow::orderRecno() const
{
    return reader.integerAt(reader.indexOf(QStringLiteral("R_E_C_N_O_"), 0), OrderTable + QStringLiteral(".R_E_C_N_O_"));
}

qint64 OrderRow::productRecno() const
{
    return reader.integerAt(reader.indexOf(QStringLiteral("R_E_C_N_O_"), 1), QStringLiteral("VW_SB1010_PRODUTOS_ORV.R_E_C_N_O_"));
}

double OrderRow::weighedQuantity() const
{
    // Occurrence 1 is the second QTD column. A NULL there, the order having no weighing yet, reads
    // as 0 rather than going through numberAt.
    const int i = reader.indexOf(QStringLiteral("QTD"), 1);
    if (i >= 0 && reader.record().value(i).isNull())
        return 0.0;   // no weighing for the order yet (LEFT JOIN)
    return reader.numberAt(i, QStringLiteral("pesagem_orv.QTDPROD"));
}

QSqlQuery resources(const QSqlDatabase &db, const QString &orderCostCentre)
{
    return runStatement(db, Stmt::Resources, {{QStringLiteral("C2_CC"), orderCostCentre}});
}

QSqlQuery tareItems(const QSqlDatabase &db, TareKind kind, const QString &costCentre)
{
    // Initialised so the variable holds a defined statement even for a kind the switch does not
    // list.
    Stmt id = Stmt::TareCaixa;
    switch (kind) {
    case TareKind::Caixa: id = Stmt::TareCaixa; break;
    case TareKind::Tubete: id = Stmt::TareTubete; break;
    case TareKind::Pallet: id = Stmt::TarePallet; break;
    case TareKind::Divisoria: id = Stmt::TareDivisoria; break;
    case TareKind::Paleteira: id = Stmt::TarePaleteira; break;
    }
    return runStatement(db, id, {{QStringLiteral("CTT_CUSTO"), costCentre}});
}

QSqlQuery transferCostCentres(const QSqlDatabase &db)
{
    return runStatement(db, Stmt::CostCentresTransfer);
}

QSqlQuery warehouses(const QSqlDatabase &db)
{
    return runStatement(db, Stmt::Warehouses);
}

QSqlQuery stopReasons(const QSqlDatabase &db, const QString &filial)
{
    return runStatement(db, Stmt::StopReasons, {{QStringLiteral("FILIAL"), filial}});
}

QSqlQuery resourcesOfReason(const QSqlDatabase &db, const QString &reasonCostCentre)
{
    return runStatement(db, Stmt::ResourcesOfReason, {{QStringLiteral("ZAG_CCUSTO"), reasonCostCentre}});
}

QSqlQuery areas(const QSqlDatabase &db)
{
    return runStatement(db, Stmt::Areas);
}

QSqlQuery services(const QSqlDatabase &db, const QString &assetBranch)
{
    return runStatement(db, Stmt::Services, {{QStringLiteral("T9_FILIAL"), assetBranch}});
}

QSqlQuery tasks(const QSqlDatabase &db, const QString &filial, const QString &codbem, const QString &servico)
{
    return runStatement(db, Stmt::Tasks,
                        {{QStringLiteral("FILIAL"), filial}, {QStringLiteral("CODBEM"), codbem}, {QStringLiteral("SERVICO"), servico}});
}

} // namespace balvora::erp
