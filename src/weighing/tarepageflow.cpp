/*
 * Decides what each button of the tare page does, as pure functions of the state the caller passes
 * in; nothing is kept between calls. fromResourcePage gives the first step, while next and
 * previous dispatch on the station's sector to per-sector helpers. Each helper returns a TareStep
 * that shows a page, reports a missing quantity, enters the weighing or goes back. Quantity fields
 * are checked only when moving forward from their own page.
 */
#include "weighing/tarepageflow.h"

namespace balvora {

namespace {

TareStep show(int inner, bool presetTube = false, bool presetDivider = false)
{
    return TareStep{TareStep::ShowInner, inner, presetTube, presetDivider};
}

TareStep missing(int inner)
{
    return TareStep{TareStep::QuantityMissing, inner, false, false};
}

TareStep enterWeighing()
{
    return TareStep{TareStep::EnterWeighing, -1, false, false};
}

TareStep backToResource()
{
    return TareStep{TareStep::BackToResource, -1, false, false};
}

// The Outro sector's first page among those asked, from `from` on.
int firstOutroPage(const OutroItems &outro, int from)
{
    using namespace TareInner;
    const bool asked[] = {outro.caixa, outro.tubete, outro.pallet, outro.paleteira};
    // Pages 0 to 3 index `asked` directly; with caixa and pallet asked, a search from 1 gives 2,
    // and a search past 3 gives -1.
    for (int page = from; page <= OutroPaleteira; ++page) {
        if (asked[page])
            return page;
    }
    return -1;
}

TareStep nextExtrusao(const TarePageState &s)
{
    using namespace TareInner;
    if (s.inner == ExtrusaoCaixa || s.inner == ExtrusaoPallet)
        return show(ExtrusaoTubete);
    if (s.inner == ExtrusaoTubete) {
        // The negated comparison also treats NaN as missing.
        if (!(s.qtdTubeteExtrusao > 0))
            return missing(ExtrusaoTubete);
        // Only the pallet route has dividers, and that page opens with its quantity preset to 1.
        if (s.extrusaoChoice == ExtrusaoChoice::Pallet)
            return show(ExtrusaoDivisoria, false, true);
        return enterWeighing();
    }
    if (s.inner == ExtrusaoDivisoria && !(s.qtdDivisoria > 0))
        return missing(ExtrusaoDivisoria);
    return enterWeighing();
}

TareStep nextOutro(const TarePageState &s)
{
    using namespace TareInner;
    if (s.inner == OutroTubete && !(s.qtdTubeteOutro > 0))
        return missing(OutroTubete);
    // From the last page, paleteira, the only step left is the weighing.
    if (s.inner >= OutroCaixa && s.inner < OutroPaleteira) {
        const int page = firstOutroPage(s.outro, s.inner + 1);
        if (page >= 0)
            return show(page, page == OutroTubete);
    }
    return enterWeighing();
}

TareStep previousExtrusao(const TarePageState &s)
{
    using namespace TareInner;
    // Going back from the tube page returns to whichever choice page led to it.
    if (s.inner == ExtrusaoTubete && s.extrusaoChoice == ExtrusaoChoice::Caixa)
        return show(ExtrusaoCaixa);
    if (s.inner == ExtrusaoTubete && s.extrusaoChoice == ExtrusaoChoice::Pallet)
        return show(ExtrusaoPallet);
    if (s.inner == ExtrusaoDivisoria && s.extrusaoChoice == ExtrusaoChoice::Pallet)
        return show(ExtrusaoTubete);
    return backToResource();
}

TareStep previousOutro(const TarePageState &s)
{
    using namespace TareInner;
    // Inner -1 passes this check, but its loop starts at -2 and never runs, so it also goes back.
    if (s.inner > OutroPaleteira)
        return backToResource();
    const bool asked[] = {s.outro.caixa, s.outro.tubete, s.outro.pallet, s.outro.paleteira};
    for (int page = s.inner - 1; page >= OutroCaixa; --page) {
        if (asked[page])
            return show(page);
    }
    return backToResource();
}

} // namespace

TareStep TarePageFlow::fromResourcePage(int tara, bool tareDisabled, const OutroItems &outro)
{
    if (tareDisabled)
        return enterWeighing();
    switch (tara) {
    case int(TareScheme::Extrusao):
    case int(TareScheme::Corte):
        // Inner -1: no list opens until the operator marks a choice.
        return show(-1);
    case int(TareScheme::TecelagemImpressaoLaminacao):
        return show(0, true);
    case int(TareScheme::Outro): {
        const int page = firstOutroPage(outro, TareInner::OutroCaixa);
        // When the station asks for nothing, the page is -1 and no list opens.
        return show(page, page == TareInner::OutroTubete);
    }
    default:
        return enterWeighing();
    }
}

TareStep TarePageFlow::next(const TarePageState &state)
{
    switch (state.tara) {
    case int(TareScheme::Extrusao):
        return nextExtrusao(state);
    case int(TareScheme::TecelagemImpressaoLaminacao):
        return state.qtdTubeteTecelagem > 0 ? enterWeighing() : missing(0);
    case int(TareScheme::Outro):
        return nextOutro(state);
    default:
        // Corte and the other schemes have no quantity to check, so they go straight on.
        return enterWeighing();
    }
}

TareStep TarePageFlow::previous(const TarePageState &state)
{
    switch (state.tara) {
    case int(TareScheme::Extrusao):
        return previousExtrusao(state);
    case int(TareScheme::Outro):
        return previousOutro(state);
    default:
        return backToResource();
    }
}

} // namespace balvora
