#pragma once

#include "weighing/ordervalues.h"

namespace balvora {

class Dialogs;
class TDM1;

// Whether an order still has room, asked by both weighing screens before they book against it.
namespace OrderCheck {

// True while the weighed total of the order (production weighings in the local table) is below
// its quantity; tells the operator when not, or when the total cannot be read.
bool Consulta_Pesagem(TDM1 &dm, Dialogs &dialogs, const OrderValues &order);

// A quantity as the gauge and the completion check see it: a whole number, half away from zero.
qint64 whole(double value);

// The weighed total has reached the order's quantity, both rounded to whole numbers.
bool orderReached(double weighedTotal, double orderQuantity);

} // namespace OrderCheck

} // namespace balvora
