#pragma once

#include "data/copiedtable.h"
#include "foundation/clock.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantHash>

#include <functional>

namespace balvora {

class ScreenDataState;
class TDM1;

// Whether the ERP may be written, found just before a row is recorded.
struct RemoteProbe
{
    bool online = false;      // the remote switch is on and OnlineRemoto answered
    bool wasOnline = false;   // the screen's online flag before the probe
};

// What became of the remote copy of one row a screen has just stored locally.
struct RemoteCopyResult
{
    bool online = false;   // the probe found the ERP answering
    bool stored = false;   // the row is in the ERP table
    bool marked = false;   // the local row was marked as copied
    bool failed = false;   // the insert or the mark failed: the operator is told, the row stays pending
    bool lost = false;     // after that failure the ERP could not be reached again
};

// The one way rows reach the ERP, for every table the station copies (production and loss
// weighings, transfers, stops, service requests), from a recording and from the resend.
//
// A recording copies a row it has just stored locally:
// inserts the row into the ERP's table (STATUS_BD 1) and marks the local row as copied. After an
// outage the remote connection is dead or was never opened, so a fresh one is opened first. A
// copy that fails on a connection that looked open is tried once more on a new one (the ERP
// server may have restarted under it), unless the table's identity (CopiedTable, the resend's
// too) shows the first try got there after all, or the statement ran out of time (a stalled
// server process may still store it: a second try could store it twice; the resend finds it).
// On a failure the remote connection is reopened for the next row. The remote-copy lock
// (RemoteCopyLock) is the caller's: it is taken before the local insert.
class RemoteRowCopy
{
public:
    using Mark = std::function<bool()>;   // marks the local row; true when it changed

    RemoteRowCopy(TDM1 &dm, const CopiedTable &table, Clock clock = {});

    // Looks at the ERP only while the screen's remote switch is on (BANCO_DADOS/Conexao_Remota);
    // the probe also refreshes the screen's indicator.
    static RemoteProbe probe(ScreenDataState &state);

    // Copies `row` (every column but the key, as stored locally) after `probe` found the ERP
    // answering; nothing when it did not. `localKey` is the local row's key, needed where several
    // rows share an identity (a counted one: the loss rows). `what` names the row in the log.
    RemoteCopyResult send(const RemoteProbe &probe, const QString &what, const QVariantHash &row, const Mark &mark,
                          qint64 localKey = 0);

    // Whether the ERP holds the copy of `row` already, by the table's identity.
    bool landed(const QVariantHash &row, qint64 localKey);

    // The resend copies many local rows at once, inside the remote transaction it holds: by COPY
    // into PostgreSQL where the table allows it (read straight from the station's table when that
    // is SQLite), otherwise by multi-row inserts within the engines' parameter limits. `rows` hold
    // local values by the positions of `header`; every copy gets STATUS_BD `status`, and
    // ULTATUAL `runTime` where the table stamps the copy's time. Throws DataError naming `what`.
    using LocalRow = QList<QVariant>;
    static void insertRows(const QSqlDatabase &local, const QSqlDatabase &remote, const CopiedTable &table,
                           const QSqlRecord &header, const QList<const LocalRow *> &rows, int status, const QDateTime &runTime,
                           const QString &what);
    // Whether insertRows() reads the rows from the station's SQLite table itself, so that a caller
    // reads only what tells the rows apart.
    static bool copiesStraightFromSqlite(const QSqlDatabase &local, const QSqlDatabase &remote, const CopiedTable &table);

private:
    TDM1 &m_dm;
    const CopiedTable &m_table;
    Clock m_clock;
};

} // namespace balvora
