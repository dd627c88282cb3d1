#pragma once

#include "settings/resendengine.h"

#include <QString>

namespace balvora::resendtexts {

// What the supervisor reads at the end of a resend from the settings screen.
inline const QString Success = QStringLiteral("Integração realizada com sucesso!");
inline const QString Failure = QStringLiteral("Erro ao tentar realizar a integração.\rVerifique a conexão e tente novamente!");

// A row a run went past, in the words of the settings screen and of balvora-admin: which label,
// which local row, and why it stays pending.
inline QString problem(const ResendProblem &p)
{
    const QString identity = p.identity.join(QStringLiteral(" / "));
    switch (p.kind) {
    case ResendProblem::Kind::OtherRecord:
        return QStringLiteral("O ERP já tem a etiqueta %1 de outra pesagem: o registro local %2 continua pendente.")
            .arg(identity)
            .arg(p.key);
    case ResendProblem::Kind::Refused:
        return QStringLiteral("O ERP recusou o registro local %1 (%2): %3. O registro continua pendente.")
            .arg(p.key)
            .arg(identity, p.reason);
    case ResendProblem::Kind::HeldBack:
        return QStringLiteral("O registro local %1 (%2) continua pendente até o envio do registro local %3.")
            .arg(p.key)
            .arg(identity)
            .arg(p.waitsFor);
    }
    return {};
}

// The rows of one run that stay pending, the first few of them by name.
inline QString problems(const QList<ResendProblem> &list)
{
    constexpr int Named = 5;
    QStringList lines;
    for (qsizetype i = 0; i < list.size() && i < Named; ++i)
        lines.append(problem(list[i]));
    if (list.size() > Named)
        lines.append(QStringLiteral("Mais %1 registros continuam pendentes.").arg(list.size() - Named));
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace balvora::resendtexts
