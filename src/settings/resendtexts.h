#pragma once

#include <QString>

namespace balvora::resendtexts {

// What the supervisor reads at the end of a resend from the settings screen.
inline const QString Success = QStringLiteral("Integração realizada com sucesso!");
inline const QString Failure = QStringLiteral("Erro ao tentar realizar a integração.\rVerifique a conexão e tente novamente!");

} // namespace balvora::resendtexts
