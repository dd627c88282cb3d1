#pragma once

#include <QString>

namespace balvora {

// The texts both weighing screens show the operator the same way. The recordings derive from it,
// so each names a text as its own (ProductionRecording::WaitingStatus,
// LossRecording::RemoteErrorMessage); a text one screen words differently stays in that screen's
// recording.
struct WeighingMessages
{
    static inline const QString UnitsZeroMessage = QStringLiteral("O Campo de Unidades deve ser diferente de zero!");
    static inline const QString CrewMissingMessage = QStringLiteral("O Campo Turma não foi preenchido!");
    static inline const QString OrderCompleteMessage = QStringLiteral(
        "A pesagem já atingiu o valor da Ordem de Produção!\r\nFavor selecionar uma nova Ordem de Produção!");
    // The production recording's, and the order check's on both screens.
    static inline const QString LocalErrorMessage =
        QStringLiteral("Erro ao tentar salvar no Banco de Dados Local!\r\nFavor verificar a conexão.");
    static inline const QString RemoteErrorMessage = QStringLiteral(
        "Erro ao tentar salvar no Banco de Dados Remoto!\r\nFavor verificar a conexão com o Banco de Dados Remoto.");
    static inline const QString WaitingStatus = QStringLiteral("Aguardando pesagem...");
    // "Pesar" ended without a weight (the port, the indicator or its frames): said in the status
    // line, as the weight field stays empty.
    static inline const QString NothingReadStatus = QStringLiteral("Nenhum peso lido da balança. Verifique a balança e pese novamente!");

    static QString unitsLimitMessage(double limit);
    static QString negativeNetMessage(double net);
    static QString storedMessage(const QString &etiqueta);
};

} // namespace balvora
