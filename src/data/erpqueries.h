#pragma once

#include "data/rowreader.h"
#include "data/statements.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace balvora {

// The lists the screens read from the ERP views (remote, or the local copies off line), run with
// their parameters bound as the screens bind them.
namespace erp {

// A configured cost centre as a filter binds it: an empty one is "0", which matches no row. The
// one rule of the station's cost-centre filters (the lists below, the pending list of the settings
// screen and of the resend, the weighing summaries).
QString centreParameter(const QString &centre);

// The configured cost centres; an empty second or third one is bound as "0", which matches none.
// `which` is CostCentres (production), CostCentresLoss or Assets.
QSqlQuery costCentres(const QSqlDatabase &db, Stmt which, const QString &centro1, const QString &centro2, const QString &centro3);

QSqlQuery orderList(const QSqlDatabase &db, statements::OrderList kind, bool topSelect, const QString &filial, const QString &ccusto);

// One row of the order list, with the columns the list carries twice told apart.
struct OrderRow
{
    explicit OrderRow(RowReader row) : reader(std::move(row)) {}
    RowReader reader;
    QString op() const { return reader.text(QStringLiteral("OP")); }
    double unitsPerWeighing() const;   // the first QTD: C2_QTSACOS
    qint64 orderRecno() const;         // the first R_E_C_N_O_: the order's
    qint64 productRecno() const;       // the second R_E_C_N_O_: the product's
    // The second QTD: what pesagem_orv already holds for the order; 0 when nothing.
    double weighedQuantity() const;
};

// The machines of the current order's cost centre (production and loss screens).
QSqlQuery resources(const QSqlDatabase &db, const QString &orderCostCentre);

enum class TareKind { Caixa, Tubete, Pallet, Divisoria, Paleteira };
QSqlQuery tareItems(const QSqlDatabase &db, TareKind kind, const QString &costCentre);

// The transfer screen's destinations: cost centres beginning with 3, and the warehouses.
QSqlQuery transferCostCentres(const QSqlDatabase &db);
QSqlQuery warehouses(const QSqlDatabase &db);

// The unproductive-hours screen: the stop reasons of a branch, and the machines of a reason's
// cost centre.
QSqlQuery stopReasons(const QSqlDatabase &db, const QString &filial);
QSqlQuery resourcesOfReason(const QSqlDatabase &db, const QString &reasonCostCentre);

// The service-request screen: areas, the services of an asset's branch and the tasks of one
// service on one asset (the asset code with its blanks removed, as the ERP's tasks carry it).
QSqlQuery areas(const QSqlDatabase &db);
QSqlQuery services(const QSqlDatabase &db, const QString &assetBranch);
QSqlQuery tasks(const QSqlDatabase &db, const QString &filial, const QString &codbem, const QString &servico);

} // namespace erp

} // namespace balvora
