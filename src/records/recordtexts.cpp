/*
 * Builds the header text listing a machine's cost centres from the MAQUINA section of the station
 * configuration.
 */
#include "records/recordtexts.h"

#include "foundation/stationconfig.h"

namespace balvora::recordtexts {

QString costCentreHeader(StationConfig &config)
{
    const QString maquina = QStringLiteral("MAQUINA");
    // CENTRO_CUSTO1 falls back to 3101, and empty further keys are skipped, so a single centre
    // gives "Centro de Custo: 3101 ".
    QString text = QStringLiteral("Centro de Custo: ") + config.readString(maquina, QStringLiteral("CENTRO_CUSTO1"), QStringLiteral("3101"));
    for (const char *key : {"CENTRO_CUSTO2", "CENTRO_CUSTO3"}) {
        const QString centre = config.readString(maquina, QLatin1String(key), QString());
        if (!centre.isEmpty())
            text += QStringLiteral(" / ") + centre;
    }
    return text + QLatin1Char(' ');
}

} // namespace balvora::recordtexts
