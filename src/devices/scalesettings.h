#pragma once

#include "foundation/configrule.h"

#include <QString>

#include <functional>
#include <optional>

namespace balvora {

class StationConfig;

// Indicator models of Modelo_Balanca.
enum ScaleModel : int { ScaleModelP03 = 0, ScaleModelP03Z = 1, ScaleModelLibrary = 2, ScaleModelReversed = 3 };

// What one press of "Pesar" needs to know about the scale. The weighing screens read it from the
// configuration file at the press; the settings screen's test takes it from its controls.
struct ScaleSettings
{
    int tipoPesagem = 0;          // Tipo_Pesagem: 0 the indicator fills the weight, else typed
    int model = ScaleModelP03;    // Modelo_Balanca
    QString portName;             // PortName
    int precisao = 0;             // Precisao: index into the factor table
    int cycles = 3;               // Num_Leitura
    // P03_Z, asked for every Z line that is split, so a change in the file counts at once.
    std::function<bool()> p03z = [] { return false; };
    // A key that broke its rule when the settings were read: the press reads nothing and shows it.
    std::optional<ConfigRefusal> refusal;

    // Reader fallbacks used only when the file cannot be completed.
    struct Fallbacks
    {
        QString portName;
        int cycles;
    };
    static Fallbacks weighingScreenFallbacks() { return {QStringLiteral("COM7"), 10}; }
    static Fallbacks settingsScreenFallbacks() { return {QStringLiteral("\\\\.\\COM1"), 3}; }

    // Reads the BALANCA keys now, each checked against its rule (an invalid one is the refusal);
    // P03_Z is read again from the file at each split, so `config` must outlive the settings.
    static ScaleSettings fromConfig(StationConfig &config, const Fallbacks &fallbacks);

    // P03_Z as the file holds it at each call: what the settings screen's test uses with the
    // other values taken from its controls.
    static std::function<bool()> p03zFromConfig(StationConfig &config);
};

// The Precisao table: the factor text ("10", "1", "0,1" ... "0,0001"); empty for an index outside
// the table, whose parse then fails like every other unparsable number.
QString precisaoFactorText(int precisao);

// Parses a number in the station's locale (decimal comma, no thousands point), refusing
// infinities and NaN that a plain conversion would accept.
bool parseScaleNumber(const QString &text, double *value);

// The weight of `digits` read on an indicator whose display is scaled by the Precisao factor:
// digits times the factor, computed so that 001250 with factor 0,1 is exactly 125.
std::optional<double> scaledWeight(const QString &digits, const QString &factorText);

// A weight as the station shows it: decimal comma, no thousands grouping, no trailing zeros.
QString weightText(double weight);

} // namespace balvora
