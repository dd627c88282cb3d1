#pragma once

#include "foundation/clock.h"
#include "records/recordcopy.h"

#include <QString>
#include <QVariantHash>

#include <memory>
#include <optional>

namespace balvora {

class Dialogs;
class ScreenDataState;
class StationConfig;
class TDM1;

// The chosen cost centre of a transfer (UniQryCCusto).
struct TransferCostCentre
{
    QString cttCusto;
    QString cttDesc01;
};

// The chosen warehouse (UniQryArmazem).
struct TransferWarehouse
{
    QString zaxFilial;
    QString zaxCusto;
    QString zaxLocal;
    QString cttDesc01;   // the description of the warehouse's cost centre
    QString nnrDescri;
};

// What "Confirmar" of the transfer screen reads.
struct TransferInputs
{
    QString etiqueta;    // the label field, at most 10 characters
    std::optional<TransferCostCentre> costCentre;
    std::optional<TransferWarehouse> warehouse;
    QString operador;    // NOME of the confirmed operator
};

// "Confirmar" of the transfer screen without its widgets: one row of transferencia_orv, local and
// remote (RecordCopy), after the station's identity and the fields were checked.
class TransferRecording
{
public:
    static inline const QString FieldsEmptyMessage =
        QStringLiteral("Favor verificar os campos de Centro de Custo e Armazém,\n\ros mesmos não podem estar vazios!");
    static inline const QString LocalErrorMessage =
        QStringLiteral("Erro ao tentar salvar no Banco de Dados Local!\r\nFavor verificar a conexão.");
    static inline const QString RemoteErrorMessage =
        QStringLiteral("Erro ao tentar salvar no Banco de Dados Remoto!\r\nFavor verificar a conexão.");

    TransferRecording(TDM1 &dm, ScreenDataState &state, StationConfig &config, Dialogs &dialogs, Clock clock);

    // Steps 1 to 6; the screen clears the label field when the batch was stored.
    RecordBatch confirm(const TransferInputs &in);

    // Every column of transferencia_orv but the key and STATUS_BD.
    static QVariantHash row(const TransferInputs &in, const QString &filial, const QString &idMaquina, const QDateTime &moment);

private:
    StationConfig &m_config;
    Dialogs &m_dialogs;
    Clock m_clock;
    RecordCopy m_copy;
};

} // namespace balvora
