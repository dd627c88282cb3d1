#pragma once

#include "foundation/configrule.h"
#include "weighing/taresettings.h"

#include <QString>

#include <optional>

namespace balvora {

class LabelPrinter;
class StationConfig;

// Every configuration value that decides what "Confirmar Pesagem" stores and prints, read at each
// press and checked against its rule before anything is done: the minimum weight and the units
// limit, the weighing mode (a typed weight is only right when the station weighs by hand), the
// tare settings, the copies per label, the station identifier that starts the label number and
// the printer. The first invalid one refuses the weighing.
struct RecordingSettings
{
    double pesoMinimo = 10;     // BALANCA / Peso_Minimo
    double limite = 1;          // MAQUINA / LIM_QTD_APONT
    TareSettings tare;
    int copies = 0;             // IMPRESSAO / Qtd_Etiquetas
    std::optional<ConfigRefusal> refusal;

    // `idMaquina` is the screen's copy of MAQUINA / ID_MAQUINA, read when the operator page was
    // left; the label number and the stored rows carry it.
    static RecordingSettings read(StationConfig &config, LabelPrinter &printer, const QString &idMaquina);
};

} // namespace balvora
