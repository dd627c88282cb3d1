/*
 * Judges configuration values against a ConfigRule and words refusals in Portuguese. accepts
 * decides by the rule's kind, and expected describes what that kind wants. ConfigRefusal::message
 * joins the file, section, key, a shown form of the value and that expectation.
 */
#include "foundation/configrule.h"

#include "foundation/dialogs.h"
#include "foundation/stationconfig.h"

#include <QRegularExpression>

#include <cmath>

namespace balvora {

bool ConfigRule::accepts(const QString &value) const
{
    switch (kind) {
    case Text:
        return !required || !value.trimmed().isEmpty();
    case Truth:
        return value == QLatin1String("0") || value == QLatin1String("1");
    case Integer: {
        int v = 0;
        // Parsing belongs to StationConfig, so the rule and the station read a value the same way.
        // Both bounds are inclusive.
        return StationConfig::parseInteger(value, &v) && v >= minimum && v <= maximum;
    }
    case Number: {
        double v = 0;
        return StationConfig::parseNumber(value, &v) && v >= minimum && v <= maximum;
    }
    case Code: {
        static const QRegularExpression letters(QStringLiteral("^[A-Za-z0-9]+$"));
        // Only ASCII letters and digits pass. The length is counted in UTF-16 units and checked
        // against both bounds.
        return value.size() >= minimum && value.size() <= maximum && letters.match(value).hasMatch();
    }
    }
    // Reached only for a kind outside the enum's values, which is then refused.
    return false;
}

QString ConfigRule::expected() const
{
    switch (kind) {
    case Text:
        return required ? QStringLiteral("um texto não vazio") : QStringLiteral("um texto");
    case Truth:
        return QStringLiteral("0 (não) ou 1 (sim)");
    case Integer:
        return QStringLiteral("um número inteiro de %1 a %2").arg(qint64(minimum)).arg(qint64(maximum));
    case Number:
        return QStringLiteral("um número de %1 a %2, com vírgula decimal")
            .arg(StationConfig::numberText(minimum), StationConfig::numberText(maximum));
    case Code:
        return QStringLiteral("de 1 a %1 letras ou algarismos").arg(qint64(maximum));
    }
    return {};
}

QString ConfigRefusal::shownValue() const
{
    if (rule.secret)
        return QStringLiteral("(oculto)");
    constexpr int MaxShown = 40;
    QString shown;
    // At most 40 characters are shown. A control character appears as \x and two hex digits, so a
    // tab shows as \x09 and an invisible byte is still visible.
    for (qsizetype i = 0; i < value.size() && i < MaxShown; ++i) {
        const QChar c = value.at(i);
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    if (value.size() > MaxShown)
        shown += QStringLiteral("…");
    return u'"' + shown + u'"';
}

QString ConfigRefusal::message() const
{
    return QStringLiteral("Valor inválido no arquivo de configuração %1:\r\nseção [%2], chave %3, valor %4.\r\n"
                          "Esperado: %5.\r\nNada foi feito; corrija a configuração e tente novamente.")
        .arg(file, section, key, shownValue(), rule.expected());
}

void showRefusal(Dialogs &dialogs, const ConfigRefusal &refusal)
{
    dialogs.tell(refusal.operatorMessage());
}

} // namespace balvora
