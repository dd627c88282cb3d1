#pragma once

// A station folder with its data module and the context its windows are handed: what a test of a
// screen or of a search needs before it can build one.

#include "data/stationcontext.h"
#include "data/tdm1.h"
#include "support/stationdatabases.h"
#include "support/teststation.h"

namespace balvora::test {

template <typename Base = TestStation>
struct DataStation : Base
{
    explicit DataStation(Clock clock = systemClock())
        : context{this->dir.path(), this->dialogs, this->log, this->config, dm, std::move(clock)}
    {
    }

    // The station's own SQLite file ("station.db" in its folder), schema made.
    [[nodiscard]] bool openLocal() { return openLocalStation(dm, this->dir.filePath(QStringLiteral("station.db"))); }

    TDM1 dm{this->dir.path()};
    StationContext context;
};

} // namespace balvora::test
