#pragma once

#include <QString>

namespace balvora {

// The version this build was made as (BALVORA_VERSION from the build; the project's version
// when the build gives none), for `--version`, the status report and the monitoring file.
QString buildVersion();

} // namespace balvora
