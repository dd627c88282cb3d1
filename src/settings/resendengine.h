#pragma once

#include "data/sqlexec.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <functional>

namespace balvora {

class RemoteCopyLock;
struct TableLayout;

// Which of the station's tables a resend run copies: the weighings (production and loss) and
// the records of the transfer, unproductive-hours and service-request screens.
enum class ResendTable { Producao, Perdas, Transferencias, HorasImprodutivas, Solicitacoes };

// The filter a run lists by: the station's branch, its identifier and its three cost centres as
// written (the settings screen's fields or the configuration file). The list binds each centre
// by erp::centreParameter: an empty one is "0" and matches nothing, whoever lists.
struct ResendFilter
{
    QString filial;
    QString idMaquina;
    QString centro1;
    QString centro2;
    QString centro3;

    // The station's own filter: FILIAL, ID_MAQUINA and CENTRO_CUSTO1 to 3 of MAQUINA, each read
    // through `read(section, key)`.
    static ResendFilter ofStation(const std::function<QString(const QString &section, const QString &key)> &read);
};

// A column of a table's list: the table's column and the grid's title for it.
struct PendingColumn
{
    QString column;
    QString title;
};

// One pending local row as the list shows it, with its local key; `cells` in the order of
// ResendEngine::listColumns.
struct PendingRow
{
    qint64 key = 0;
    QStringList cells;
};

// How many rows of a table wait for the resend, and when the oldest of them was recorded
// (invalid when none does).
struct PendingSummary
{
    qint64 rows = 0;
    QDateTime oldest;
};

// A pending row a run could not send, while it sent the others.
struct ResendProblem
{
    enum class Kind {
        OtherRecord,   // the ERP holds its identity for another record (a label of another weighing)
        Refused,       // the ERP refused the row (a constraint, a value too long): `reason` says why
        HeldBack,      // a loss row waiting for an earlier row of its label and component (`waitsFor`)
    };
    Kind kind = Kind::Refused;
    qint64 key = 0;          // the local row
    QStringList identity;    // the values of its identity: the label, the component ...
    QString reason;          // the database's words (Refused)
    qint64 waitsFor = 0;     // the local row it waits for (HeldBack)
};

// What one run did. Rows "only marked" were found in the ERP already (a copy committed by an
// earlier run or by the recording, whose local mark was lost): they are marked without a second
// copy. Rows "left" are still pending: the problems say why for each row the run went past;
// `firstError` is the first technical account (for the log and plant IT, never a password), and
// `stopped` says that a failure (the ERP gone, the local database failing) ended the run there.
struct ResendReport
{
    qint64 listed = 0;
    qint64 sent = 0;
    qint64 onlyMarked = 0;
    qint64 left = 0;
    QString firstError;
    bool stopped = false;
    QList<ResendProblem> problems;

    bool complete() const { return left == 0 && firstError.isEmpty(); }
};

// Copies the pending rows of one station table to the ERP and marks them sent (STATUS_BD 3, one
// ULTATUAL per run in both databases). Rows go in batches, and each batch keeps the order of
// effects of a row-by-row copy as the ERP sees it:
//   1. the batch's rows are read again and only those still pending are taken (the recording
//      may have copied one meanwhile);
//   2. one statement asks which of their identities the ERP holds already;
//   3. the missing rows are inserted with multi-row statements in one remote transaction, which
//      is committed; when the ERP refuses that, the rows go again by halves down to the row it
//      refuses, which stays pending (reported with the database's reason) while the rest go;
//   4. the batch is marked locally in one transaction.
// A crash or an outage between 3 and 4 leaves rows that the next run finds in the ERP and only
// marks, so no row is copied twice and none is marked before its copy is committed. BEGIN and
// COMMIT are bounded like every other remote statement.
//
// Identity of a remote row (RowIdentity, the recording's too): production rows by their label,
// loss rows by label and component, matched by count where one loss holds a component twice; a
// remote row with the identity but another date or start time is a different weighing that
// reused the label number: the local row is then left pending and reported rather than marking a
// weighing the ERP never received.
// Transfers, stops and service requests by the identity their recording gives them (RecordTable and CopiedTable:
// station, moment of the confirmation, and the label, resource or task). Their moment is that
// identity, so a resend keeps it: the remote copy carries the row's own ULTATUAL and only
// STATUS_BD 3 is marked, in the copy and in the local row (a run time there would make the copy
// another row to the next lookup, and to the recording's own).
class ResendEngine
{
public:
    using Progress = std::function<void(qint64 done, qint64 total)>;

    ResendEngine(QSqlDatabase local, QSqlDatabase remote, ResendTable table);

    // Taken around each batch when given; see RemoteCopyLock.
    void setLock(RemoteCopyLock *lock, int timeoutMs = 60000);
    // Rows per batch; 0 sizes each batch from the last one's time, up to the engine's largest for
    // the remote database.
    void setBatchRows(int rows) { m_batchRows = rows; }

    // Every table, in the order a run of all of them sends them.
    static QList<ResendTable> allTables();
    static const TableLayout &layout(ResendTable table);
    // The columns copied into the ERP, in the order the copy lists name them.
    static QStringList copyColumns(ResendTable table);
    // The columns the list shows, and the one (a description) that takes the grid's spare width.
    static QList<PendingColumn> listColumns(ResendTable table);
    static int descriptionColumn(ResendTable table);
    // Whether a run writes its own time into ULTATUAL (the weighings) or keeps the row's (records,
    // whose moment is part of their identity).
    static bool stampsRunTime(ResendTable table);

    // The pending rows of the station, in list order. Throws DataError.
    QList<PendingRow> list(const ResendFilter &filter) const;

    // How many rows list() would give, and the oldest's moment: read from the local database
    // alone, so it works while the ERP is down. Throws DataError.
    PendingSummary pending(const ResendFilter &filter) const;

    // Copies and marks the rows with these local keys, in the order they were recorded (by key). `runTime` is the ULTATUAL of
    // every row of the run. With dryRun nothing is written: the report says what a run would do.
    ResendReport send(const QList<qint64> &keys, const QDateTime &runTime, const Progress &progress = {},
                      bool dryRun = false);

    // list() and send() in one.
    ResendReport run(const ResendFilter &filter, const QDateTime &runTime, const Progress &progress = {},
                     bool dryRun = false);

private:
    struct Batch;
    struct TablePlan;
    static const TablePlan &plan(ResendTable table);
    SqlParams listParams(const ResendFilter &filter) const;
    QSqlQuery pendingColumn(const ResendFilter &filter, const QString &column) const;
    QList<qint64> pendingKeys(const ResendFilter &filter) const;
    void sendBatch(Batch &batch, const QDateTime &runTime, bool dryRun, ResendReport &report);
    // Step 3 for `rows` (in key order, each with its identity's text): what the ERP took is added
    // to `inserted`, a refused row is reported and holds back the later rows of its identity.
    struct Candidate;
    void insertOrFindRefused(const QList<Candidate> &rows, const QSqlRecord &header, const QDateTime &runTime,
                             QHash<QString, qint64> &blocked, QList<qint64> &inserted, ResendReport &report);
    bool remoteAnswers() const;
    int batchRows() const;
    using LocalRow = QList<QVariant>;   // one local row's values, by the position of its query's columns (RemoteRowCopy's)
    // The copy into PostgreSQL reads the local rows from SQLite itself (the fast way of the
    // weighings' resend), so a batch reads only what tells its rows apart; otherwise the rows a
    // batch reads whole are what is inserted.
    bool copiesStraightFromSqlite() const;

    QSqlDatabase m_local;
    QSqlDatabase m_remote;
    ResendTable m_table;
    RemoteCopyLock *m_lock = nullptr;
    int m_lockTimeoutMs = 60000;
    int m_batchRows = 0;
};

} // namespace balvora
