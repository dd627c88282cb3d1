/*
 * Fills the loss screen's component list from statement rows, giving each row a weight basis by
 * its unit. It then shares a net weight among the ticked rows and converts each share back into
 * the row's unit. Every number passes through the list as text. Adiciona_Itens writes values with
 * statementText or formatted, and the sharing reads them back through ComponentRow::number, so the
 * two formats and the parser must agree. Calcula_Tara picks the tare items the screen shows and
 * hands them to TareComputation. A failure returns false, with its reason placed in an optional
 * string.
 */
#include "losses/losscomputation.h"

#include "foundation/brazilianformat.h"

#include <cmath>

namespace balvora {

namespace C = ComponentColumn;

namespace {

// The weight of one bag of a row, from the positions that hold its dimensions.
std::optional<double> bagWeightOf(const ComponentRow &row)
{
    // All six values must parse, or there is no bag weight; their signs are checked later, by
    // zeroDimension.
    const auto l = row.number(C::Largura), c = row.number(C::Corte), g2 = row.number(C::Grm2), gl = row.number(C::Grml),
               vl = row.number(C::LarValv), va = row.number(C::AltValv);
    if (!l || !c || !g2 || !gl || !vl || !va)
        return std::nullopt;
    return LossComputation::bagWeight(*l, *c, *g2, *gl, *vl, *va);
}

// `why` may be null; returning false lets callers write `return fail(...)`.
bool fail(QString *why, const QString &text)
{
    if (why)
        *why = text;
    return false;
}

bool aboveZero(const std::optional<double> &v)
{
    // Both nullopt and NaN fail, since a comparison with NaN is false.
    return v && *v > 0;
}

} // namespace

std::optional<double> ComponentRow::number(int position) const
{
    // QStringList::value returns an empty string for a position out of range, so such a position
    // gives nullopt.
    QString text = values.value(position);
    if (text.trimmed().isEmpty())
        return std::nullopt;
    // Strips the thousands points before parsing: "1.234,500000" becomes "1234,500000", which
    // reads as 1234.5.
    text.remove(u'.');
    return parseBrazilianNumber(text);
}

QString LossComputation::formatted(double value)
{
    return formatFloat(QStringLiteral("#,##0.000000"), value);
}

QString LossComputation::statementText(double value)
{
    return formatGeneral(value);
}

double LossComputation::bagWeight(double largura, double corte, double grm2, double grml, double larvalv, double altvalv)
{
    const double grammage = grm2 + grml;
    // Example: largura 40, corte 60, grm2 70 and grml 10 give a grammage of 80. The faces weigh
    // 40·2·60/10000·80/1000 = 0.0384, and a 10 × 12 valve takes off 10·12·80/10^7 = 0.00096,
    // leaving 0.03744.
    return largura * 2 * corte / 10000 * grammage / 1000 - larvalv * altvalv * grammage / 10000000;
}

QString LossComputation::zeroFieldMessage(const QString &field)
{
    return QStringLiteral("O campo ") + field + QStringLiteral(" está zerado.\r\nFavor verificar");
}

QString LossComputation::zeroDimension(const ComponentRow &row)
{
    // Compared exactly; Adiciona_Itens stores the unit already trimmed.
    const QString um = row.at(C::Um);
    QList<std::pair<const char *, int>> needed;
    if (um == QLatin1String("UN"))
        needed = {{"B1_ALTURA", C::Altura}, {"B1_LARGURA", C::Largura}};
    else if (um == QLatin1String("SC"))
        needed = {{"B1_LARGURA", C::Largura}, {"B1_CORTE", C::Corte}};
    else if (um == QLatin1String("M2"))
        needed = {{"B1_CONV", C::B1Conv}};
    // Returns the first name that fails, in the order listed.
    for (const auto &[name, position] : needed) {
        if (!aboveZero(row.number(position)))
            return QString::fromLatin1(name);
    }
    if (um == QLatin1String("SC")) {
        const auto g2 = row.number(C::Grm2), gl = row.number(C::Grml);
        // For a bag, grm2 and grml are checked only as a sum, so one of them may be 0, but both
        // must parse.
        if (!g2 || !gl || !(*g2 + *gl > 0))
            return QStringLiteral("B1_GRM2");
        // A valve at least as large as the two faces gives a bag weight of 0 or less.
        if (!aboveZero(bagWeightOf(row)))
            return BagWeightField;
    }
    // Any other unit, KG for example, needs no dimension.
    return {};
}

QString LossComputation::Verifica_Campos(const ComponentValues &c)
{
    const std::pair<const char *, double> factors[] = {
        {"B1_CONV", c.b1Conv}, {"B1_LARGURA", c.b1Largura}, {"B1_CORTE", c.b1Corte}, {"B1_GRM2", c.b1Grm2}, {"B1_ALTURA", c.b1Altura}};
    for (const auto &[name, value] : factors) {
        // !(value > 0) also catches NaN.
        if (!(value > 0))
            return QString::fromLatin1(name);
    }
    return {};
}

ComponentListFill LossComputation::Adiciona_Itens(const QList<ComponentValues> &components, double unidades)
{
    ComponentListFill fill;
    for (const ComponentValues &c : components) {
        const QString um = c.b1Um.trimmed();
        // An M2 component must have all five factors above 0, even those M2 does not convert by.
        // The break keeps the rows already built and drops this component and every later one.
        if (um == QLatin1String("M2")) {
            const QString zero = Verifica_Campos(c);
            if (!zero.isEmpty()) {
                fill.messages << zeroFieldMessage(zero);
                break;
            }
        }
        ComponentRow row;
        // values already holds Count entries, so the indexed writes below are in range.
        QStringList &v = row.values;
        v[C::Codigo] = c.d4Cod.trimmed();
        v[C::Descricao] = c.b1Desc.trimmed();
        v[C::Referencia] = c.b1Referen.trimmed();
        v[C::Quant] = statementText(c.d4Quant);
        v[C::QuantOri] = statementText(c.d4Qtdeori);
        v[C::Altura] = statementText(c.b1Altura);
        v[C::Largura] = statementText(c.b1Largura);
        v[C::Um] = um;
        v[C::Corte] = statementText(c.b1Corte);
        v[C::Local] = c.d4Local.trimmed();
        v[C::DataComponente] = c.d4Data.trimmed();
        v[C::ProdutoComponente] = c.d4Produto.trimmed();
        v[C::Grm2] = statementText(c.b1Grm2);
        v[C::Grml] = statementText(c.b1Grml);
        v[C::B1Conv] = statementText(c.b1Conv);
        v[C::QtdeOri] = statementText(c.d4Qtdeori);
        v[C::AltValv] = statementText(c.b1Altvalv);
        v[C::LarValv] = statementText(c.b1Larvalv);
        v[C::PesoLin] = statementText(c.b1Pesolin);
        v[C::LocPad] = c.b1Locpad.trimmed();

        // A basis that divides by a missing dimension would share the loss by infinity; a bag whose
        // valve outweighs its faces would take a negative share.
        const QString zero = zeroDimension(row);
        // As above, the rows built so far stay and the rest of the statement is dropped.
        if (!zero.isEmpty()) {
            fill.messages << zeroFieldMessage(zero);
            break;
        }
        if (um == QLatin1String("M2")) {
            // An M2 row with an original quantity of 0 is still listed, but its Conversao stays
            // empty, so Calcula_Perda refuses it if it is ticked.
            if (c.d4Qtdeori > 0)
                v[C::Conversao] = formatted(c.d4Qtdeori * c.b1Conv);
            else
                fill.messages << QuantityZeroMessage;   // listed, but it cannot be shared
        } else if (um == QLatin1String("SC")) {
            // Basis for a bag: unidades times one bag's weight, for example 1000 × 0.03744 =
            // 37.44.
            v[C::Conversao] = formatted(unidades * bagWeight(c.b1Largura, c.b1Corte, c.b1Grm2, c.b1Grml, c.b1Larvalv, c.b1Altvalv));
        } else if (um == QLatin1String("UN")) {
            // zeroDimension has ensured that altura and largura are above 0; unidades 500, altura
            // 20 and largura 25 give 1000.
            v[C::Conversao] = formatted(1000 * unidades / (c.b1Altura * c.b1Largura));
        } else {
            // KG and any other unit take the original quantity itself as the basis.
            v[C::Conversao] = formatted(c.d4Qtdeori);
        }
        // Prepending reverses the statement's order.
        fill.rows.prepend(row);
    }
    return fill;
}

ComponentRow LossComputation::Adiciona_Itens_Apontado(const BookedProductValues &o, double peso)
{
    ComponentRow row;
    QStringList &v = row.values;
    v[C::Codigo] = o.c2Produto.trimmed();
    v[C::Descricao] = o.b1Desc.trimmed();
    v[C::Referencia] = o.b1Referen.trimmed();
    // The booked row carries the weight in QuantOri and QtdeOri and a basis of 0;
    // Calcula_Perda_Apontado does not read the basis.
    v[C::Quant] = QStringLiteral("0");
    v[C::QuantOri] = formatted(peso);
    v[C::Altura] = statementText(o.b1Altura);
    v[C::Largura] = statementText(o.b1Largura);
    v[C::Um] = o.b1Um.trimmed();
    v[C::Corte] = statementText(o.b1Corte);
    v[C::Local] = o.c2Local.trimmed();
    v[C::DataComponente] = QStringLiteral("0");
    v[C::ProdutoComponente] = o.b1Cod.trimmed();
    v[C::Grm2] = statementText(o.b1Grm2);
    v[C::Grml] = statementText(o.b1Grml);
    v[C::B1Conv] = statementText(o.b1Conv);
    v[C::QtdeOri] = formatted(peso);
    v[C::AltValv] = statementText(o.b1Altvalv);
    v[C::LarValv] = statementText(o.b1Larvalv);
    v[C::PesoLin] = statementText(o.b1Pesolin);
    v[C::LocPad] = o.b1Locpad.trimmed();
    v[C::Conversao] = formatted(0);
    return row;
}

TareResult LossComputation::Calcula_Tara(const LossTareInputs &in)
{
    // With tare disabled, gross and net are both the weight and no tare items are filled; only the
    // deviation is copied.
    if (in.tareDisabled) {
        TareResult out;
        out.desvioPadrao = in.desvioPadrao;
        out.pesoBruto = in.peso;
        out.pesoLiq = in.peso;
        return out;
    }
    TareInputs t;
    t.pesoBruto = in.peso;
    t.tara = in.tara;
    t.desvioPadrao = in.desvioPadrao;
    // The Outro sector shows one list on this screen: the first of box, pallet, pallet jack the
    // station asks for; only its item counts.
    t.outro.caixa = in.outro.caixa;
    // Precedence is box, then pallet, then pallet jack: if both pallet and pallet jack are asked
    // for, only the pallet is passed on.
    t.outro.pallet = !in.outro.caixa && in.outro.pallet;
    t.outro.paleteira = !in.outro.caixa && !in.outro.pallet && in.outro.paleteira;
    t.caixa = in.caixa;
    t.pallet = in.pallet;
    t.paleteira = in.paleteira;
    t.extrusaoChoice = in.extrusaoChoice;
    t.corteChoice = in.corteChoice;
    TareResult out = TareComputation::compute(t);
    // The Outro record counts one pallet, as the production record of the sector does.
    if (in.tara == int(TareScheme::Outro))
        out.pallet.quantidade = 1;
    return out;
}

bool LossComputation::Calcula_Perda(QList<ComponentRow> &rows, double pesoLiquido, QString *why)
{
    // Works on a copy, so any failure leaves `rows` unchanged; the copy is written back only at
    // the end.
    QList<ComponentRow> shared = rows;
    double total = 0;
    for (const ComponentRow &row : std::as_const(shared)) {
        if (!row.ticked)
            continue;
        const auto basis = row.number(C::Conversao);
        if (!basis)
            return fail(why, QStringLiteral("component %1 has no weight basis").arg(row.at(C::Codigo)));
        const QString zero = zeroDimension(row);
        if (!zero.isEmpty())
            return fail(why, QStringLiteral("component %1: %2 is not above 0").arg(row.at(C::Codigo), zero));
        total += *basis;
    }
    // !(total != 0) catches both 0 and NaN, and isfinite catches an infinite sum.
    if (!(total != 0) || !std::isfinite(total))
        return fail(why, QStringLiteral("the ticked components' weight bases add up to %1").arg(total));

    for (ComponentRow &row : shared) {
        if (!row.ticked)
            continue;
        // Every ticked basis parsed in the first loop, so the dereference holds. Example: bases 30
        // and 10 with a net of 8 give shares of 75 and 25 percent and weights of 6 and 2.
        const double p = *row.number(C::Conversao) / total * 100;
        const double w = p / 100 * pesoLiquido;
        row.values[C::Proporcao] = formatted(p);
        row.values[C::PesoProporcional] = formatted(w);
        const QString um = row.at(C::Um);
        std::optional<double> finalQuantity;
        if (um == QLatin1String("KG")) {
            finalQuantity = w;
        } else if (um == QLatin1String("M2")) {
            const auto conv = row.number(C::B1Conv);
            if (conv && *conv != 0)
                finalQuantity = w / *conv;
        } else if (um == QLatin1String("UN")) {
            const auto a = row.number(C::Altura), l = row.number(C::Largura);
            if (a && l)
                finalQuantity = *a * *l * w / 1000;
        } else if (um == QLatin1String("SC")) {
            const auto bag = bagWeightOf(row);
            if (bag && *bag != 0)
                finalQuantity = w / *bag;
        } else {
            // An unknown unit stops the sharing midway; the caller's rows are still untouched.
            return fail(why, QStringLiteral("component %1 is measured in \"%2\", which has no conversion from kilograms")
                                 .arg(row.at(C::Codigo), um));
        }
        // Covers a conversion left without a value because a dimension is missing, and an infinite
        // result.
        if (!finalQuantity || !std::isfinite(*finalQuantity))
            return fail(why, QStringLiteral("component %1 (%2): its share has no quantity in its unit").arg(row.at(C::Codigo), um));
        row.values[C::QuantFinal] = formatted(*finalQuantity);
    }
    rows = shared;
    return true;
}

bool LossComputation::Calcula_Perda_Apontado(QList<ComponentRow> &rows, double pesoLiquido, QString *why)
{
    if (rows.isEmpty())
        return fail(why, QStringLiteral("no booked row"));
    // Only the first row is used; ticks and any other rows are ignored.
    ComponentRow row = rows.first();
    const QString zero = zeroDimension(row);
    if (!zero.isEmpty())
        return fail(why, QStringLiteral("product %1: %2 is not above 0").arg(row.at(C::Codigo), zero));
    // The whole net weight goes to this row, as 100 percent.
    row.values[C::Proporcao] = formatted(100);
    row.values[C::PesoProporcional] = formatted(pesoLiquido);
    const QString um = row.at(C::Um);
    std::optional<double> finalQuantity;
    if (um == QLatin1String("KG")) {
        finalQuantity = pesoLiquido;
    } else if (um == QLatin1String("M2")) {
        const auto conv = row.number(C::B1Conv);
        if (conv && *conv != 0)
            finalQuantity = pesoLiquido / (*conv / 1000);
    } else if (um == QLatin1String("UN")) {
        const auto a = row.number(C::Altura), l = row.number(C::Largura);
        if (a && l)
            finalQuantity = *a * *l * pesoLiquido / 1000;
    } else if (um == QLatin1String("SC")) {
        const auto bag = bagWeightOf(row);
        if (bag && *bag != 0)
            finalQuantity = pesoLiquido / *bag;
    } else {
        return fail(why, QStringLiteral("product %1 is measured in \"%2\", which has no conversion from kilograms").arg(row.at(C::Codigo), um));
    }
    if (!finalQuantity || !std::isfinite(*finalQuantity))
        return fail(why, QStringLiteral("product %1 (%2): the loss has no quantity in its unit").arg(row.at(C::Codigo), um));
    row.values[C::QuantFinal] = formatted(*finalQuantity);
    // The row is written back only once every step has succeeded.
    rows.first() = row;
    return true;
}

} // namespace balvora
