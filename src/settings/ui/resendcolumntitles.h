#pragma once

#include <QString>

namespace balvora {

// The title an "Integração" grid gives a column of the station's tables, in the operator's words
// ("Etiqueta", "Situação"), not the column's name (ETIQUETA_ORV, STATUS_BD). A column without a
// title of its own keeps `fallback`.
QString resendColumnTitle(const QString &column, const QString &fallback);

} // namespace balvora
