#pragma once

#include <QSqlDatabase>
#include <QString>

#include <chrono>

namespace balvora {

// How one update script's batch ended.
struct ScriptBatchResult
{
    enum class Status {
        Done,                  // every statement ran and nothing was left open
        Refused,               // the database refused a statement (or the session was lost)
        LeftTransactionOpen,   // the text ran but ended inside a transaction (BEGIN without COMMIT)
        Stopped,               // the batch ran past its time limit and was stopped
    };
    Status status = Status::Done;
    // The database and the driver's words (never a password); empty when Done.
    QString error;
    bool ok() const { return status == Status::Done; }
};

// Runs the whole text of an update script as one command batch, as the engine's own tools do: on
// SQLite every statement of the text in turn (Qt's driver would run only the first), on
// PostgreSQL the text as one simple query through libpq (Qt's driver would report only the first
// statement's outcome), on SQL Server the text as one batch.
//
// `db` must be a connection of the scripts' own: a script that fails half-way inside its own
// BEGIN, or never commits, leaves its transaction open, and whatever else used that connection
// would write into a transaction nobody commits. So after the batch, whatever it left open is
// rolled back and the batch counts as failed (even when every statement succeeded: nothing of
// that transaction was kept). What the script committed before failing stays as it is.
//
// The batch is stopped once `limit` has passed (SQLite: its progress handler interrupts it;
// PostgreSQL: the server is asked to cancel it, and when it does not answer the session is cut).
// SQL Server batches are bounded only by the connection's own settings.
ScriptBatchResult runScriptBatch(const QSqlDatabase &db, const QString &sql, std::chrono::milliseconds limit);

} // namespace balvora
