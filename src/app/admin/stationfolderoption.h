#pragma once

#include "admin/admincommand.h"

namespace balvora::admin {

// "--folder DIR" (or "--folder=DIR") among a command's arguments: the station folder to work on
// instead of the program's own, for plant IT running one copy of balvora-admin against a station
// folder. Takes the option out of c.arguments; false, after telling why, when DIR is no folder.
bool takeFolderOption(Context &c, const QString &command);

} // namespace balvora::admin
