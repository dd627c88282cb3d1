#pragma once

#include "admin/admincommand.h"
#include "admin/stderrdialogs.h"
#include "data/connection.h"
#include "foundation/auditlog.h"
#include "foundation/stationconfig.h"

#include <memory>

namespace balvora::admin {

// The station's configuration and its two databases as a maintenance command opens them: the
// connection texts of BANCO_DADOS in the configuration beside the program, the local tables made
// sure on SQLite. Failures are told on the error stream, prefixed with the command's name.
class StationDatabases
{
public:
    explicit StationDatabases(Context &c);

    StationConfig &config() { return m_config; }
    Connection &remote() { return m_remote; }
    Connection &local() { return m_local; }

    // Opens the ERP database and then the local one; false (after telling why) when either fails.
    bool open(const QString &command);
    // Each on its own, for a command that has work to do while the ERP cannot be reached.
    bool openRemote(const QString &command);
    bool openLocal(const QString &command);
    // One line naming both databases, never their passwords.
    QString describe() const;

private:
    Context &m_c;
    StderrDialogs m_dialogs;
    AuditLog m_log;
    StationConfig m_config;
    Connection m_remote;
    Connection m_local;
};

} // namespace balvora::admin
