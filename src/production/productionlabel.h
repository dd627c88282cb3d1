#pragma once

#include "weighing/tarecomputation.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace balvora {

// What a production label shows of one weighing: the values the recording stores (and the
// reprint reads back from a stored row), as values.
struct ProductionLabelData
{
    QDateTime momento;        // DTAPONT / HORAINI: the weighing's date and time
    QString b1Cod;            // PRODUTO
    QString b1Desc;           // DESCPROD
    QString b1Referen;        // REFERENCIA
    QString op;               // ORDEM_PROD
    QString h1Codigo;         // FERRAM
    QString c2Local;          // LOCAL
    QString etiquetaOrv;      // ETIQUETA_ORV
    QString c2Um;             // UN_MEDIDA
    double qtdProd = 0;       // QTDPROD
    double pesoBruto = 0;     // PESOBRUTO: the weight field
    double pesoLiq = 0;       // PESOLIQ
    double divergencia = 0;   // DIVERGENCIA
    QString status = QStringLiteral("C"); // STATUS
    int tipoTara = 0;         // TIPO_TARA
    TareItemRecord caixa;     // TARA_/QTD_CAIXA ...
    TareItemRecord tubete;
    TareItemRecord pallet;
    TareItemRecord divisoria;
    TareItemRecord paleteira;
    int copies = 0;           // IMPRESSAO / Qtd_Etiquetas
    // The weighing prints the year in two digits; a label printed again from a stored row in four.
    QString dateFormat = QStringLiteral("dd/MM/yy");
    // The laboratory's release prints its view's unit as it stands; the station's own rows "ML"
    // for "M2".
    bool unitAsStored = false;

    // Takes the computed values of a weighing; the texts and the time are the caller's.
    void setComputed(const TareResult &result);
};

// The three production labels, built with the ZPL label builder: the production label of a station
// without tare, the tare label of a station with a tare scheme, and the laboratory label of a
// weighing held for inspection (verdict "L"). Positions and fonts presume the plant's label size
// and the printer's resident fonts.
class ProductionLabel
{
public:
    enum class Layout { Producao, Tara, Laboratorio };

    // Verdict "L": laboratory; otherwise production without tare, tare label with one.
    static Layout layoutFor(const ProductionLabelData &data);

    // The lines of the label the weighing gets, one ZPL command per line.
    static QStringList build(const ProductionLabelData &data);

    static QStringList producao(const ProductionLabelData &data);
    static QStringList tara(const ProductionLabelData &data);
    static QStringList laboratorio(const ProductionLabelData &data);
};

} // namespace balvora
