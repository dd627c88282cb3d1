#pragma once

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace balvora::demo {

// The demo ERP: every ERP view the station reads (as tables), the laboratory view, the station's
// remote tables and the maintenance call flag, filled for branch "01" with production orders
// planned around `runDate` (so today's orders are always on offer). Throws DataError.
struct PlantSummary
{
    int costCentres = 0;
    int products = 0;
    int orders = 0;
    int openOrders = 0;
    int resources = 0;
    int tareItems = 0;
    int operators = 0;
};

void createErpSchema(const QSqlDatabase &erp);
PlantSummary fillErp(const QSqlDatabase &erp, QDate runDate);

// The station's operators (fingerprint columns empty: enrolment is done on the settings screen).
int fillOperators(const QSqlDatabase &local, const QDateTime &now);

// Marks a database as the demo's, so the tool never replaces a database it did not make.
void markAsDemo(const QSqlDatabase &db);
bool isDemo(const QSqlDatabase &db);

} // namespace balvora::demo
