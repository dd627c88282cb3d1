#pragma once

#include <QString>
#include <QStringList>

namespace balvora {

// What the loss label prints: the texts GerarEtiqueta receives, as the recording (and the reprint,
// from a stored row) formats them.
struct LossLabelData
{
    QString prodOrigem;   // the order's product description
    QString codOrigem;    // the order's product code
    QString qtdOrigem;    // the net weight, "0.00"
    QString localOrigem;  // the first row's warehouse
    QString prodDest;     // the destination's description
    QString codDest;
    QString qtdDest;      // the net weight, "0.00"
    QString localDest;    // the destination's branch
    QString lote;         // the label number
    QString nome;         // the operator
    QString maquina;      // the resource's code
    QString turma;        // the crew chosen on the weighing page
    QString turno;
    QString data;         // "DD/MM/YY"
    QString hora;         // "HH:MM"
    int copies = 0;       // IMPRESSAO / Qtd_Etiquetas_Perdas; 0: no copy count
};

// The loss label: origin (the order's product) and destination (the product the scrap goes to),
// without bar code. Positions and fonts presume the plant's label size and the printer's resident
// fonts.
class LossLabel
{
public:
    // GerarEtiqueta: the label's lines, one ZPL command per line.
    static QStringList GerarEtiqueta(const LossLabelData &data);
};

} // namespace balvora
