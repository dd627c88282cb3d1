#include "weighing/labelnumber.h"

#include "data/connection.h"
#include "data/dataerror.h"
#include "data/perdastable.h"
#include "data/pesagemtable.h"
#include "data/tdm1.h"
#include "foundation/dialogs.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLabelNumber, "balvora.weighing.label")

namespace balvora::labels {

namespace {

Local localOf(WeighingTable table, QSqlDatabase db, const QString &idMaquina)
{
    return table == WeighingTable::Production ? PesagemTable(db).localSequence(idMaquina)
                                              : PerdasTable(db).localSequence(idMaquina);
}

// Asked only with the remote switch on: a row stored here while the ERP is away is sent to it
// later and must not meet a label the ERP already holds. Throws DataError when it cannot be read.
std::optional<qint64> erpHighestOf(WeighingTable table, TDM1 &dm, const QString &idMaquina)
{
    Connection &remote = dm.UniConnection_Remoto;
    if (!remote.isConnected() && !remote.open())
        throw DataError(remote.lastError());
    return table == WeighingTable::Production ? PesagemTable(remote.database()).highestOfStation(idMaquina)
                                              : PerdasTable(remote.database()).highestOfStation(idMaquina);
}

} // namespace

qint64 next(const Local &local, bool remoteSwitch, const std::function<std::optional<qint64>()> &erpHighest)
{
    if (local.stationHasRows || !remoteSwitch)
        return local.next;
    const std::optional<qint64> erp = erpHighest();
    return erp ? qMax(local.next, *erp + 1) : local.next;
}

QString unavailableMessage()
{
    return QStringLiteral("Não foi possível numerar a etiqueta: o Banco de Dados Local não tem pesagens desta estação "
                          "e o Banco de Dados Remoto não respondeu.\r\n"
                          "Favor verificar a conexão com o Banco de Dados Remoto e pesar novamente.");
}

std::optional<QString> numberWeighing(WeighingTable table, TDM1 &dm, bool remoteSwitch, const QString &idMaquina,
                                      Dialogs &dialogs, const QString &localErrorMessage)
{
    // Without a label number there is nothing to tie a remote copy to: the weighing is not
    // stored anywhere and the operator weighs again.
    std::optional<Local> local;
    try {
        local = localOf(table, dm.UniConnection_Local.database(), idMaquina);
    } catch (const DataError &e) {
        qCWarning(lcLabelNumber) << e.message();
        dialogs.error(localErrorMessage);
        return std::nullopt;
    }
    try {
        return labelNumber(idMaquina, next(*local, remoteSwitch, [&] { return erpHighestOf(table, dm, idMaquina); }));
    } catch (const DataError &e) {
        qCWarning(lcLabelNumber) << "no label number: the local table holds no weighing of station" << idMaquina
                                 << "and the ERP's highest label cannot be read:" << e.message();
        dialogs.error(unavailableMessage());
        return std::nullopt;
    }
}

} // namespace balvora::labels
