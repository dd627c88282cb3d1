#pragma once

#include "app/admin/admincommand.h"
#include "app/admin/stderrdialogs.h"
#include "data/connection.h"
#include "shell/auditlog.h"
#include "shell/stationconfig.h"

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
    // Only the local one (the ERP did not answer, but what is pending is still known).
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
