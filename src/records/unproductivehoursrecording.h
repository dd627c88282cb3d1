#pragma once

#include "foundation/clock.h"
#include "records/recordcopy.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariantHash>

namespace balvora {

class Dialogs;
class ScreenDataState;
class StationConfig;
class TDM1;

// The chosen stop reason (UniQryMotivo).
struct StopReason
{
    QString zagFilial;
    QString zagMotivo;
    QString x5Descri;
    QString zagCcusto;
};

// A ticked line of the resource check list.
struct StoppedResource
{
    QString h1Codigo;
    QString h1Descri;
};

// What "Confirmar" of the unproductive-hours screen reads. The period is taken as entered: an
// end before the start is recorded so.
struct UnproductiveHoursInputs
{
    QDate dataIni;
    QDate dataFim;
    QTime horaIni;
    QTime horaFim;
    StopReason motivo;
    QList<StoppedResource> ticked;   // from the first line of the list to the last
    QString operador;
};

// "Confirmar" of the unproductive-hours screen without its widgets: one row of
// horas_improdutivas_orv per ticked resource, local and remote (RecordCopy).
class UnproductiveHoursRecording
{
public:
    static inline const QString SaveErrorMessage =
        QStringLiteral("Erro ao tentar salvar no Banco de Dados!\r\nFavor verificar a conexão.");

    UnproductiveHoursRecording(TDM1 &dm, ScreenDataState &state, StationConfig &config, Dialogs &dialogs, Clock clock);

    RecordBatch confirm(const UnproductiveHoursInputs &in);

    // Every column of horas_improdutivas_orv but the key and STATUS_BD, for one resource.
    static QVariantHash row(const UnproductiveHoursInputs &in, const StoppedResource &resource, const QString &idMaquina,
                            const QDateTime &moment);

private:
    StationConfig &m_config;
    Clock m_clock;
    RecordCopy m_copy;
};

} // namespace balvora
