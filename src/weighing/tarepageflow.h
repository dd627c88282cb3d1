#pragma once

#include "weighing/tarecomputation.h"

#include <QString>

namespace balvora {

// The inner pages of the tare page's sectors, by their index in the sector's own page set.
namespace TareInner {
// Extrusão
inline constexpr int ExtrusaoCaixa = 0;
inline constexpr int ExtrusaoTubete = 1;
inline constexpr int ExtrusaoPallet = 2;
inline constexpr int ExtrusaoDivisoria = 3;
// Corte
inline constexpr int CortePaleteira = 0;
inline constexpr int CortePallet = 1;
// Outro
inline constexpr int OutroCaixa = 0;
inline constexpr int OutroTubete = 1;
inline constexpr int OutroPallet = 2;
inline constexpr int OutroPaleteira = 3;
} // namespace TareInner

// Where the tare page stands and what its fields hold.
struct TarePageState
{
    int tara = 0;                  // MAQUINA / TARA: the station's sector
    OutroItems outro;              // MAQUINA_TARA_OUTRO
    int inner = 0;                 // inner page of the station's sector
    ExtrusaoChoice extrusaoChoice = ExtrusaoChoice::None;
    double qtdTubeteExtrusao = 0;  // an empty field counts as 0
    double qtdDivisoria = 0;
    double qtdTubeteTecelagem = 0;
    double qtdTubeteOutro = 0;
};

// What a button of the tare page does.
struct TareStep
{
    enum Kind {
        ShowInner,        // show inner page `inner` of the sector and open its list
        QuantityMissing,  // show QuantityMessage and stay on inner page `inner` (the field's page)
        EnterWeighing,    // the tare is complete: go to the weighing page
        BackToResource,   // back to the resource page
    };
    Kind kind = EnterWeighing;
    int inner = -1;
    bool presetTubeQuantity = false;    // set the sector's tube quantity to 1 first
    bool presetDividerQuantity = false; // set the divider quantity to 1 first

    bool operator==(const TareStep &) const = default;
};

// The walk through the tare page. Every rule and check looks only at the station's own sector
// (TARA): a station always works in one sector, and the hidden pages of the other sectors must
// neither stop it (an Extrusão tube check on a Tecelagem station) nor move it.
class TarePageFlow
{
public:
    static inline const QString QuantityMessage = QStringLiteral("A quantidade deve ser maior que 0!");

    // "Próximo" on the resource page: straight to the weighing page when the tare is switched off
    // or the station has none; else the sector's page. Tecelagem opens its only list (inner 0)
    // with the tube quantity preset; Outro its first list asked. Inner -1: no list to open yet
    // (Extrusão and Corte wait for the operator's choice; an Outro station that asks for nothing).
    static TareStep fromResourcePage(int tara, bool tareDisabled, const OutroItems &outro);

    static TareStep next(const TarePageState &state);
    static TareStep previous(const TarePageState &state);
};

} // namespace balvora
