/*
 * Turns one weighing's values into ZPL command lines for one of three label layouts. textsOf
 * formats every value once into LabelTexts, and build picks a layout with layoutFor. Each layout
 * starts with shared (the label start, a side box and a header text), places its texts, boxes and
 * barcodes at fixed positions, and ends with Finaliza_Etiqueta and a copy count. The tare layout
 * also calls tareLines, which decide from the tare scheme and from which formatted item weights
 * are non-zero which tare lines appear. setComputed copies a TareResult into the data before a
 * build.
 */
#include "production/productionlabel.h"

#include "devices/zpllabel.h"
#include "foundation/brazilianformat.h"

#include <algorithm>

namespace balvora {

namespace {

// This single orientation value is passed to every text and barcode.
const QString Orientation = QStringLiteral("R");

// The texts every layout draws from, formatted as the labels print them.
struct LabelTexts
{
    QString date;
    QString time;
    QString product;
    QString reference;
    QString unit;
    QString quantity;
    QString gross;
    QString net;
    QString deviation;
    QString box;
    QString pallet;
    QString palletJack;
    QString tube;
    QString divider;
    QString tubeCount;
    QString dividerCount;
};

QString twoDecimals(double value)
{
    return formatFloat(QStringLiteral("0.00"), value);
}

LabelTexts textsOf(const ProductionLabelData &d)
{
    LabelTexts t;
    // The date format comes from the data: a two-digit year for a fresh weighing, four digits for
    // a reprint.
    t.date = d.momento.toString(d.dateFormat);
    t.time = d.momento.toString(QStringLiteral("HH:mm"));
    // The product text is the code followed by the first 40 characters of the description; the
    // reference is cut to 30 characters.
    t.product = d.b1Cod + QStringLiteral(" - ") + d.b1Desc.left(40);
    t.reference = d.b1Referen.left(30);
    // When unitAsStored is set, the stored unit is printed as it is; otherwise it passes through
    // TareComputation::labelUnit first.
    t.unit = d.unitAsStored ? d.c2Um : TareComputation::labelUnit(d.c2Um);
    t.quantity = twoDecimals(d.qtdProd);
    t.gross = twoDecimals(d.pesoBruto);
    t.net = twoDecimals(d.pesoLiq);
    t.deviation = twoDecimals(TareComputation::deviationPercent(d.divergencia));
    t.box = twoDecimals(d.caixa.peso);
    t.pallet = twoDecimals(d.pallet.peso);
    t.palletJack = twoDecimals(d.paleteira.peso);
    // Tube and divider print their total weight, which is the per-item weight times the quantity;
    // for example, 0,25 × 4 prints "1,00".
    t.tube = twoDecimals(d.tubete.peso * d.tubete.quantidade);
    t.divider = twoDecimals(d.divisoria.peso * d.divisoria.quantidade);
    t.tubeCount = formatGeneral(d.tubete.quantidade);
    t.dividerCount = formatGeneral(d.divisoria.quantidade);
    return t;
}

// An item weight is printed only when its "0.00" text is not zero (0,00 is absent, 1,25 present).
bool present(const QString &formatted)
{
    // Only digits 1 to 9 count, so the sign and the separator are ignored. A weight below 0,005
    // formats as 0,00 and counts as absent, while -0,50 counts as present.
    return std::any_of(formatted.cbegin(), formatted.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
}

void text(ZplLabel &zpl, int x, int y, const QString &value, const QString &font, int size)
{
    // The size is used for both font dimensions.
    zpl.Texto_ZPL(x, y, value, size, size, font, Orientation, false);
}

void box(ZplLabel &zpl, int x, int y, int width, int height)
{
    zpl.Caixa_ZPL(x, y, width, QStringLiteral("B"), 8, 0, height);
}

void barcode(ZplLabel &zpl, int x, int y, const QString &data)
{
    zpl.Barras_ZPL(x, y, 100, Orientation, false, QStringLiteral("N"), data, QStringLiteral("C"), 4, 3);
}

void shared(ZplLabel &zpl)
{
    zpl.Inicia_Etiqueta();
    // Every layout starts with this box and header, the laboratory label included.
    box(zpl, 530, 21, 50, 1120);
    text(zpl, 540, 50, QStringLiteral("NERB"), QStringLiteral("R"), 15);
}

void tareLine(ZplLabel &zpl, int x, const QString &value)
{
    text(zpl, x, 50, value, QStringLiteral("R"), 15);
}

void tareLines(ZplLabel &zpl, const ProductionLabelData &d, const LabelTexts &t)
{
    const QString tubeLine = QStringLiteral("TUBETE: ") + t.tube + QStringLiteral(" (kg) / ") + t.tubeCount
        + QStringLiteral(" und");
    const QString dividerLine = QStringLiteral("DIVISORIA: ") + t.divider + QStringLiteral(" (kg) / ")
        + t.dividerCount + QStringLiteral(" und");
    const QString boxLine = QStringLiteral("CAIXA (KG): ") + t.box;
    const QString palletLine = QStringLiteral("PALETT (KG): ") + t.pallet;
    const QString palletJackLine = QStringLiteral("PALETEIRA (KG): ") + t.palletJack;

    // A tipoTara value outside the enum matches no case, so no tare line is printed.
    switch (TareScheme(d.tipoTara)) {
    case TareScheme::Extrusao:
        // The box is checked before the pallet. With a box the label shows the box and tube lines;
        // otherwise, with a pallet, it shows the pallet, tube and divider lines; with neither, it
        // shows no tare line.
        if (present(t.box)) {
            tareLine(zpl, 270, boxLine);
            tareLine(zpl, 210, tubeLine);
        } else if (present(t.pallet)) {
            tareLine(zpl, 270, palletLine);
            tareLine(zpl, 230, tubeLine);
            tareLine(zpl, 190, dividerLine);
        }
        break;
    // The tube line is printed even when the tube weight is zero.
    case TareScheme::TecelagemImpressaoLaminacao:
        tareLine(zpl, 230, tubeLine);
        break;
    // The pallet is checked before the pallet jack, and both use the same row, so at most one line
    // is printed.
    case TareScheme::Corte:
        if (present(t.pallet))
            tareLine(zpl, 270, palletLine);
        else if (present(t.palletJack))
            tareLine(zpl, 270, palletJackLine);
        break;
    // Each present item is printed on its own fixed row, giving up to four lines. The divider is
    // never printed in this scheme.
    case TareScheme::Outro:
        if (present(t.box))
            tareLine(zpl, 280, boxLine);
        if (present(t.pallet))
            tareLine(zpl, 250, palletLine);
        if (present(t.tube))
            tareLine(zpl, 220, tubeLine);
        if (present(t.palletJack))
            tareLine(zpl, 190, palletJackLine);
        break;
    case TareScheme::SemTara:
        break;
    }
}

} // namespace

// Copies only the computed values. Texts, date, copies and the format flags stay as the caller set
// them.
void ProductionLabelData::setComputed(const TareResult &result)
{
    qtdProd = result.qtdProd;
    pesoBruto = result.pesoBruto;
    pesoLiq = result.pesoLiq;
    divergencia = result.divergencia;
    status = result.status;
    tipoTara = result.tipoTara;
    caixa = result.caixa;
    tubete = result.tubete;
    pallet = result.pallet;
    divisoria = result.divisoria;
    paleteira = result.paleteira;
}

ProductionLabel::Layout ProductionLabel::layoutFor(const ProductionLabelData &data)
{
    // Status "L" is checked before the tare type, so a held weighing gets the laboratory label
    // even under a tare scheme.
    if (data.status == QLatin1String("L"))
        return Layout::Laboratorio;
    // SemTara gives the production layout; every other tipoTara value, including unknown ones,
    // gives the tare layout.
    return data.tipoTara == int(TareScheme::SemTara) ? Layout::Producao : Layout::Tara;
}

QStringList ProductionLabel::build(const ProductionLabelData &data)
{
    switch (layoutFor(data)) {
    case Layout::Producao:
        return producao(data);
    case Layout::Tara:
        return tara(data);
    case Layout::Laboratorio:
        return laboratorio(data);
    }
    // This is reached only by a layout value outside the enum, and returns no lines.
    return {};
}

QStringList ProductionLabel::producao(const ProductionLabelData &d)
{
    const LabelTexts t = textsOf(d);
    const QString T = QStringLiteral("T");
    const QString U = QStringLiteral("U");
    const QString R = QStringLiteral("R");
    ZplLabel zpl;
    shared(zpl);
    box(zpl, 220, 21, 260, 550);
    box(zpl, 220, 590, 260, 550);
    text(zpl, 480, 50, t.product, T, 20);
    // The production layout prints the gross weight, while the tare layout prints the net weight.
    text(zpl, 416, 50, QStringLiteral("PESO (KG): ") + t.gross, U, 25);
    text(zpl, 416, 610, QStringLiteral("ETIQUETA: ") + d.etiquetaOrv, U, 25);
    text(zpl, 364, 50, QStringLiteral("QTD PROD: ") + t.quantity, U, 25);
    text(zpl, 364, 610, QStringLiteral("MAQUINA: ") + d.h1Codigo, U, 25);
    text(zpl, 312, 50, QStringLiteral("UM: ") + t.unit, U, 25);
    text(zpl, 312, 610, QStringLiteral("DATA/HORA: ") + t.date + u' ' + t.time, T, 20);
    text(zpl, 260, 610, QStringLiteral("OP: ") + d.op, T, 20);
    text(zpl, 270, 50, QStringLiteral("REF: ") + t.reference, R, 15);
    text(zpl, 230, 50, QStringLiteral("LOCAL: ") + d.c2Local, R, 15);
    // The label number is printed twice, each barcode followed by the same number as text.
    barcode(zpl, 100, 100, d.etiquetaOrv);
    text(zpl, 60, 250, d.etiquetaOrv, R, 15);
    barcode(zpl, 100, 700, d.etiquetaOrv);
    text(zpl, 60, 850, d.etiquetaOrv, R, 15);
    return zpl.Finaliza_Etiqueta(d.copies);
}

QStringList ProductionLabel::tara(const ProductionLabelData &d)
{
    const LabelTexts t = textsOf(d);
    const QString T = QStringLiteral("T");
    const QString U = QStringLiteral("U");
    const QString R = QStringLiteral("R");
    ZplLabel zpl;
    shared(zpl);
    // The boxes start at 180 and are 300 high instead of 220 and 260, making room for the tare
    // lines; the barcodes move down to match.
    box(zpl, 180, 21, 300, 550);
    box(zpl, 180, 590, 300, 550);
    text(zpl, 480, 50, t.product, T, 25);
    text(zpl, 416, 50, QStringLiteral("PESO (KG): ") + t.net, U, 25);
    text(zpl, 416, 610, QStringLiteral("ETIQUETA: ") + d.etiquetaOrv, U, 25);
    text(zpl, 364, 50, QStringLiteral("QTD PROD: ") + t.quantity, U, 25);
    text(zpl, 364, 610, QStringLiteral("MAQUINA: ") + d.h1Codigo, U, 25);
    text(zpl, 312, 50, QStringLiteral("UM: ") + t.unit, U, 25);
    text(zpl, 312, 300, QStringLiteral("LOCAL: ") + d.c2Local, U, 25);
    text(zpl, 312, 610, QStringLiteral("DATA/HORA: ") + t.date + u' ' + t.time, T, 20);
    text(zpl, 260, 610, QStringLiteral("OP: ") + d.op, T, 20);
    text(zpl, 210, 610, QStringLiteral("REF: ") + t.reference, R, 15);
    // The tare lines fall between rows 190 and 280, inside the taller boxes.
    tareLines(zpl, d, t);
    barcode(zpl, 70, 100, d.etiquetaOrv);
    text(zpl, 30, 250, d.etiquetaOrv, R, 15);
    barcode(zpl, 70, 700, d.etiquetaOrv);
    text(zpl, 30, 850, d.etiquetaOrv, R, 15);
    return zpl.Finaliza_Etiqueta(d.copies);
}

QStringList ProductionLabel::laboratorio(const ProductionLabelData &d)
{
    const LabelTexts t = textsOf(d);
    const QString T = QStringLiteral("T");
    ZplLabel zpl;
    shared(zpl);
    // Unlike the other two layouts, this one has no content boxes and no barcode.
    text(zpl, 460, 50, t.product, T, 30);
    text(zpl, 350, 200, QStringLiteral("EM ANALISE LABORATORIO"), QStringLiteral("V"), 70);
    text(zpl, 250, 50, QStringLiteral("OP: ") + d.op, T, 25);
    text(zpl, 180, 50, QStringLiteral("PESO LIQUIDO (KG): ") + t.net, T, 25);
    text(zpl, 110, 50, QStringLiteral("PESO BRUTO (KG): ") + t.gross, T, 25);
    text(zpl, 110, 610, QStringLiteral("UM: ") + t.unit, T, 25);
    text(zpl, 180, 610, QStringLiteral("DIVERGENCIA(%): ") + t.deviation, T, 25);
    text(zpl, 250, 610, QStringLiteral("UNIDADES: ") + t.quantity, T, 25);
    text(zpl, 40, 50, QStringLiteral("ETIQUETA: ") + d.etiquetaOrv, T, 25);
    text(zpl, 40, 610, QStringLiteral("DATA/HORA: ") + t.date + u' ' + t.time, T, 25);
    // Held for inspection: one copy, whatever the station prints of its other labels.
    return zpl.Finaliza_Etiqueta(1);
}

} // namespace balvora
