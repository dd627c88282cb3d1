#pragma once

#include "foundation/clock.h"
#include "records/recordcopy.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantHash>

namespace balvora {

class Dialogs;
class ScreenDataState;
class StationConfig;
class TDM1;

// The chosen requesting area (UniQryArea).
struct RequestArea
{
    QString tdCodarea;
    QString tdNome;
};

// The chosen asset (UniQryBem).
struct RequestAsset
{
    QString t9Filial;
    QString t9Codbem;
    QString t9Nome;
    QString t9Ccusto;
};

// The chosen service (UniQryServico).
struct RequestService
{
    QString t4Servico;
    QString t4Nome;
    QString t4Codarea;
    QString t4Tipoman;
};

// A ticked line of the task check list.
struct RequestTask
{
    QString t5Tarefa;
    QString t5Descric;
};

// What "Confirmar" of the service-request screen reads.
struct ServiceRequestInputs
{
    QDate data;
    QString tipoManutencao;   // "Preventiva" or "Corretiva"
    RequestArea area;
    RequestAsset bem;
    RequestService servico;
    QList<RequestTask> ticked;   // from the first line of the list to the last
    QString operador;
};

// "Confirmar" of the service-request screen without its widgets: one row of
// solicitacaoservico_orv per ticked task, local and remote (RecordCopy).
class ServiceRequestRecording
{
public:
    static inline const QString LocalErrorMessage =
        QStringLiteral("Erro ao tentar salvar no Banco de Dados Local!\n\rFavor verificar a conexão.");
    static inline const QString RemoteErrorMessage =
        QStringLiteral("Erro ao tentar salvar no Banco de Dados Remoto!\n\rFavor verificar a conexão.");
    static inline const QString Preventiva = QStringLiteral("Preventiva");
    static inline const QString Corretiva = QStringLiteral("Corretiva");

    ServiceRequestRecording(TDM1 &dm, ScreenDataState &state, StationConfig &config, Dialogs &dialogs, Clock clock);

    RecordBatch confirm(const ServiceRequestInputs &in);

    // Every column of solicitacaoservico_orv but the key and STATUS_BD, for one task.
    static QVariantHash row(const ServiceRequestInputs &in, const RequestTask &task, const QString &idMaquina,
                            const QDateTime &moment);

private:
    StationConfig &m_config;
    Clock m_clock;
    RecordCopy m_copy;
};

} // namespace balvora
