/*
 * Reads the BALANCA section into a ScaleSettings and supplies the number helpers a scale reading
 * uses: the Precisao factor table, parsing that refuses non-finite values, scaling display digits
 * by a factor, and formatting a weight for the station. Each key is read through a SettingsCheck,
 * and the refusal it holds after all keys have been read becomes the settings' refusal. P03_Z is
 * kept as a closure over the configuration, so the configuration must outlive the settings.
 */
#include "devices/scalesettings.h"

#include "foundation/settingscheck.h"
#include "foundation/stationconfig.h"

#include <QStringList>

#include <cmath>

namespace balvora {

namespace {
const QString kSection = QStringLiteral("BALANCA");
} // namespace

ScaleSettings ScaleSettings::fromConfig(StationConfig &config, const Fallbacks &fallbacks)
{
    ScaleSettings s;
    SettingsCheck check(config);
    s.tipoPesagem = check.integer(kSection, QStringLiteral("Tipo_Pesagem"), 0);
    s.model = check.integer(kSection, QStringLiteral("Modelo_Balanca"), 0);
    s.portName = check.text(kSection, QStringLiteral("PortName"), fallbacks.portName);
    s.precisao = check.integer(kSection, QStringLiteral("Precisao"), 0);
    s.cycles = check.integer(kSection, QStringLiteral("Num_Leitura"), fallbacks.cycles);
    // P03_Z is read here only so a value that breaks its rule becomes the refusal; the value
    // itself is dropped, and the closure below reads the file again.
    check.truth(kSection, QStringLiteral("P03_Z"), false);
    s.p03z = p03zFromConfig(config);
    s.refusal = check.refusal();
    return s;
}

std::function<bool()> ScaleSettings::p03zFromConfig(StationConfig &config)
{
    // The closure holds `config` by reference and reads the file at each call, so a change to
    // P03_Z counts at the next split.
    return [&config] { return config.readBool(kSection, QStringLiteral("P03_Z"), false); };
}

QString precisaoFactorText(int precisao)
{
    static const QStringList factors{QStringLiteral("10"),   QStringLiteral("1"),
                                     QStringLiteral("0,1"),  QStringLiteral("0,01"),
                                     QStringLiteral("0,001"), QStringLiteral("0,0001")};
    // Index 2 gives "0,1". Indexes -1 and 6 give an empty text, which parseScaleNumber refuses, so
    // scaledWeight returns nothing.
    return precisao >= 0 && precisao < factors.size() ? factors.at(precisao) : QString();
}

bool parseScaleNumber(const QString &text, double *value)
{
    double v = 0;
    if (!StationConfig::parseNumber(text, &v) || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

std::optional<double> scaledWeight(const QString &digits, const QString &factorText)
{
    double number = 0;
    double factor = 0;
    // Refusing a factor of zero or below keeps the 1 / factor below finite and positive.
    if (!parseScaleNumber(digits, &number) || !parseScaleNumber(factorText, &factor) || factor <= 0)
        return std::nullopt;
    // Dividing by the power of ten gives the nearest double to the decimal weight; multiplying
    // by 0.1 would leave 1250 * 0.1 one rounding away from it for many values.
    if (factor < 1)
        return number / std::round(1 / factor);
    // Factors of 1 and 10 are whole numbers, so this product is exact: 1250 with "10" gives 12500.
    return number * factor;
}

QString weightText(double weight)
{
    // Four decimals are kept, so 12.34567 becomes "12.3457" before the zeros are trimmed.
    QString text = QString::number(weight, 'f', 4);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    // A tiny negative value such as -0.00001 prints as "-0.0000" and is trimmed to "-0"; it is
    // shown as "0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    // 12.5 gives "12.5000", then "12.5", then "12,5". 3 gives "3.0000", then "3.", then "3".
    return text.replace(u'.', u',');
}

} // namespace balvora
