#pragma once

#include "losses/losslabel.h"
#include "production/productionlabel.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace balvora {

class RowReader;

// The labels printed again from a stored row: a production weighing (pesagem_orv), a weighing the
// laboratory released (its view VW_TORVAL_SZE010) and a loss weighing (pesagem_perdas_orv). Each
// is the label the weighing printed, rebuilt by the same layout, except that the date carries the
// year in four digits.
namespace LabelReprint {

// A stored date "YYYYMMDD" and time "HH:MM" as one moment; invalid when either cannot be read.
QDateTime storedMoment(const QString &date, const QString &time);

// pesagem_orv: STATUS "C" gives the production label (TIPO_TARA 0, weight PESOLIQ) or the tare
// label; any other STATUS the laboratory label. `copies` is Qtd_Etiquetas.
ProductionLabelData productionData(const RowReader &row, int copies);
QStringList production(const RowReader &row, int copies);

// The production label of a weighing the laboratory released, from the laboratory's view.
ProductionLabelData laboratoryReleaseData(const RowReader &row, int copies);
QStringList laboratoryRelease(const RowReader &row, int copies);

// pesagem_perdas_orv: the loss label with the crew and shift the row holds. `copies` is
// Qtd_Etiquetas_Perdas.
LossLabelData lossData(const RowReader &row, int copies);
QStringList loss(const RowReader &row, int copies);

} // namespace LabelReprint

} // namespace balvora
