#pragma once

#include "devices/fingerprintengine.h"
#include "devices/fingerprintmessages.h"
#include "foundation/configrule.h"

#include <memory>
#include <optional>

namespace balvora {

class Dialogs;
class OperatorList;
class StationConfig;

// A shop-floor screen's operator confirmation: its own fingerprint engine, bound to its own
// operator list, and the "Próximo" action of its operator page.
//
// The engine is created when the screen is created and created anew for every operator whose
// templates are loaded, so the gallery never holds more than the one operator being confirmed.
class OperatorConfirmation
{
public:
    OperatorConfirmation(FingerprintScreen screen, Dialogs &dialogs, StationConfig &config,
                         FingerprintEngineFactory factory, OperatorList &UniQryUsuario);
    ~OperatorConfirmation();
    OperatorConfirmation(const OperatorConfirmation &) = delete;
    OperatorConfirmation &operator=(const OperatorConfirmation &) = delete;

    // At the screen's creation. False when no engine could be created: the error has been
    // reported and the screen skips the rest of its creation. With the fingerprint check off
    // (BALANCA/Impressao_Digital not 0) no engine is created, so such a station needs no reader.
    bool createForScreen();

    // "Próximo" on the operator page: true when the screen goes on to its next page. Reads
    // BALANCA/Impressao_Digital each time; anything but 0 goes on without the reader.
    bool proximo();

    // Creates the engine anew and loads the current operator's templates. False only when no
    // engine could be created (reported like any unexpected error).
    bool Carregar_Dados_Digital();

    // Captures a finger and identifies it; true when it belongs to an operator of the list, who
    // then becomes the list's current row.
    bool Verifica_Digital();

    FingerprintEngine *engine() const { return m_engine.get(); }

private:
    // BALANCA / Impressao_Digital: true when operators confirm by fingerprint; nullopt, with the
    // refusal, when the value breaks its rule.
    std::optional<bool> fingerprintCheckOn(std::optional<ConfigRefusal> *refusal = nullptr);
    bool loadTemplates();
    bool identifyOperator();
    bool createEngine(NoticeChannel searchNotice);
    void notify(NoticeChannel channel, const QString &text);

    FingerprintScreen m_screen;
    Dialogs &m_dialogs;
    StationConfig &m_config;
    FingerprintEngineFactory m_factory;
    OperatorList &m_operators;
    std::unique_ptr<FingerprintEngine> m_engine;
    bool m_busy = false;
};

// How an engine that cannot be created is reported: like any unexpected error of the program,
// in the platform's message box with the error's own text.
void reportFingerprintEngineMissing(Dialogs &dialogs, const QString &error);

} // namespace balvora
