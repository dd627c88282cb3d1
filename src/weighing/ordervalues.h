#pragma once

#include "weighing/tarecomputation.h"

#include <QString>

namespace balvora {

// The current row of the order list, as both weighing screens' recordings read it.
struct OrderValues
{
    QString op;               // OP: C2_NUM + C2_ITEM + C2_SEQUEN
    qint64 orderRecno = 0;    // the order's R_E_C_N_O_
    QString c2Cc;
    QString c2Filial;
    QString c2Local;
    QString c2Um;
    double c2Quant = 0;
    qint64 productRecno = 0;  // the product's R_E_C_N_O_
    QString b1Cod;
    QString b1Desc;
    double b1Grm2 = 0;
    double b1Grml = 0;
    QString b1Cor;
    double b1Conv = 0;
    QString b1Referen;
    double b1Ftcvlg = 0;
    double b1Largura = 0;
};

// The current row of the resource list.
struct ResourceValues
{
    qint64 recno = 0;         // R_E_C_N_O_ of the resource row
    QString h1Codigo;
    QString h1Descri;
};

// The current row of one tare list; all empty when the list has no rows.
struct TareListRow
{
    QString codigo;           // ZAS_CODIGO
    QString descricao;        // ZAS_DESC
    TareItem item;            // ZAS_PESO, ZAS_ADDPES
};

} // namespace balvora
