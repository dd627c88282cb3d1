#include "records/unproductivehoursrecording.h"

#include "data/dataerror.h"
#include "data/recordtexts.h"
#include "records/recordtexts.h"
#include "records/stationidentity.h"
#include "shell/dialogs.h"
#include "shell/stationconfig.h"

#include <QLoggingCategory>

namespace balvora {

namespace {
Q_LOGGING_CATEGORY(lcHours, "balvora.records.hours")
}

UnproductiveHoursRecording::UnproductiveHoursRecording(TDM1 &dm, ScreenDataState &state, StationConfig &config,
                                                       Dialogs &dialogs, Clock clock)
    : m_config(config)
    , m_dialogs(dialogs)
    , m_clock(std::move(clock))
    , m_copy(dm, state, config.folder(), dialogs, RecordTable::horasImprodutivas(), {SaveErrorMessage, SaveErrorMessage})
{
}

QVariantHash UnproductiveHoursRecording::row(const UnproductiveHoursInputs &in, const StoppedResource &resource,
                                             const QString &idMaquina, const QDateTime &moment)
{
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
    RecordBatch batch;
    if (in.ticked.isEmpty()) {
        m_dialogs.notice(recordtexts::NothingTicked);
        batch.refused = true;
        return batch;
    }
    const StationIdentity station = StationIdentity::read(m_config);
    if (station.refusal) {
        showRefusal(m_dialogs, *station.refusal);
        batch.refused = true;
        return batch;
    }
    QDateTime moment;
    try {
        moment = m_copy.moment(station.idMaquina, m_clock());
    } catch (const DataError &e) {
        qCWarning(lcHours).noquote() << e.message();
        m_dialogs.notice(SaveErrorMessage);
        return batch;
    }
    QList<QVariantHash> rows;
    for (const StoppedResource &resource : in.ticked)
        rows.append(row(in, resource, station.idMaquina, moment));
    return m_copy.recordEach(rows);
}

} // namespace balvora
