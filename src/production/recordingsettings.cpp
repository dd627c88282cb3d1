/*
 * Reads the settings in a fixed order through one SettingsCheck, which keeps the first refusal.
 * The tare settings and then the printer target are consulted only while nothing has been refused,
 * so a later refusal never replaces an earlier one.
 */
#include "production/recordingsettings.h"

#include "devices/labelprinter.h"
#include "foundation/settingscheck.h"

namespace balvora {

RecordingSettings RecordingSettings::read(StationConfig &config, LabelPrinter &printer, const QString &idMaquina)
{
    const QString balanca = QStringLiteral("BALANCA");
    const QString maquina = QStringLiteral("MAQUINA");
    RecordingSettings s;
    SettingsCheck check(config);
    s.pesoMinimo = check.number(balanca, QStringLiteral("Peso_Minimo"), 10);
    s.limite = check.number(maquina, QStringLiteral("LIM_QTD_APONT"), 1);
    // Tipo_Pesagem is checked against its rule but its value is not kept.
    check.integer(balanca, QStringLiteral("Tipo_Pesagem"), 0);
    check.check(maquina, QStringLiteral("ID_MAQUINA"), idMaquina);
    s.copies = check.integer(QStringLiteral("IMPRESSAO"), QStringLiteral("Qtd_Etiquetas"), 0);
    s.refusal = check.refusal();
    if (!s.refusal) {
        s.tare = TareSettings::read(config);
        s.refusal = s.tare.refusal;
    }
    if (!s.refusal)
        s.refusal = printer.target().refusal;
    return s;
}

} // namespace balvora
