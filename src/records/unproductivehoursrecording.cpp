/*
 * Builds the horas_improdutivas_orv rows for one confirm of the unproductive-hours screen and
 * hands them to RecordCopy, which gets SaveErrorMessage for both of its messages.
 */
#include "records/unproductivehoursrecording.h"

#include "data/recordtexts.h"
#include "foundation/stationconfig.h"
#include "records/recordtexts.h"

namespace balvora {

UnproductiveHoursRecording::UnproductiveHoursRecording(TDM1 &dm, ScreenDataState &state, StationConfig &config,
                                                       Dialogs &dialogs, Clock clock)
    : m_config(config)
    , m_clock(std::move(clock))
    , m_copy(dm, state, config.folder(), dialogs, RecordTable::horasImprodutivas(), {SaveErrorMessage, SaveErrorMessage})
{
}

QVariantHash UnproductiveHoursRecording::row(const UnproductiveHoursInputs &in, const StoppedResource &resource,
                                             const QString &idMaquina, const QDateTime &moment)
{
    // Dates and times go through dateText and timeText, while ULTATUAL keeps the moment as a
    // QDateTime.
    return {
        {QStringLiteral("CCUSTO"), in.motivo.zagCcusto},
        {QStringLiteral("FILIAL"), in.motivo.zagFilial},
        {QStringLiteral("DATAINI"), dateText(in.dataIni)},
        {QStringLiteral("DATAFIM"), dateText(in.dataFim)},
        {QStringLiteral("HORAINI"), timeText(in.horaIni)},
        {QStringLiteral("HORAFIM"), timeText(in.horaFim)},
        {QStringLiteral("MOTIVO"), in.motivo.zagMotivo},
        {QStringLiteral("DESC_MOTIVO"), in.motivo.x5Descri},
        {QStringLiteral("COD_RECURSO"), resource.h1Codigo},
        {QStringLiteral("DESC_RECURSO"), resource.h1Descri},
        {QStringLiteral("OPERADOR"), in.operador},
        {QStringLiteral("ULTATUAL"), moment},
        {QStringLiteral("ID_MAQUINA"), idMaquina},
    };
}

RecordBatch UnproductiveHoursRecording::confirm(const UnproductiveHoursInputs &in)
{
    // Whether any resource is ticked is passed to confirmTicked. The callback receives the machine
    // id and the moment, and returns one row per ticked resource in list order, so three ticks
    // give three rows with the same period, reason and moment.
    return m_copy.confirmTicked(!in.ticked.isEmpty(), m_config, m_clock, [&](const QString &idMaquina, const QDateTime &moment) {
        QList<QVariantHash> rows;
        for (const StoppedResource &resource : in.ticked)
            rows.append(row(in, resource, idMaquina, moment));
        return rows;
    });
}

} // namespace balvora
