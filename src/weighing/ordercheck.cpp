/*
 * Decides whether an order still has room: it sums the order's production weighings in the local
 * table and compares that total with the order's quantity, both rounded to whole numbers. A failed
 * read or a reached quantity tells the operator and gives false.
 */
#include "weighing/ordercheck.h"

#include "data/dataerror.h"
#include "data/pesagemtable.h"
#include "data/tdm1.h"
#include "foundation/dialogs.h"
#include "weighing/weighingmessages.h"

#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcOrderCheck, "balvora.weighing.order")

namespace balvora::OrderCheck {

qint64 whole(double value)
{
    // Rounds half away from zero: 2.5 gives 3, -2.5 gives -3.
    return std::llround(value);
}

bool orderReached(double weighedTotal, double orderQuantity)
{
    // A total of 99.6 against 100 rounds to 100 and counts as reached.
    return whole(weighedTotal) >= whole(orderQuantity);
}

bool Consulta_Pesagem(TDM1 &dm, Dialogs &dialogs, const OrderValues &order)
{
    double total = 0;
    try {
        total = PesagemTable(dm.UniConnection_Local.database()).weighedTotal(order.op);
    } catch (const DataError &e) {
        // Without the total the order cannot be known to have room: nothing is recorded.
        qCWarning(lcOrderCheck) << e.message();
        dialogs.error(WeighingMessages::LocalErrorMessage);
        return false;
    }
    if (orderReached(total, order.c2Quant)) {
        dialogs.warning(WeighingMessages::OrderCompleteMessage);
        return false;
    }
    return true;
}

} // namespace balvora::OrderCheck
