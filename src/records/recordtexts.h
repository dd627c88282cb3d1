#pragma once

#include <QString>

namespace balvora {

class StationConfig;

// The texts the transfer, unproductive-hours and service-request screens share.
namespace recordtexts {

inline const QString Recorded = QStringLiteral("Lançamento inserido com sucesso!");
inline const QString NothingTicked =
    QStringLiteral("Nenhum Lançamento selecionado!\r\nMarque pelo menos um e tente novamente...");

// The header's cost centres of the machine (MAQUINA / CENTRO_CUSTO1..3): "Centro de Custo: " and
// the first, then " / " and each further one that is not empty, and a final blank.
QString costCentreHeader(StationConfig &config);

} // namespace recordtexts

} // namespace balvora
