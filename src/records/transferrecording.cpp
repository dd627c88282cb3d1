/*
 * Records one transfer row per confirmation through a RecordCopy bound to the transfer table.
 * confirm() checks the station identity, probes the ERP, checks the label, cost centre and
 * warehouse, and finds the moment. It then records the single row and shows success only when that
 * row was stored locally.
 */
#include "records/transferrecording.h"

#include "data/recordtexts.h"
#include "foundation/dialogs.h"
#include "foundation/stationconfig.h"
#include "records/recordtexts.h"
#include "records/stationidentity.h"

namespace balvora {

TransferRecording::TransferRecording(TDM1 &dm, ScreenDataState &state, StationConfig &config, Dialogs &dialogs, Clock clock)
    : m_config(config)
    , m_dialogs(dialogs)
    , m_clock(std::move(clock))
    , m_copy(dm, state, config.folder(), dialogs, RecordTable::transferencia(), {LocalErrorMessage, RemoteErrorMessage})
{
}

QVariantHash TransferRecording::row(const TransferInputs &in, const QString &filial, const QString &idMaquina,
                                    const QDateTime &moment)
{
    // The empty defaults keep row() usable on its own; confirm() only calls it once both choices
    // are present.
    const TransferCostCentre cc = in.costCentre.value_or(TransferCostCentre{});
    const TransferWarehouse wh = in.warehouse.value_or(TransferWarehouse{});
    return {
        {QStringLiteral("CCUSTO"), cc.cttCusto},
        {QStringLiteral("DESC_CCUSTO"), cc.cttDesc01},
        {QStringLiteral("FILIAL"), filial},
        {QStringLiteral("ETIQUETA"), in.etiqueta},
        {QStringLiteral("DTATRANSF"), dateText(moment.date())},
        {QStringLiteral("HORATRANSF"), timeText(moment.time())},
        {QStringLiteral("DESC_ARMAZEM"), wh.nnrDescri},
        {QStringLiteral("FILIAL_ARMAZEM"), wh.zaxFilial},
        {QStringLiteral("CCUSTO_ARMAZEM"), wh.zaxCusto},
        {QStringLiteral("LOCAL_ARMAZEM"), wh.zaxLocal},
        {QStringLiteral("DESC_CCUSTO_ARMAZEM"), wh.cttDesc01},
        {QStringLiteral("OPERADOR"), in.operador},
        {QStringLiteral("ULTATUAL"), moment},
        {QStringLiteral("ID_MAQUINA"), idMaquina},
        {QStringLiteral("ENABLED"), QStringLiteral("0")},
    };
}

RecordBatch TransferRecording::confirm(const TransferInputs &in)
{
    RecordBatch batch;
    const std::optional<StationIdentity> station = StationIdentity::readForConfirmation(m_config, m_dialogs);
    if (!station) {
        batch.refused = true;
        return batch;
    }
    // The probe runs before the field check, so the indicator refreshes even when the fields then
    // refuse the confirmation. The same probe is reused for the record below.
    const RemoteProbe probe = m_copy.probe();
    // An empty label or a missing cost centre or warehouse gives one warning and a refusal, and
    // nothing is read from the table.
    if (in.etiqueta.isEmpty() || !in.costCentre || !in.warehouse) {
        m_dialogs.warning(FieldsEmptyMessage);
        batch.refused = true;
        return batch;
    }
    const std::optional<QDateTime> moment = m_copy.confirmationMoment(station->idMaquina, m_clock());
    // When the moment cannot be read, the batch comes back empty and not refused, because the
    // local error text has already been shown.
    if (!moment)
        return batch;
    batch.rows.append(row(in, station->filial, station->idMaquina, *moment));
    batch.results.append(m_copy.record(batch.rows.constFirst(), probe));
    // With a single row, allStored means that row's local insert succeeded.
    if (batch.allStored())
        m_dialogs.success(recordtexts::Recorded);
    return batch;
}

} // namespace balvora
