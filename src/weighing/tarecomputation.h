#pragma once

#include <QString>

namespace balvora {

// The tare schemes of the configuration key TARA (section MAQUINA).
enum class TareScheme : int {
    SemTara = 0,
    Extrusao = 1,
    TecelagemImpressaoLaminacao = 2,
    Corte = 3,
    Outro = 4,
};

// The weight of one tare item (ZAS_PESO) and its additional weight (ZAS_ADDPES), from the current
// row of its tare list; an empty list gives zeros.
struct TareItem
{
    double peso = 0;
    double addPeso = 0;
};

// One item kind as it is recorded: TARA_<kind>, ADDPESO_<kind>, QTD_<kind>.
struct TareItemRecord
{
    double peso = 0;
    double addPeso = 0;
    double quantidade = 0;
};

// The choice group on the Extrusão sector ("Caixa" / "Pallet") and on the Corte sector
// ("Paleteira" / "Pallet"); None while no choice is marked.
enum class ExtrusaoChoice { None, Caixa, Pallet };
enum class CorteChoice { None, Paleteira, Pallet };

// Which inner pages an Outro station asks (section MAQUINA_TARA_OUTRO).
struct OutroItems
{
    bool caixa = false;
    bool tubete = false;
    bool pallet = false;
    bool paleteira = false;
};

// Everything the computation of one production weighing needs, as values.
struct TareInputs
{
    double pesoBruto = 0;            // the weight field, kilograms
    double unidades = 0;             // the units field
    int tara = 0;                    // MAQUINA / TARA
    bool tareDisabled = false;       // DESATIVA_TARA / DESATIVA_TARA_APONTAMENTO
    OutroItems outro;                // MAQUINA_TARA_OUTRO, used by the Outro scheme
    double desvioPadrao = 0;         // MAQUINA / DESVIO_PADRAO, percent
    QString cttXVld;                 // CTT_X_VLD of the chosen cost centre
    double b1Conv = 0;               // B1_CONV
    double b1Ftcvlg = 0;             // B1_FTCVLG
    double b1Largura = 0;            // B1_LARGURA
    QString c2Um;                    // C2_UM of the chosen order

    TareItem caixa;
    TareItem tubete;
    TareItem pallet;
    TareItem divisoria;
    TareItem paleteira;

    double qtdTubeteExtrusao = 0;    // q1
    double qtdDivisoria = 0;         // q2
    double qtdTubeteTecelagem = 0;   // q3
    double qtdTubeteOutro = 0;       // q4
    ExtrusaoChoice extrusaoChoice = ExtrusaoChoice::None;
    CorteChoice corteChoice = CorteChoice::None;
};

// The values a weighing records and prints.
struct TareResult
{
    double pesoBruto = 0;        // PESOBRUTO
    double taraPesagem = 0;      // TARA_PESAGEM
    double pesoLiq = 0;          // PESOLIQ
    double qtdProd = 0;          // QTDPROD
    QString status = QStringLiteral("C"); // STATUS: "C" conforming, "L" held for the laboratory
    double divergencia = 0;      // DIVERGENCIA, the ratio; 0 when not computed
    double desvioPadrao = 0;     // DESVIO_PADRAO
    int tipoTara = 0;            // TIPO_TARA: the scheme the tare was taken by
    double addPesoPesagem = 0;   // ADDPESO_PESAGEM, always 0

    TareItemRecord caixa;
    TareItemRecord tubete;
    TareItemRecord pallet;
    TareItemRecord divisoria;
    TareItemRecord paleteira;

    // The unit the labels print: "ML" for an "M2" order, else the order's unit.
    QString unidadeEtiqueta;
    // The deviation the laboratory label prints, in percent: 100 - ratio x 100.
    double desvioPercentual() const;
};

// Turns the scale value and the chosen tare items into tare, net weight, produced quantity and the
// conformity verdict of a production weighing. Each scheme reads only its own sector's items and
// quantity fields; nothing is rounded.
class TareComputation
{
public:
    static TareResult compute(const TareInputs &in);

    // "ML" when the order's unit is "M2", else the unit itself.
    static QString labelUnit(const QString &c2Um);

    // Whether the units of an order in `c2Um` may be a fraction: a measured unit (kilograms,
    // metres, square metres) may, a counted one (units, pieces, bags) may not.
    static bool unitsTakeDecimals(const QString &c2Um);

    // The deviation in percent that a ratio stands for: 100 - ratio x 100.
    static double deviationPercent(double ratio) { return 100 - ratio * 100; }
};

} // namespace balvora
