#pragma once

#include "data/labelsequence.h"

#include <QString>

#include <functional>
#include <optional>

namespace balvora {

class Dialogs;
class TDM1;

// How a weighing's label number is chosen, for both weighing screens. The number ties a local row
// to its ERP copy, so it never repeats one the station issued: the local table's next sequence
// (its tables read it: PesagemTable / PerdasTable::localSequence, labels::highestOfStation), raised
// past the ERP's highest label of the station when the local table holds no row of it and the
// remote switch is on. With the switch off the ERP is never opened. The digits are written by
// labelNumber ("ZQ" and 42 give "ZQ0000042").
namespace labels {

// The table a weighing is numbered in: pesagem_orv or pesagem_perdas_orv, locally and on the ERP.
enum class WeighingTable { Production, Loss };

// The next sequence: the local one, raised past the ERP's highest label of the station when the
// local table holds no row of it and `remoteSwitch` (BANCO_DADOS / Conexao_Remota) is on.
// `erpHighest` throws DataError when the ERP cannot be read; the caller then refuses the weighing.
qint64 next(const Local &local, bool remoteSwitch, const std::function<std::optional<qint64>()> &erpHighest);

// The operator's message when neither the local table nor the ERP gives the number.
QString unavailableMessage();

// The label number of one weighing of station `idMaquina` in `table`; nullopt when there is none
// and nothing may be stored: the operator was told `localErrorMessage` when the local table could
// not be read, unavailableMessage() when the ERP was needed and could not be read.
std::optional<QString> numberWeighing(WeighingTable table, TDM1 &dm, bool remoteSwitch, const QString &idMaquina,
                                      Dialogs &dialogs, const QString &localErrorMessage);

} // namespace labels

} // namespace balvora
