#pragma once

#include "production/productionrecording.h"

#include <QString>

namespace balvora {

// The production weighing the recording benchmarks confirm again and again: a box as its tare, an
// order of a billion units so that it never completes.
inline WeighingInputs benchWeighing(const QString &idMaquina, const QString &order, const QString &costCentre)
{
    WeighingInputs in;
    in.peso = 25.5;
    in.unidades = 1;
    in.unidadesEnabled = true;
    in.trb = QStringLiteral("12345");
    in.bobinaOrigem = QStringLiteral("BOB0000042");
    in.turma = QStringLiteral("B");
    in.operador = QStringLiteral("JOSÉ DA CONCEIÇÃO");
    in.order.op = order;
    in.order.orderRecno = 7001;
    in.order.c2Cc = costCentre;
    in.order.c2Filial = QStringLiteral("01");
    in.order.c2Local = QStringLiteral("03");
    in.order.c2Um = QStringLiteral("UN");
    in.order.c2Quant = 1e9;
    in.order.productRecno = 8002;
    in.order.b1Cod = QStringLiteral("PA0001");
    in.order.b1Desc = QStringLiteral("SACO RÁFIA LAMINADO 60X90 VÁLVULA");
    in.order.b1Conv = 0.125;
    in.order.b1Referen = QStringLiteral("REF-6090");
    in.resource = ResourceValues{9003, QStringLiteral("TEC001"), QStringLiteral("TEAR CIRCULAR 1")};
    in.caixa = TareListRow{QStringLiteral("CX0001"), QStringLiteral("CAIXA PAPELÃO"), TareItem{1.5, 0.25}};
    in.idMaquina = idMaquina;
    return in;
}

} // namespace balvora
