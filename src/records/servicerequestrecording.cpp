/*
 * Turns the service-request screen's inputs into rows and records them through a RecordCopy bound
 * to the service-request table, using this screen's error texts. confirm() lets RecordCopy check
 * the ticks, the identity and the moment, and supplies one row per ticked task through the static
 * row().
 */
#include "records/servicerequestrecording.h"

#include "data/recordtexts.h"
#include "foundation/stationconfig.h"
#include "records/recordtexts.h"

namespace balvora {

ServiceRequestRecording::ServiceRequestRecording(TDM1 &dm, ScreenDataState &state, StationConfig &config, Dialogs &dialogs,
                                                 Clock clock)
    : m_config(config)
    , m_clock(std::move(clock))
    , m_copy(dm, state, config.folder(), dialogs, RecordTable::solicitacaoServico(), {LocalErrorMessage, RemoteErrorMessage})
{
}

QVariantHash ServiceRequestRecording::row(const ServiceRequestInputs &in, const RequestTask &task, const QString &idMaquina,
                                          const QDateTime &moment)
{
    // Every task row of one confirmation repeats the same area, asset, service and operator; only
    // CODTAREFA and DESCRICAO_TAREFA differ. DATA_SOLICITACAO comes from the inputs, while the
    // hour and ULTATUAL come from the confirmation moment. TURNO, STATUS and ENABLED are fixed
    // values.
    return {
        {QStringLiteral("FILIAL"), in.bem.t9Filial},
        {QStringLiteral("ID_MAQUINA"), idMaquina},
        {QStringLiteral("CCUSTO"), in.bem.t9Ccusto},
        {QStringLiteral("DATA_SOLICITACAO"), dateText(in.data)},
        {QStringLiteral("HORA_SOLICITACAO"), timeText(moment.time())},
        {QStringLiteral("OPERADOR"), in.operador},
        {QStringLiteral("TURNO"), QStringLiteral("1")},
        {QStringLiteral("STATUS"), QStringLiteral("0")},
        {QStringLiteral("ENABLED"), 0},
        {QStringLiteral("ULTATUAL"), moment},
        {QStringLiteral("TIPO_MANUTENCAO"), in.tipoManutencao},
        {QStringLiteral("CODAREA"), in.area.tdCodarea},
        {QStringLiteral("NOME_AREA"), in.area.tdNome},
        {QStringLiteral("CODBEM"), in.bem.t9Codbem},
        {QStringLiteral("NOME_BEM"), in.bem.t9Nome},
        {QStringLiteral("CODSERVICO"), in.servico.t4Servico},
        {QStringLiteral("NOME_SERVICO"), in.servico.t4Nome},
        {QStringLiteral("CODAREA_SERVICO"), in.servico.t4Codarea},
        {QStringLiteral("TIPOMANUTENCAO"), in.servico.t4Tipoman},
        {QStringLiteral("CODTAREFA"), task.t5Tarefa},
        {QStringLiteral("DESCRICAO_TAREFA"), task.t5Descric},
    };
}

RecordBatch ServiceRequestRecording::confirm(const ServiceRequestInputs &in)
{
    // An empty task list passes anyTicked as false, so RecordCopy refuses with its warning before
    // the lambda runs. The lambda captures `in` by reference and runs only inside confirmTicked.
    return m_copy.confirmTicked(!in.ticked.isEmpty(), m_config, m_clock, [&](const QString &idMaquina, const QDateTime &moment) {
        QList<QVariantHash> rows;
        // Rows keep the order of the ticked list, and recordEach records them in that same order.
        for (const RequestTask &task : in.ticked)
            rows.append(row(in, task, idMaquina, moment));
        return rows;
    });
}

} // namespace balvora
