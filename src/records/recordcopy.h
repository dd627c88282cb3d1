#pragma once

#include "data/recordtable.h"
#include "data/remoterowcopy.h"
#include "data/statements.h"
#include "foundation/clock.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantHash>

#include <functional>
#include <optional>

namespace balvora {

class Dialogs;
class ScreenDataState;
class StationConfig;
class TDM1;

// What the operator reads when an insert fails; each screen has its own texts.
struct RecordMessages
{
    QString localError;
    QString remoteError;
};

// What became of one row.
struct RecordCopyResult
{
    bool localStored = false;
    bool remoteTried = false;
    bool remoteStored = false;
    bool localMarked = false;   // STATUS_BD "1" in the local row
};

// What became of the rows of one confirmation.
struct RecordBatch
{
    bool refused = false;           // stopped before anything was recorded
    QList<QVariantHash> rows;       // as recorded locally, without STATUS_BD
    QList<RecordCopyResult> results;

    int stored() const;
    bool allStored() const { return !rows.isEmpty() && stored() == rows.size(); }
};

// Records one row of a transfer, stop or service request: the local row first, pending
// (STATUS_BD "0"); then, when the ERP answered the probe, its remote copy (STATUS_BD "1"); and
// only when that copy was made the local row is marked "1". When the ERP answered, the
// remote-copy lock is taken before the local insert and held to the mark, as the weighings do,
// so a resend beside the station never finds the row pending while the station copies it. A row whose local insert failed is
// not copied: the ERP would hold a row the station does not know. The copy is RemoteRowCopy's,
// the weighings' too, so a screen opened while the ERP was down copies its rows once the ERP is
// back. Failures go to the log and reach the operator as the screen's texts, one for each insert.
class RecordCopy
{
public:
    RecordCopy(TDM1 &dm, ScreenDataState &state, QString stationFolder, Dialogs &dialogs, const RecordTable &table,
               RecordMessages messages);

    // The ERP is probed only while the screen's remote switch is on (BANCO_DADOS/Conexao_Remota);
    // the probe also refreshes the screen's indicator.
    RemoteProbe probe();

    // The moment of a confirmation: `now` to the second, moved on by a second while the local
    // table holds a row of the station at that moment. Throws DataError when the table cannot
    // be read.
    QDateTime moment(const QString &idMaquina, const QDateTime &now);
    // The same for a confirmation: nothing when the table cannot be read, which goes to the log
    // and reaches the operator as the screen's local error text.
    std::optional<QDateTime> confirmationMoment(const QString &idMaquina, const QDateTime &now);

    // `row` holds every column but the key and STATUS_BD; ID_MAQUINA and ULTATUAL (from
    // moment()) and the discriminator make its identity.
    RecordCopyResult record(const QVariantHash &row, const RemoteProbe &probe);

    // The rows of one confirmation from the first to the last, each after its own probe; then
    // "Lançamento inserido com sucesso!" when every row was stored.
    RecordBatch recordEach(const QList<QVariantHash> &rows);

    // A confirmation of ticked lines, one row each: refused when nothing is ticked or the
    // station's identity breaks its rule; then the rows `rowsFor` makes for the station's
    // identifier and the confirmation's moment, recorded as recordEach() does.
    using TickedRows = std::function<QList<QVariantHash>(const QString &idMaquina, const QDateTime &moment)>;
    RecordBatch confirmTicked(bool anyTicked, StationConfig &config, const Clock &clock, const TickedRows &rowsFor);

    const RecordTable &table() const { return m_table; }

private:
    void copyRemote(const QVariantHash &row, const RemoteProbe &probe, RecordCopyResult &result);

    TDM1 &m_dm;
    ScreenDataState &m_state;
    QString m_stationFolder;
    Dialogs &m_dialogs;
    const RecordTable &m_table;
    RecordMessages m_messages;
};

} // namespace balvora
