// "Confirmar" of the transfer, unproductive-hours and service-request screens through the real
// parts: the local tables in an SQLite file prepared as the station prepares it, the ERP's tables
// on PostgreSQL (the shared test server, or a server of the test's own where the ERP must be down
// and come back). Each test runs for the three tables.
#include "data/connection.h"
#include "data/dataerror.h"
#include "support/enginefixture.h"
#include "data/localschema.h"
#include "data/remotecopylock.h"
#include "data/rowreader.h"
#include "data/schemasql.h"
#include "data/screendatastate.h"
#include "data/tablelayout.h"
#include "data/tdm1.h"
#include "records/servicerequestrecording.h"
#include "records/transferrecording.h"
#include "records/unproductivehoursrecording.h"
#include "support/pgscratch.h"
#include "support/rowcompare.h"
#include "support/stationdatabases.h"
#include "support/teststation.h"
#include "support/testservices.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace balvora;
using balvora::test::PgScratch;
using balvora::test::PrivatePostgres;
using balvora::test::ScriptedDialogs;
using balvora::test::TestStation;

// Registers TransferInputs as a Qt meta-type, so transferFieldsRefused_data can put whole inputs
// into a QTest column and QFETCH can take them back out.
Q_DECLARE_METATYPE(balvora::TransferInputs)

namespace {

// Every recording is stamped through m_clock, which returns this moment. It carries 250 ms, so the
// row checks show that the stored ULTATUAL keeps only whole seconds.
const QDateTime ConfirmTime(QDate(2026, 3, 5), QTime(14, 7, 33, 250));
// expectedRow derives ULTATUAL, DTATRANSF, HORATRANSF and HORA_SOLICITACAO from this value. Tests
// that move the clock add the same seconds here.
const QDateTime StoredTime(QDate(2026, 3, 5), QTime(14, 7, 33));   // to the second

// Compared as the last dialog of a confirm that stored its rows. It comes after any per-row error
// messages.
const QString Recorded = QStringLiteral("Lançamento inserido com sucesso!");
// Compared character for character, the \r\n included. Only the hours and request recordings can
// show it, because a transfer has no ticked lines.
const QString NothingTicked = QStringLiteral("Nenhum Lançamento selecionado!\r\nMarque pelo menos um e tente novamente...");

// kindRows stores the kind as an int, and each test casts it back.
enum class Kind { Transfer, Hours, Requests };

// rowsOf takes the table name and identity column from this layout. compareRow checks rows column
// by column against it.
const TableLayout &layoutOf(Kind kind)
{
    switch (kind) {
    case Kind::Transfer: return tables::transferenciaOrv();
    case Kind::Hours: return tables::horasImprodutivasOrv();
    case Kind::Requests: return tables::solicitacaoServicoOrv();
    }
    // Every Kind returns inside the switch, so control never gets here and no return value is
    // needed after it.
    Q_UNREACHABLE();
}

// The exact dialog text each kind shows when its local insert fails. The line breaks differ
// between kinds, and the comparison includes them.
QString localError(Kind kind)
{
    switch (kind) {
    case Kind::Transfer: return QStringLiteral("Erro ao tentar salvar no Banco de Dados Local!\r\nFavor verificar a conexão.");
    case Kind::Hours: return QStringLiteral("Erro ao tentar salvar no Banco de Dados!\r\nFavor verificar a conexão.");
    case Kind::Requests: return QStringLiteral("Erro ao tentar salvar no Banco de Dados Local!\n\rFavor verificar a conexão.");
    }
    Q_UNREACHABLE();
}

// For Kind::Hours this equals localError, so a test on hours tells a local failure from a remote
// one only by the rows and results, not by the text.
QString remoteError(Kind kind)
{
    switch (kind) {
    case Kind::Transfer: return QStringLiteral("Erro ao tentar salvar no Banco de Dados Remoto!\r\nFavor verificar a conexão.");
    case Kind::Hours: return QStringLiteral("Erro ao tentar salvar no Banco de Dados!\r\nFavor verificar a conexão.");
    case Kind::Requests: return QStringLiteral("Erro ao tentar salvar no Banco de Dados Remoto!\n\rFavor verificar a conexão.");
    }
    Q_UNREACHABLE();
}

// The default label is the ETIQUETA that expectedRow spells out. Passing an empty string builds
// the "empty label" case of transferFieldsRefused_data.
TransferInputs transferInputs(const QString &etiqueta = QStringLiteral("TS00000042"))
{
    TransferInputs in;
    in.etiqueta = etiqueta;
    in.costCentre = TransferCostCentre{QStringLiteral("310101001"), QStringLiteral("EXTRUSÃO")};
    // costCentre and warehouse are filled here; transferFieldsRefused_data resets each in turn to
    // leave it out.
    in.warehouse = TransferWarehouse{QStringLiteral("01"), QStringLiteral("320101001"), QStringLiteral("03"),
                                     QStringLiteral("TECELAGEM"), QStringLiteral("ARMAZÉM DE FIOS")};
    in.operador = QStringLiteral("JOSÉ DA CONCEIÇÃO");
    return in;
}

UnproductiveHoursInputs hoursInputs(int ticked)
{
    UnproductiveHoursInputs in;
    in.dataIni = QDate(2026, 3, 5);
    in.dataFim = QDate(2026, 3, 4);   // before the start: recorded as entered
    in.horaIni = QTime(6, 5);
    in.horaFim = QTime(22, 40);
    in.motivo = StopReason{QStringLiteral("01"), QStringLiteral("000012"), QStringLiteral("FALTA DE MATÉRIA-PRIMA"),
                           QStringLiteral("3101")};
    for (int i = 1; i <= ticked; ++i)
        in.ticked.append(StoppedResource{QStringLiteral("EXT00%1").arg(i), QStringLiteral("EXTRUSORA %1").arg(i)});
    in.operador = QStringLiteral("JOSÉ DA CONCEIÇÃO");
    return in;
}

ServiceRequestInputs requestInputs(int ticked)
{
    ServiceRequestInputs in;
    in.data = QDate(2026, 3, 6);
    in.tipoManutencao = QStringLiteral("Corretiva");
    in.area = RequestArea{QStringLiteral("MEC"), QStringLiteral("MECÂNICA")};
    in.bem = RequestAsset{QStringLiteral("01"), QStringLiteral("EXT-0001"), QStringLiteral("EXTRUSORA PRINCIPAL"),
                          QStringLiteral("310101001")};
    in.servico = RequestService{QStringLiteral("LUB001"), QStringLiteral("LUBRIFICAÇÃO"), QStringLiteral("MEC"), QStringLiteral("COR")};
    for (int i = 1; i <= ticked; ++i)
        in.ticked.append(RequestTask{QStringLiteral("T0000%1").arg(i), QStringLiteral("VERIFICAR ROLAMENTO %1").arg(i)});
    in.operador = QStringLiteral("JOSÉ DA CONCEIÇÃO");
    return in;
}

// The rows the station must write, spelled out here column by column rather than taken from the
// code under test; `line` counts the ticked lines from 1.
QVariantHash expectedRow(Kind kind, int line, const QString &statusBd, const QDateTime &ultatual = StoredTime)
{
    switch (kind) {
    case Kind::Transfer:
        // Both transfer date columns come from ultatual, so a clock moved by 60 seconds also moves
        // DTATRANSF and HORATRANSF. ID_MAQUINA "TS" and FILIAL "01" are the values init writes to
        // the ini.
        return {{"CCUSTO", "310101001"}, {"DESC_CCUSTO", QStringLiteral("EXTRUSÃO")}, {"FILIAL", "01"},
                {"ETIQUETA", "TS00000042"}, {"DTATRANSF", ultatual.toString("yyyyMMdd")},
                {"HORATRANSF", ultatual.toString("HH:mm")}, {"DESC_ARMAZEM", QStringLiteral("ARMAZÉM DE FIOS")},
                {"FILIAL_ARMAZEM", "01"}, {"CCUSTO_ARMAZEM", "320101001"}, {"LOCAL_ARMAZEM", "03"},
                {"DESC_CCUSTO_ARMAZEM", "TECELAGEM"}, {"OPERADOR", QStringLiteral("JOSÉ DA CONCEIÇÃO")},
                {"ULTATUAL", ultatual}, {"ID_MAQUINA", "TS"}, {"STATUS_BD", statusBd}, {"ENABLED", "0"}};
    case Kind::Hours:
        // DATAINI, DATAFIM, HORAINI and HORAFIM come from hoursInputs and do not follow the clock.
        // Only ULTATUAL does, and line picks the resource.
        return {{"CCUSTO", "3101"}, {"FILIAL", "01"}, {"DATAINI", "20260305"}, {"DATAFIM", "20260304"},
                {"HORAINI", "06:05"}, {"HORAFIM", "22:40"}, {"MOTIVO", "000012"},
                {"DESC_MOTIVO", QStringLiteral("FALTA DE MATÉRIA-PRIMA")}, {"COD_RECURSO", QStringLiteral("EXT00%1").arg(line)},
                {"DESC_RECURSO", QStringLiteral("EXTRUSORA %1").arg(line)}, {"OPERADOR", QStringLiteral("JOSÉ DA CONCEIÇÃO")},
                {"ULTATUAL", ultatual}, {"ID_MAQUINA", "TS"}, {"STATUS_BD", statusBd}};
    case Kind::Requests:
        // DATA_SOLICITACAO comes from the inputs, while HORA_SOLICITACAO follows the clock at
        // minute precision: 14:07:33 is stored as "14:07".
        return {{"FILIAL", "01"}, {"ID_MAQUINA", "TS"}, {"CCUSTO", "310101001"}, {"DATA_SOLICITACAO", "20260306"},
                {"HORA_SOLICITACAO", ultatual.toString("HH:mm")}, {"OPERADOR", QStringLiteral("JOSÉ DA CONCEIÇÃO")},
                {"TURNO", "1"}, {"STATUS_BD", statusBd}, {"STATUS", "0"}, {"ENABLED", 0}, {"ULTATUAL", ultatual},
                {"TIPO_MANUTENCAO", "Corretiva"}, {"CODAREA", "MEC"}, {"NOME_AREA", QStringLiteral("MECÂNICA")},
                {"CODBEM", "EXT-0001"}, {"NOME_BEM", "EXTRUSORA PRINCIPAL"}, {"CODSERVICO", "LUB001"},
                {"NOME_SERVICO", QStringLiteral("LUBRIFICAÇÃO")}, {"CODAREA_SERVICO", "MEC"}, {"TIPOMANUTENCAO", "COR"},
                {"CODTAREFA", QStringLiteral("T0000%1").arg(line)},
                {"DESCRICAO_TAREFA", QStringLiteral("VERIFICAR ROLAMENTO %1").arg(line)}};
    }
    Q_UNREACHABLE();
}

// Rows come back ordered by the identity column, so index i is the i-th ticked line and a second
// confirm's rows follow at n + i. A failing query only warns and yields an empty list, which the
// callers' size checks then reject.
QList<RowReader> rowsOf(const QSqlDatabase &db, Kind kind)
{
    const TableLayout &t = layoutOf(kind);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select * from %1 order by %2").arg(t.name, t.identity()->name)))
        qWarning().noquote() << q.lastError().text();
    QList<RowReader> rows;
    while (q.next())
        rows.append(RowReader(q.record(), t.name));
    return rows;
}

} // namespace

// Each test gets a fresh station directory, ini, data module, local SQLite file and clock from
// init. cleanup releases them, so no rows or connections carry over between tests.
class TestRecordCopy : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // A _data slot that calls kindRows makes its test run once for each of the three kinds.
    void onLineBothDatabases_data() { kindRows(); }
    void onLineBothDatabases();
    void offLineAtCreationThenBack_data() { kindRows(); }
    void offLineAtCreationThenBack();
    void remoteSwitchOffStoresLocally_data() { kindRows(); }
    void remoteSwitchOffStoresLocally();
    void remoteInsertFailsLeavesThePendingRow_data() { kindRows(); }
    void remoteInsertFailsLeavesThePendingRow();
    void localInsertFailsCopiesNothing_data() { kindRows(); }
    void localInsertFailsCopiesNothing();
    void remoteRestartedUnnoticed_data() { kindRows(); }
    void remoteRestartedUnnoticed();
    void aMomentIsNeverUsedTwice_data() { kindRows(); }
    void aMomentIsNeverUsedTwice();
    void aResendHoldingTheCopyLockLeavesTheCopyToIt();
    void transferFieldsRefused_data();
    void transferFieldsRefused();
    void nothingTickedWritesNothing_data();
    void nothingTickedWritesNothing();
    void invalidStationIdentifierRefuses_data() { kindRows(); }
    void invalidStationIdentifierRefuses();

private:
    static void kindRows();
    void openLocal();
    void openRemote(const QString &text);
    bool openScratchErp();
    void makeState(bool remoteSwitch);
    // "Confirmar" once with `lines` ticked lines (a transfer has one row).
    RecordBatch confirm(Kind kind, int lines = 2);
    // A transfer writes a single row. The other kinds write one row per ticked line, and confirm()
    // ticks two by default.
    int rowsPerConfirm(Kind kind) const { return kind == Kind::Transfer ? 1 : 2; }
    [[nodiscard]] bool compareRow(Kind kind, const RowReader &row, const QVariantHash &expected);
    [[nodiscard]] bool localExec(const QString &sql);

    // Owns the temporary directory, the ini config and the scripted dialogs. The data module and
    // the copy lock are built on its directory path.
    std::unique_ptr<TestStation> m_station;
    std::unique_ptr<TDM1> m_dm;
    // Built only by makeState and holds a reference to *m_dm, so it must be released before m_dm.
    std::unique_ptr<ScreenDataState> m_state;
    std::unique_ptr<PgScratch> m_pg;
    // The connected flag of every probe the screen state reports, in order. makeState clears it
    // after create(), so only the probes made by confirm are counted.
    QList<bool> m_indicator;
    // Tests replace this to move time on between confirms. init resets it, so a moved clock never
    // leaks into the next test.
    Clock m_clock = [] { return ConfirmTime; };
};

// The kind goes into the column as an int, so QFETCH needs no meta-type registration for Kind.
void TestRecordCopy::kindRows()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("transfer") << int(Kind::Transfer);
    QTest::newRow("unproductive hours") << int(Kind::Hours);
    QTest::newRow("service requests") << int(Kind::Requests);
}

void TestRecordCopy::init()
{
    m_station = std::make_unique<TestStation>();
    QVERIFY(m_station->dir.isValid());
    m_station->config.CreateIniFile();
    // These two ini values reappear as ID_MAQUINA and FILIAL in every expected row.
    QVERIFY(m_station->config.writeString("MAQUINA", "ID_MAQUINA", "TS"));
    QVERIFY(m_station->config.writeString("MAQUINA", "FILIAL", "01"));
    // The data module takes the station directory's path; cleanup resets it before releasing
    // m_station.
    m_dm = std::make_unique<TDM1>(m_station->dir.path());
    m_indicator.clear();
    m_clock = [] { return ConfirmTime; };
    openLocal();
}

// The order follows the dependencies: the state refers to the data module, and the data module to
// the station directory. The ERP scratch database and the station directory go last.
void TestRecordCopy::cleanup()
{
    m_state.reset();
    m_dm.reset();
    m_pg.reset();
    m_station.reset();
}

void TestRecordCopy::openLocal()
{
    // A QVERIFY inside a helper only returns from the helper. init still ends after a failed open,
    // but QTest then skips the test function.
    QVERIFY(test::openLocalStation(*m_dm, m_station->dir.filePath("station.db")));
}

void TestRecordCopy::openRemote(const QString &text)
{
    test::openRemote(*m_dm, text);
}

bool TestRecordCopy::openScratchErp()
{
    return test::openScratchErp(*m_dm, m_pg);
}

void TestRecordCopy::makeState(bool remoteSwitch)
{
    // remoteSwitch decides whether confirm probes the ERP at all; remoteSwitchOffStoresLocally
    // expects no probe. create() can report a probe of its own, so the list is cleared after it.
    m_state = std::make_unique<ScreenDataState>(*m_dm, QStringList{}, remoteSwitch,
                                                [this](bool connected) { m_indicator.append(connected); });
    m_state->create();
    m_indicator.clear();
}

// A new recording is built on every call, sharing the data module, state, config, dialogs and
// clock. Only the dialogs and rows carry over between two confirms. A transfer ignores lines.
RecordBatch TestRecordCopy::confirm(Kind kind, int lines)
{
    TDM1 &dm = *m_dm;
    ScriptedDialogs &dialogs = m_station->dialogs;
    StationConfig &config = m_station->config;
    switch (kind) {
    case Kind::Transfer: return TransferRecording(dm, *m_state, config, dialogs, m_clock).confirm(transferInputs());
    case Kind::Hours: return UnproductiveHoursRecording(dm, *m_state, config, dialogs, m_clock).confirm(hoursInputs(lines));
    case Kind::Requests: return ServiceRequestRecording(dm, *m_state, config, dialogs, m_clock).confirm(requestInputs(lines));
    }
    Q_UNREACHABLE();
}

// On failure it warns with both the statement and the database's error and returns false, so the
// caller's QVERIFY fails with the cause in the log.
bool TestRecordCopy::localExec(const QString &sql)
{
    QSqlQuery q(m_dm->UniConnection_Local.database());
    if (q.exec(sql))
        return true;
    qWarning().noquote() << sql << q.lastError().text();
    return false;
}

bool TestRecordCopy::compareRow(Kind kind, const RowReader &row, const QVariantHash &expected)
{
    return test::compareRow(layoutOf(kind), row, expected);
}

// ---------------------------------------------------------------------------------------------

// Every ticked line gives one row in each database, each after its own probe; both rows carry
// the same identity and STATUS_BD "1".
void TestRecordCopy::onLineBothDatabases()
{
    QFETCH(int, kind);
    const Kind k = Kind(kind);
    BALVORA_REQUIRE_POSTGRES();
    QVERIFY2(openScratchErp(), qPrintable(m_pg->errorString()));
    makeState(true);

    const RecordBatch batch = confirm(k);
    const int n = rowsPerConfirm(k);
    QCOMPARE(m_station->dialogs.texts(), QStringList{Recorded});
    // The single dialog must be of kind 'S' and offer only the Ok button.
    QCOMPARE(m_station->dialogs.shown().first().kind, QChar(u'S'));
    QCOMPARE(m_station->dialogs.shown().first().buttons, QList<int>{BtnOk});
    // One probe per row, each answered true: two for hours and requests, one for a transfer.
    QCOMPARE(m_indicator, QList<bool>(n, true));
    QVERIFY(batch.allStored());
    const QList<RowReader> local = rowsOf(m_dm->UniConnection_Local.database(), k);
    const QList<RowReader> remote = rowsOf(m_pg->database(), k);
    QCOMPARE(local.size(), n);
    QCOMPARE(remote.size(), n);
    // Both lists are ordered by identity, so the same index holds the same line in both databases.
    for (int i = 0; i < n; ++i) {
        QVERIFY(compareRow(k, local.at(i), expectedRow(k, i + 1, "1")));
        QVERIFY(compareRow(k, remote.at(i), expectedRow(k, i + 1, "1")));
    }
}

// The screen was created with the ERP down: its rows stay local and pending, without an error,
// and the first record after the ERP is back reaches it over a new connection.
void TestRecordCopy::offLineAtCreationThenBack()
{
    QFETCH(int, kind);
    const Kind k = Kind(kind);
    // A server of the test's own can be stopped and restarted without touching the shared test
    // server.
    PrivatePostgres server;
    BALVORA_START_PRIVATE_ERP(server);
    openRemote(server.connectionText());
    QVERIFY2(server.stop(), qPrintable(server.errorString()));
    // The connection is closed as well as the server stopped, so the state created next finds the
    // ERP down.
    m_dm->UniConnection_Remoto.close();
    makeState(true);
    QVERIFY(!m_state->online());

    confirm(k);
    const int n = rowsPerConfirm(k);
    QCOMPARE(m_station->dialogs.texts(), QStringList{Recorded});
    // Each row still probes, and every probe reports false. Yet no error dialog appears, only
    // Recorded.
    QCOMPARE(m_indicator, QList<bool>(n, false));
    QList<RowReader> local = rowsOf(m_dm->UniConnection_Local.database(), k);
    QCOMPARE(local.size(), n);
    for (int i = 0; i < n; ++i)
        QVERIFY(compareRow(k, local.at(i), expectedRow(k, i + 1, "0")));

    QVERIFY2(server.start(), qPrintable(server.errorString()));
    m_station->dialogs.clear();
    m_indicator.clear();
    // A minute later, so the second batch's identities cannot collide with the first batch's
    // pending rows.
    m_clock = [] { return ConfirmTime.addSecs(60); };
    confirm(k);
    QCOMPARE(m_station->dialogs.texts(), QStringList{Recorded});
    QCOMPARE(m_indicator, QList<bool>(n, true));
    local = rowsOf(m_dm->UniConnection_Local.database(), k);
    // The first n rows are untouched by this confirm and keep STATUS_BD "0". The next n were
    // copied and carry "1" with StoredTime plus 60 seconds.
    QCOMPARE(local.size(), 2 * n);
    for (int i = 0; i < n; ++i) {
        QVERIFY(compareRow(k, local.at(i), expectedRow(k, i + 1, "0")));   // left to the resend
        QVERIFY(compareRow(k, local.at(n + i), expectedRow(k, i + 1, "1", StoredTime.addSecs(60))));
    }
    // Read through the station's own reconnected connection, since this test has no m_pg. The ERP
    // holds only the second batch.
    const QList<RowReader> remote = rowsOf(m_dm->UniConnection_Remoto.database(), k);
    QCOMPARE(remote.size(), n);
    for (int i = 0; i < n; ++i)
        QVERIFY(compareRow(k, remote.at(i), expectedRow(k, i + 1, "1", StoredTime.addSecs(60))));
    // Closed here, before server is destroyed at the end of the function.
    m_dm->UniConnection_Remoto.close();
    m_dm->UniConnection_Teste_Banco.close();
}

void TestRecordCopy::remoteSwitchOffStoresLocally()
{
    QFETCH(int, kind);
    const Kind k = Kind(kind);
    BALVORA_REQUIRE_POSTGRES();
    QVERIFY2(openScratchErp(), qPrintable(m_pg->errorString()));
    makeState(false);
    confirm(k);
    QCOMPARE(m_station->dialogs.texts(), QStringList{Recorded});
    QVERIFY(m_indicator.isEmpty());   // never probed
    const QList<RowReader> local = rowsOf(m_dm->UniConnection_Local.database(), k);
    QCOMPARE(local.size(), rowsPerConfirm(k));
    QCOMPARE(local.first().text("STATUS_BD"), QStringLiteral("0"));
    QCOMPARE(rowsOf(m_pg->database(), k).size(), 0);
}

// The ERP answers the probe but cannot take the row: the operator is told for each row, the
// local rows stay pending so the resend sends them, and the records still succeed.
void TestRecordCopy::remoteInsertFailsLeavesThePendingRow()
{
    QFETCH(int, kind);
    const Kind k = Kind(kind);
    BALVORA_REQUIRE_POSTGRES();
    m_pg = std::make_unique<PgScratch>();
    QVERIFY2(m_pg->create(), qPrintable(m_pg->errorString()));   // without the station's tables
    openRemote(m_pg->connectionText());
    makeState(true);

    const RecordBatch batch = confirm(k);
    const int n = rowsPerConfirm(k);
    QStringList expected(n, remoteError(k));
    expected << Recorded;
    QCOMPARE(m_station->dialogs.texts(), expected);
    QCOMPARE(m_indicator, QList<bool>(n, true));
    // Each row was stored locally and the copy was tried. The copy failed, so the local row is not
    // marked and stays pending.
    for (const RecordCopyResult &r : batch.results)
        QVERIFY(r.localStored && r.remoteTried && !r.remoteStored && !r.localMarked);
    const QList<RowReader> local = rowsOf(m_dm->UniConnection_Local.database(), k);
    QCOMPARE(local.size(), n);
    for (int i = 0; i < n; ++i)
        QVERIFY(compareRow(k, local.at(i), expectedRow(k, i + 1, "0")));
    QVERIFY(m_dm->UniConnection_Remoto.isConnected());   // reopened for the next row
}

// A row the local database refused is not copied to the ERP, and no success is announced.
void TestRecordCopy::localInsertFailsCopiesNothing()
{
    QFETCH(int, kind);
    const Kind k = Kind(kind);
    BALVORA_REQUIRE_POSTGRES();
    QVERIFY2(openScratchErp(), qPrintable(m_pg->errorString()));
    makeState(true);
    const QString table = layoutOf(k).name;
    // The trigger aborts every insert into the kind's table with an error, so the local insert
    // fails on an otherwise usable database.
    QVERIFY(localExec(QStringLiteral("CREATE TRIGGER no_insert BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'disk full'); END").arg(table)));

    const RecordBatch batch = confirm(k);
    const int n = rowsPerConfirm(k);
    // One local error per row, with no Recorded after them.
    QCOMPARE(m_station->dialogs.texts(), QStringList(n, localError(k)));
    // remoteTried false shows that a row refused locally never reaches the ERP's insert.
    for (const RecordCopyResult &r : batch.results)
        QVERIFY(!r.localStored && !r.remoteTried);
    QCOMPARE(rowsOf(m_dm->UniConnection_Local.database(), k).size(), 0);
    QCOMPARE(rowsOf(m_pg->database(), k).size(), 0);
}

// The ERP restarted between two records: the station's connection is dead without knowing it.
// The row still reaches the ERP, once.
void TestRecordCopy::remoteRestartedUnnoticed()
{
    QFETCH(int, kind);
    const Kind k = Kind(kind);
    PrivatePostgres server;
    BALVORA_START_PRIVATE_ERP(server);
    openRemote(server.connectionText());
    makeState(true);
    confirm(k);
    // The station's open connection now points at a server that was restarted.
    QVERIFY2(server.stop() && server.start(), qPrintable(server.errorString()));
    // The station still believes it is connected, so the next confirm meets the dead connection
    // itself.
    QVERIFY(m_dm->UniConnection_Remoto.isConnected());
    m_station->dialogs.clear();
    m_clock = [] { return ConfirmTime.addSecs(60); };
    confirm(k);
    QCOMPARE(m_station->dialogs.texts(), QStringList{Recorded});
    const int n = rowsPerConfirm(k);
    const QList<RowReader> local = rowsOf(m_dm->UniConnection_Local.database(), k);
    QCOMPARE(local.size(), 2 * n);
    // The second batch is also marked as copied, so the dead connection was replaced within the
    // same confirm.
    for (const RowReader &row : local)
        QCOMPARE(row.text("STATUS_BD"), QStringLiteral("1"));
    // Exactly 2n remote rows: nothing from the first batch was sent again, and each second-batch
    // row arrived once.
    QCOMPARE(rowsOf(m_dm->UniConnection_Remoto.database(), k).size(), 2 * n);
    m_dm->UniConnection_Remoto.close();
    m_dm->UniConnection_Teste_Banco.close();
}

// Two confirmations within one second: the second moves on by a second, so each row keeps an
// identity of its own in both databases.
void TestRecordCopy::aMomentIsNeverUsedTwice()
{
    QFETCH(int, kind);
    const Kind k = Kind(kind);
    BALVORA_REQUIRE_POSTGRES();
    QVERIFY2(openScratchErp(), qPrintable(m_pg->errorString()));
    makeState(true);
    // The clock is not moved, so both confirms see the same instant. The second stores StoredTime
    // plus one second instead.
    confirm(k);
    confirm(k);
    const int n = rowsPerConfirm(k);
    // The same check runs on the local file and on the ERP, since the identity must be unique in
    // each.
    for (const QSqlDatabase &db : {m_dm->UniConnection_Local.database(), m_pg->database()}) {
        const QList<RowReader> rows = rowsOf(db, k);
        QCOMPARE(rows.size(), 2 * n);
        for (int i = 0; i < n; ++i) {
            QCOMPARE(rows.at(i).dateTime("ULTATUAL"), StoredTime);
            QCOMPARE(rows.at(n + i).dateTime("ULTATUAL"), StoredTime.addSecs(1));
        }
    }
}

void TestRecordCopy::aResendHoldingTheCopyLockLeavesTheCopyToIt()
{
    BALVORA_REQUIRE_POSTGRES();
    QVERIFY2(openScratchErp(), qPrintable(m_pg->errorString()));
    makeState(true);
    // The lock lives in the station directory, where a resend would take it. It stays held for the
    // whole confirm below.
    RemoteCopyLock resend(m_station->dir.path());
    QVERIFY(resend.acquire(0));
    confirm(Kind::Transfer);
    // The held lock makes the copy step report the remote error. The row is still stored locally
    // as pending, and the ERP stays empty.
    QCOMPARE(m_station->dialogs.texts(), (QStringList{remoteError(Kind::Transfer), Recorded}));
    const QList<RowReader> local = rowsOf(m_dm->UniConnection_Local.database(), Kind::Transfer);
    QCOMPARE(local.size(), 1);
    QCOMPARE(local.first().text("STATUS_BD"), QStringLiteral("0"));
    QCOMPARE(rowsOf(m_pg->database(), Kind::Transfer).size(), 0);
}

// Each row removes exactly one of the three fields that a transfer requires.
void TestRecordCopy::transferFieldsRefused_data()
{
    QTest::addColumn<TransferInputs>("inputs");
    TransferInputs noLabel = transferInputs(QString());
    TransferInputs noCentre = transferInputs();
    noCentre.costCentre.reset();
    TransferInputs noWarehouse = transferInputs();
    noWarehouse.warehouse.reset();
    QTest::newRow("empty label") << noLabel;
    QTest::newRow("no cost centre") << noCentre;
    QTest::newRow("no warehouse") << noWarehouse;
}

// The probe runs before the fields are checked (the indicator shows it); nothing is written.
void TestRecordCopy::transferFieldsRefused()
{
    QFETCH(TransferInputs, inputs);
    BALVORA_REQUIRE_POSTGRES();
    QVERIFY2(openScratchErp(), qPrintable(m_pg->errorString()));
    makeState(true);
    // Built here because confirm() always passes the default transferInputs.
    const RecordBatch batch = TransferRecording(*m_dm, *m_state, m_station->config, m_station->dialogs, m_clock).confirm(inputs);
    QVERIFY(batch.refused);
    QCOMPARE(m_station->dialogs.texts(),
             QStringList{QStringLiteral("Favor verificar os campos de Centro de Custo e Armazém,\n\ros mesmos não podem estar vazios!")});
    // The single true shows that the probe ran before the field check refused the record.
    QCOMPARE(m_indicator, QList<bool>{true});
    QCOMPARE(rowsOf(m_dm->UniConnection_Local.database(), Kind::Transfer).size(), 0);
    QCOMPARE(rowsOf(m_pg->database(), Kind::Transfer).size(), 0);
}

void TestRecordCopy::nothingTickedWritesNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("unproductive hours") << int(Kind::Hours);
    QTest::newRow("service requests") << int(Kind::Requests);
}

void TestRecordCopy::nothingTickedWritesNothing()
{
    QFETCH(int, kind);
    // The remote switch is off, so no ERP is probed and this test needs no PostgreSQL.
    makeState(false);
    const RecordBatch batch = confirm(Kind(kind), 0);
    QVERIFY(batch.refused);
    QCOMPARE(m_station->dialogs.texts(), QStringList{NothingTicked});
    QCOMPARE(rowsOf(m_dm->UniConnection_Local.database(), Kind(kind)).size(), 0);
}

// The identifier is part of every row's identity: a value outside its rule refuses the record.
void TestRecordCopy::invalidStationIdentifierRefuses()
{
    QFETCH(int, kind);
    // A station identifier containing a space, which the recordings refuse before writing any row.
    QVERIFY(m_station->config.writeString("MAQUINA", "ID_MAQUINA", "T S"));
    makeState(false);
    const RecordBatch batch = confirm(Kind(kind));
    QVERIFY(batch.refused);
    // Exactly one dialog, naming the ini key, and no Recorded after it.
    QCOMPARE(m_station->dialogs.shown().size(), 1);
    QVERIFY(m_station->dialogs.texts().first().contains("ID_MAQUINA"));
    QCOMPARE(rowsOf(m_dm->UniConnection_Local.database(), Kind(kind)).size(), 0);
}

// A main without widgets: the recordings show their messages through the scripted dialogs.
QTEST_GUILESS_MAIN(TestRecordCopy)
#include "tst_recordcopy.moc"
