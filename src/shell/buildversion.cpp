#include "shell/buildversion.h"

// Given to this one file by the build (src/CMakeLists.txt), so a new version recompiles only it.
#ifndef BALVORA_VERSION
#define BALVORA_VERSION "unknown"
#endif

namespace balvora {

QString buildVersion()
{
    return QStringLiteral(BALVORA_VERSION);
}

} // namespace balvora
