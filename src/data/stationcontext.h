#pragma once

#include "foundation/clock.h"

#include <QString>

namespace balvora {

class AuditLog;
class Dialogs;
class StationConfig;
class TDM1;

// What every screen of a running station reaches: handed from the start-up to each window it
// opens, so that tests can build a screen on a configuration, databases and clock of their own.
struct StationContext
{
    QString folder;   // the station's folder: program, configuration and log
    Dialogs &dialogs;
    AuditLog &log;
    StationConfig &config;
    TDM1 &dm;
    Clock clock = systemClock();
    // Set by the settings login when its user and password are accepted; read and cleared by the
    // main menu's "Configurações" after each attempt.
    bool Senha_Valida = false;
    // Set when the station is being stopped from outside (SIGTERM): its windows then close
    // without asking, since nobody may be there to answer.
    bool stopping = false;

    // Whether a window may close: asks `question` ("Sim" closes), except while stopping.
    bool confirmClose(const QString &question);
};

} // namespace balvora
