#pragma once

// Small readings the long-running tests share: a size from the environment, and (sqlscalar.h) a
// count from SQL.

#include "support/sqlscalar.h"

#include <QtGlobal>

namespace balvora::test {

// A positive whole number from the environment (a test made longer on demand), else `fallback`.
inline int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

} // namespace balvora::test
