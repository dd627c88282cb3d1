#pragma once

#include <QString>
#include <QTextStream>

namespace balvora::admin {

// On an installed terminal the station's folder belongs to the group of the station's user
// (balvora), which owns the configuration, the logs and the local database in it. A maintenance
// command started there by root acts as that user, so that every file it creates or rewrites stays
// the station's: a configuration written by root would stop the station at its next start.
// Returns false (after telling why on `err`) when the switch was needed and failed; elsewhere (not
// root, or a folder of another group, as in a developer's build) it does nothing.
bool actAsStationUser(const QString &stationFolder, QTextStream &err);

} // namespace balvora::admin
