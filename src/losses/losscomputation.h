#pragma once

#include "weighing/tarecomputation.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace balvora {

// Positions of the loss screen's component list: position 0 is the first column after the check
// box. Every value is held as text, as the list shows and keeps it.
namespace ComponentColumn {
enum : int {
    Codigo,
    Descricao,
    Referencia,
    Quant,
    QuantOri,
    Altura,
    Largura,
    Um,
    Corte,
    Local,
    DataComponente,
    ProdutoComponente,
    Grm2,
    Grml,
    B1Conv,
    QtdeOri,
    AltValv,
    LarValv,
    PesoLin,
    LocPad,
    Conversao,         // the weight basis
    Proporcao,         // share in percent
    PesoProporcional,  // share of the net weight, kg
    QuantFinal,        // the share in the component's unit
    Count
};
} // namespace ComponentColumn

// One row of the component statement (VW_SD4010_COMPONENTES_ORV with the component's product).
struct ComponentValues
{
    QString d4Cod;
    QString b1Desc;
    QString b1Referen;
    double d4Quant = 0;
    double d4Qtdeori = 0;
    double b1Altura = 0;
    double b1Largura = 0;
    QString b1Um;
    double b1Corte = 0;
    QString d4Local;
    QString d4Data;
    QString d4Produto;
    double b1Grm2 = 0;
    double b1Grml = 0;
    double b1Conv = 0;
    double b1Altvalv = 0;
    double b1Larvalv = 0;
    double b1Pesolin = 0;
    QString b1Locpad;
};

// The order's own product, for the single row of a loss booked against it ("Apontado").
struct BookedProductValues
{
    QString c2Produto;
    QString b1Desc;
    QString b1Referen;
    double b1Altura = 0;
    double b1Largura = 0;
    QString b1Um;
    double b1Corte = 0;
    QString c2Local;
    QString b1Cod;
    double b1Grm2 = 0;
    double b1Grml = 0;
    double b1Conv = 0;
    double b1Altvalv = 0;
    double b1Larvalv = 0;
    double b1Pesolin = 0;
    QString b1Locpad;
};

struct ComponentRow
{
    QStringList values = QStringList(ComponentColumn::Count, QString());
    bool ticked = false;

    const QString &at(int position) const { return values.at(position); }
    // A number the list holds: every "." removed, then read with the decimal comma; nullopt when
    // empty or not a number.
    std::optional<double> number(int position) const;
};

// What filling the component list gave: its rows and the messages shown on the way, in order.
struct ComponentListFill
{
    QList<ComponentRow> rows;
    QStringList messages;
};

// The loss's tare items as the loss screen offers them: box, pallet or pallet jack, never tubes or
// dividers, and no quantity fields.
struct LossTareInputs
{
    double peso = 0;             // the weight field
    int tara = 0;                // MAQUINA / TARA
    bool tareDisabled = true;    // DESATIVA_TARA / DESATIVA_TARA_APONT_PERDAS
    OutroItems outro;            // MAQUINA_TARA_OUTRO / CAIXA, PALLET, PALETEIRA (TUBETE unused)
    double desvioPadrao = 0;
    TareItem caixa;
    TareItem pallet;
    TareItem paleteira;
    ExtrusaoChoice extrusaoChoice = ExtrusaoChoice::None;
    CorteChoice corteChoice = CorteChoice::None;
};

// The sharing of one loss weighing among the components of its order: the component list's
// values, each component's weight basis by its unit, the shares and the quantities in each
// component's unit, and the loss's tare, gross and net weight. Values computed here are kept in
// the list formatted "#,##0.000000" and read back from there.
class LossComputation
{
public:
    static inline const QString QuantityZeroMessage =
        QStringLiteral("O campo de Quantidade de Origem está zerado.\r\nFavor verificar");

    // "#,##0.000000": six decimals, a point between thousands, the decimal comma.
    static QString formatted(double value);
    // The station's text of a value taken from a statement.
    static QString statementText(double value);

    // The weight of one bag in kg: its two faces less the valve opening.
    static double bagWeight(double largura, double corte, double grm2, double grml, double larvalv, double altvalv);

    // "O campo <name> está zerado.\r\nFavor verificar".
    static QString zeroFieldMessage(const QString &field);

    // What zeroFieldMessage names when a bag's valve is as large as its two faces.
    static inline const QString BagWeightField = QStringLiteral("Peso do Saco");

    // The first value the row's unit converts by that is not above 0: "UN" B1_ALTURA, B1_LARGURA;
    // "SC" B1_LARGURA, B1_CORTE, B1_GRM2 (with B1_GRML), then the bag weight (BagWeightField);
    // "M2" B1_CONV. Empty when every one is above 0, and for any other unit. Such a row would be
    // booked with a quantity of 0 or a negative share.
    static QString zeroDimension(const ComponentRow &row);

    // Verifica_Campos: the first of B1_CONV, B1_LARGURA, B1_CORTE, B1_GRM2, B1_ALTURA not above 0;
    // empty when all are.
    static QString Verifica_Campos(const ComponentValues &c);

    // Adiciona_Itens: the list in the reverse of the statement's order, with each weight basis.
    // An "M2" component with a product factor not above 0, or a component with a dimension its
    // unit converts by not above 0 (zeroDimension), stops the list there with a message.
    static ComponentListFill Adiciona_Itens(const QList<ComponentValues> &components, double unidades);

    // Adiciona_Itens_Apontado: the single row of a loss booked against the order's own product.
    static ComponentRow Adiciona_Itens_Apontado(const BookedProductValues &order, double peso);

    // Calcula_Tara: gross, tare and net of the loss and the tare items recorded.
    static TareResult Calcula_Tara(const LossTareInputs &in);

    // Calcula_Perda: shares `pesoLiquido` among the ticked rows. False, leaving the rows as they
    // were, when a ticked row has no weight basis, the bases add up to 0, a ticked row has a
    // dimension not above 0 (zeroDimension), or a ticked row's unit has no conversion (its share
    // would be recorded without a quantity).
    static bool Calcula_Perda(QList<ComponentRow> &rows, double pesoLiquido, QString *why = nullptr);

    // Calcula_Perda_Apontado: the whole loss on the first row; false as Calcula_Perda.
    static bool Calcula_Perda_Apontado(QList<ComponentRow> &rows, double pesoLiquido, QString *why = nullptr);
};

} // namespace balvora
