#include "weighing/tarecomputation.h"

#include <QStringList>

namespace balvora {

namespace {

TareItemRecord load(const TareItem &item, double quantidade)
{
    return TareItemRecord{item.peso, item.addPeso, quantidade};
}

// Loads the items of the station's scheme into `out` and gives the tare; false when the scheme
// cannot be applied (unknown scheme, or a sector whose choice is not marked).
bool loadTare(const TareInputs &in, TareScheme scheme, TareResult &out)
{
    switch (scheme) {
    case TareScheme::SemTara:
        out.taraPesagem = 0;
        return true;

    case TareScheme::Extrusao:
        if (in.extrusaoChoice == ExtrusaoChoice::Caixa) {
            out.caixa = load(in.caixa, 1);
            out.tubete = load(in.tubete, in.qtdTubeteExtrusao);
            out.taraPesagem = in.tubete.peso * in.qtdTubeteExtrusao + in.caixa.peso + in.caixa.addPeso
                + in.tubete.addPeso;
            return true;
        }
        if (in.extrusaoChoice == ExtrusaoChoice::Pallet) {
            out.pallet = load(in.pallet, 1);
            out.tubete = load(in.tubete, in.qtdTubeteExtrusao);
            out.divisoria = load(in.divisoria, in.qtdDivisoria);
            out.taraPesagem = in.tubete.peso * in.qtdTubeteExtrusao + in.pallet.peso
                + in.divisoria.peso * in.qtdDivisoria + in.pallet.addPeso + in.tubete.addPeso
                + in.divisoria.addPeso;
            return true;
        }
        return false;

    case TareScheme::TecelagemImpressaoLaminacao:
        out.tubete = load(in.tubete, in.qtdTubeteTecelagem);
        out.taraPesagem = in.tubete.peso * in.qtdTubeteTecelagem + in.tubete.addPeso;
        return true;

    case TareScheme::Corte:
        if (in.corteChoice == CorteChoice::Paleteira) {
            out.paleteira = load(in.paleteira, 1);
            out.taraPesagem = in.paleteira.peso + in.paleteira.addPeso;
            return true;
        }
        if (in.corteChoice == CorteChoice::Pallet) {
            // A Corte station has no tube or divider fields of its own: the Extrusão sector's
            // fields are not its business, so only the pallet is recorded.
            out.pallet = load(in.pallet, 1);
            out.taraPesagem = in.pallet.peso + in.pallet.addPeso;
            return true;
        }
        return false;

    case TareScheme::Outro:
        // Only the items the station asks for count: a list the operator was never shown must not
        // take its first row's weight off the product.
        out.taraPesagem = 0;
        if (in.outro.caixa) {
            out.caixa = load(in.caixa, 0);
            out.taraPesagem += in.caixa.peso + in.caixa.addPeso;
        }
        if (in.outro.tubete) {
            out.tubete = load(in.tubete, in.qtdTubeteOutro);
            out.taraPesagem += in.tubete.peso * in.qtdTubeteOutro + in.tubete.addPeso;
        }
        if (in.outro.pallet) {
            out.pallet = load(in.pallet, 1);
            out.taraPesagem += in.pallet.peso + in.pallet.addPeso;
        }
        if (in.outro.paleteira) {
            out.paleteira = load(in.paleteira, 0);
            out.taraPesagem += in.paleteira.peso + in.paleteira.addPeso;
        }
        return true;
    }
    return false;
}

} // namespace

TareResult TareComputation::compute(const TareInputs &in)
{
    TareResult out;
    out.desvioPadrao = in.desvioPadrao;
    out.unidadeEtiqueta = labelUnit(in.c2Um);

    // With the tare page switched off the operator chooses no item, so there is nothing to take
    // off: the weighing is one without tare, whatever scheme the machine has.
    out.tipoTara = in.tareDisabled ? int(TareScheme::SemTara) : in.tara;
    const bool known = out.tipoTara >= int(TareScheme::SemTara) && out.tipoTara <= int(TareScheme::Outro);
    if (known && loadTare(in, TareScheme(out.tipoTara), out)) {
        out.pesoBruto = in.pesoBruto;
        out.pesoLiq = out.pesoBruto - out.taraPesagem;
    } else {
        // Nothing loaded: gross and net stay 0 and the recording refuses the weighing.
        out = TareResult{};
        out.desvioPadrao = in.desvioPadrao;
        out.unidadeEtiqueta = labelUnit(in.c2Um);
        out.tipoTara = in.tara;
    }

    if (in.cttXVld == QLatin1String("S") && in.desvioPadrao != 0 && in.unidades != 0 && in.b1Conv != 0) {
        const bool squareMetres = in.c2Um == QLatin1String("M2");
        const double expected = squareMetres ? in.unidades * in.b1Largura * in.b1Ftcvlg * in.b1Conv
                                             : in.unidades * in.b1Conv;
        // A product without width or length factor has no expected weight to compare with;
        // dividing by it would record an infinite ratio.
        if (expected != 0) {
            out.divergencia = out.pesoLiq / expected;
            const double lower = 1 - in.desvioPadrao / 100;
            const double upper = 1 + in.desvioPadrao / 100;
            out.status = (lower > out.divergencia || upper < out.divergencia) ? QStringLiteral("L")
                                                                              : QStringLiteral("C");
        }
    }

    out.qtdProd = in.c2Um == QLatin1String("KG") ? out.pesoLiq : in.unidades;
    return out;
}

double TareResult::desvioPercentual() const
{
    return TareComputation::deviationPercent(divergencia);
}

QString TareComputation::labelUnit(const QString &c2Um)
{
    return c2Um == QLatin1String("M2") ? QStringLiteral("ML") : c2Um;
}

bool TareComputation::unitsTakeDecimals(const QString &c2Um)
{
    static const QStringList measured = {QStringLiteral("KG"), QStringLiteral("M"), QStringLiteral("M2"), QStringLiteral("ML"),
                                         QStringLiteral("MT"), QStringLiteral("L")};
    return measured.contains(c2Um.trimmed().toUpper());
}

} // namespace balvora
