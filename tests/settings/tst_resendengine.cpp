// The resend against a real ERP stand-in: an SQLite local database as the station keeps it and a
// PostgreSQL database with the station's tables (a scratch one on the shared server, or a private
// server the test stops in the middle of a run).
#include "data/connection.h"
#include "data/localschema.h"
#include "data/perdastable.h"
#include "data/pesagemtable.h"
#include "data/schemasql.h"
#include "data/tablelayout.h"
#include "data/tablewriter.h"
#include "records/servicerequestrecording.h"
#include "records/transferrecording.h"
#include "records/unproductivehoursrecording.h"
#include "settings/resendengine.h"
#include "settings/resendtexts.h"
#include "support/sqlscalar.h"
#include "support/enginefixture.h"
#include "support/pgscratch.h"
#include "support/rowfactory.h"
#include "support/testservices.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <thread>

using namespace balvora;
using namespace balvora::test;

// Registers ResendFilter with Qt's meta-type system, so listFilters_data can declare a column of
// that type with QTest::addColumn and listFilters can read it back with QFETCH.
Q_DECLARE_METATYPE(balvora::ResendFilter)

namespace {

// The moment handed to each run. Production and loss copies must come back with ULTATUAL equal to
// it, on both sides. Because it carries 250 ms, the exact QCOMPARE in
// copiesEveryColumnOnceAndMarksBothCopies also shows that the milliseconds survive the round trip
// through either ERP engine.
const QDateTime RunTime(QDate(2026, 12, 13), QTime(14, 30, 5, 250));
// The ULTATUAL of every row these helpers build. Records are stamped at this moment plus a few
// seconds, which recordsCopiedOnceKeepingTheirMoment checks as a window of three seconds.
const QDateTime RecordedAt(QDate(2026, 12, 12), QTime(22, 10, 0));

// Branch, station identifier and three cost centres, only the first one set. listFilters shows
// that empty centres match no row, so this filter lists only the station's rows whose cost centre
// is 3101, including the padded "3101     " the rows carry.
ResendFilter stationFilter()
{
    return {QStringLiteral("01"), QStringLiteral("ZQ"), QStringLiteral("3101"), QString(), QString()};
}

// The key values of one local production or loss row. The defaults describe a pending row of
// station ZQ in branch 01 that stationFilter lists. Each test changes just the field that should
// move a row out of the list (station, branch, status, cost centre) or make it differ from an ERP
// copy (DTAPONT).
struct Pending
{
    // Not explicit, so brace lists such as {"ZQ0000001"} or {"ZQ0000007", "MP0001"} build Pending
    // values directly in the QList literals the tests use.
    Pending(QString label, QString component = QString())
        : etiqueta(std::move(label))
        , componente(std::move(component))
    {
    }
    QString etiqueta;
    QString componente;   // loss rows only
    // Padded to nine characters, while stationFilter and the configuration say "3101". Every
    // listed row therefore proves that the list matches the trimmed value.
    QString ccusto = QStringLiteral("3101     ");   // as the ERP's order list gives it
    QString filial = QStringLiteral("01");
    QString idMaquina = QStringLiteral("ZQ");
    QString dtapont = QStringLiteral("20261212");
    QString horaini = QStringLiteral("22:10");
    // 0 is pending. 1 is a row copied when it was recorded, which no run may list. The tests
    // expect 3 on both copies after a resend.
    int status = 0;
};

// Builds a full production or loss row with fullRow, which gets the values set here and fills the
// rest of the layout. `n` shifts PESOBRUTO (20.5, 21.5, ...) so the rows of one test differ in a
// float column. DESCPROD takes sixty characters of awkwardText, so the copy is checked on hard
// text as well.
QVariantHash rowOf(ResendTable table, const Pending &p, int n)
{
    const TableLayout &layout = ResendEngine::layout(table);
    QVariantHash values{{"ETIQUETA_ORV", p.etiqueta},
                        {"CCUSTO", p.ccusto},
                        {"FILIAL", p.filial},
                        {"ID_MAQUINA", p.idMaquina},
                        {"DTAPONT", p.dtapont},
                        {"HORAINI", p.horaini},
                        {"ULTATUAL", RecordedAt},
                        {"PESOBRUTO", 20.5 + n},
                        {"DESCPROD", awkwardText().left(60)}};
    // Production takes STATUS_BD as a number. The loss row takes it as text and also gets
    // COD_COMPONENTE, which joins the label in a loss row's identity (see identitySql).
    if (table == ResendTable::Producao) {
        values.insert("STATUS_BD", p.status);
    } else {
        values.insert("STATUS_BD", QString::number(p.status));
        values.insert("COD_COMPONENTE", p.componente);
    }
    return fullRow(layout, values);
}

// Chooses the writer by table: PesagemTable for production, PerdasTable for loss, and a
// TableWriter over the engine's own layout for the three record tables. It writes to whatever
// database it is given, so the tests also use it to plant copies in the ERP before a run.
void insertRow(const QSqlDatabase &db, ResendTable table, const QVariantHash &row)
{
    if (table == ResendTable::Producao)
        PesagemTable(db).insert(row);
    else if (table == ResendTable::Perdas)
        PerdasTable(db).insert(row);
    else
        TableWriter(db, ResendEngine::layout(table)).insert(row);
}

// Transfers, stops and service requests. They are built by recordRow from their recordings and
// identified by station, moment and a code (see identitySql), where production and loss rows are
// built by rowOf and keyed by label.
bool isRecord(ResendTable t)
{
    return t != ResendTable::Producao && t != ResendTable::Perdas;
}

// Rows of a transfer, stop or service request as their recordings build them: row `i` of the
// station `idMaquina`. Stops and requests come three to a confirmation, one per ticked resource
// or task, sharing its moment; a label is transferred twice, at two moments.
QVariantHash recordRow(ResendTable t, int i, const QString &idMaquina = QStringLiteral("ZQ"), const QString &status = QStringLiteral("0"))
{
    // Filled by the recording that matches the table. Only STATUS_BD is changed afterwards.
    QVariantHash row;
    switch (t) {
    case ResendTable::Transferencias: {
        TransferInputs in;
        // The label is i / 2 plus 40, so i = 0 and 1 both give TS00000040 and i = 2 gives
        // TS00000041. Their moments still differ by a second each, so each transfer keeps its own
        // identity.
        in.etiqueta = QStringLiteral("TS%1").arg(40 + i / 2, 8, 10, QLatin1Char('0'));
        in.costCentre = TransferCostCentre{QStringLiteral("310101001"), awkwardText().left(40)};
        in.warehouse = TransferWarehouse{QStringLiteral("01"), QStringLiteral("310101002"), QStringLiteral("03"),
                                         QStringLiteral("EXPEDIÇÃO"), QStringLiteral("ARMAZÉM 03")};
        in.operador = QStringLiteral("JOÃO");
        row = TransferRecording::row(in, QStringLiteral("01"), idMaquina, RecordedAt.addSecs(i));
        break;
    }
    case ResendTable::HorasImprodutivas: {
        UnproductiveHoursInputs in;
        in.dataIni = QDate(2026, 12, 12);
        in.dataFim = QDate(2026, 12, 12);
        in.horaIni = QTime(8, 0);
        in.horaFim = QTime(9, 30);
        in.motivo = StopReason{QStringLiteral("01"), QStringLiteral("000012"), awkwardText().left(50), QStringLiteral("3101     ")};
        in.operador = QStringLiteral("JOÃO");
        // The resource is i % 3 (EXT000 to EXT002) and the moment is i / 3. Rows 0, 1 and 2
        // therefore share one moment and form one confirmation with three ticked resources, still
        // told apart by COD_RECURSO.
        row = UnproductiveHoursRecording::row(in, StoppedResource{QStringLiteral("EXT%1").arg(i % 3, 3, 10, QLatin1Char('0')),
                                                                  QStringLiteral("EXTRUSORA %1").arg(i % 3)},
                                              idMaquina, RecordedAt.addSecs(i / 3));
        break;
    }
    case ResendTable::Solicitacoes: {
        ServiceRequestInputs in;
        in.data = QDate(2026, 12, 12);
        in.tipoManutencao = ServiceRequestRecording::Corretiva;
        in.area = RequestArea{QStringLiteral("000001"), QStringLiteral("PRODUÇÃO")};
        in.bem = RequestAsset{QStringLiteral("02"), QStringLiteral("EXT-01"), QStringLiteral("EXTRUSORA 1"), QStringLiteral("3101     ")};
        in.servico = RequestService{QStringLiteral("000003"), QStringLiteral("REVISÃO"), QStringLiteral("000001"), QStringLiteral("COR")};
        in.operador = QStringLiteral("JOÃO");
        // Built like the stops: the task code is i % 3 (T00000 to T00002) and the moment is i / 3.
        // Three rows make one confirmation, told apart by CODTAREFA. The task text is 250
        // characters of awkwardText.
        row = ServiceRequestRecording::row(in, RequestTask{QStringLiteral("T%1").arg(i % 3, 5, 10, QLatin1Char('0')), awkwardText().left(250)},
                                           idMaquina, RecordedAt.addSecs(i / 3));
        break;
    }
    // Only the three record tables reach this switch. Callers check isRecord first, and
    // addRecordTables passes only these to recordRow.
    default: Q_UNREACHABLE();
    }
    // Inserted as text after the recording has built the row, replacing any value the recording
    // set. The default "0" leaves the row pending, while "1" marks it as copied when recorded.
    row.insert(QStringLiteral("STATUS_BD"), status);
    return row;
}

// The station's `n` pending rows of any table.
QList<QVariantHash> stationRows(ResendTable t, int n)
{
    // Records take their index as recordRow's `i`. Production gets labels ZQ0000001 upward. Loss
    // gets one label, ZQ0000007, with components MP0001 upward, so n = 3 gives MP0001, MP0002 and
    // MP0003.
    QList<QVariantHash> out;
    for (int i = 0; i < n; ++i) {
        if (isRecord(t))
            out.append(recordRow(t, i));
        else if (t == ResendTable::Producao)
            out.append(rowOf(t, Pending(QStringLiteral("ZQ%1").arg(i + 1, 7, 10, QLatin1Char('0'))), i));
        else
            out.append(rowOf(t, Pending(QStringLiteral("ZQ0000007"), QStringLiteral("MP%1").arg(i + 1, 4, 10, QLatin1Char('0'))), i));
    }
    return out;
}

// Rows the station's run must leave alone: another station's, and one copied when it was recorded.
QList<QVariantHash> rowsNotListed(ResendTable t)
{
    // Exactly one of the two rows keeps STATUS_BD 0, the other station's, and nothingPending
    // counts on that. For records the second row uses index 50, whose moment (and, for transfers,
    // label) differs from rows 0 to 2, so it cannot stand for one of them.
    if (isRecord(t))
        return {recordRow(t, 0, QStringLiteral("ZR")), recordRow(t, 50, QStringLiteral("ZQ"), QStringLiteral("1"))};
    Pending other{"ZR0000001", "MP0001"};
    other.idMaquina = "ZR";
    Pending sent{"ZQ0000900", "MP0001"};
    sent.status = 1;
    return {rowOf(t, other, 0), rowOf(t, sent, 1)};
}

// The columns that name a row's remote copy, as the tests count distinct copies.
QString identitySql(ResendTable t)
{
    // One list of columns per table. The tests use it both to count distinct copies and, in
    // recordsCopiedOnceKeepingTheirMoment, to put the remote and local rows in the same order.
    switch (t) {
    case ResendTable::Producao: return QStringLiteral("ETIQUETA_ORV");
    case ResendTable::Perdas: return QStringLiteral("ETIQUETA_ORV, COD_COMPONENTE");
    case ResendTable::Transferencias: return QStringLiteral("ID_MAQUINA, ULTATUAL, ETIQUETA");
    case ResendTable::HorasImprodutivas: return QStringLiteral("ID_MAQUINA, ULTATUAL, COD_RECURSO");
    case ResendTable::Solicitacoes: return QStringLiteral("ID_MAQUINA, ULTATUAL, CODTAREFA");
    }
    // Reached only by a value outside the enum, since every case above returns.
    Q_UNREACHABLE();
}

// Counts the rows of the table's layout name, optionally narrowed by a `where` text the caller
// writes in full.
qint64 countWhere(const QSqlDatabase &db, ResendTable t, const QString &where = QString())
{
    return scalar(db, QStringLiteral("select count(*) from %1 %2").arg(ResendEngine::layout(t).name, where));
}

// Equal to countWhere exactly when no identity appears twice. The tests compare both with the
// number of rows to prove that each row reached the ERP once.
qint64 distinctCopies(const QSqlDatabase &db, ResendTable t)
{
    return scalar(db, QStringLiteral("select count(*) from (select distinct %1 from %2) d").arg(identitySql(t), ResendEngine::layout(t).name));
}

// Declares the int "table" data column and a row for each record table. `withWeighings` adds
// production and loss first, for tests that run over all five tables.
void addRecordTables(bool withWeighings = false)
{
    QTest::addColumn<int>("table");
    if (withWeighings) {
        QTest::newRow("production") << int(ResendTable::Producao);
        QTest::newRow("loss") << int(ResendTable::Perdas);
    }
    QTest::newRow("transfers") << int(ResendTable::Transferencias);
    QTest::newRow("stops, three resources ticked") << int(ResendTable::HorasImprodutivas);
    QTest::newRow("service requests, three tasks ticked") << int(ResendTable::Solicitacoes);
}

} // namespace

// Each test gets a fresh temporary folder holding the station's SQLite database, opened in init.
// The ERP side is opened by the test itself, either through openErp or through a private server
// the test controls.
class TestResendEngine : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The station's local database, station.db, inside m_dir.
    std::unique_ptr<Connection> m_local;
    // A scratch PostgreSQL database used as the ERP. It is reset in cleanup along with the other
    // connections.
    std::unique_ptr<PgScratch> m_pg;

    // Requires init to have opened m_local.
    QSqlDatabase local() const { return m_local->database(); }
    std::unique_ptr<Connection> m_sqliteErp;   // an ERP stand-in that takes bound multi-row inserts, as SQL Server does

    // Prefers the SQLite ERP when one was opened, otherwise the scratch PostgreSQL. One of the two
    // must exist before this is called.
    QSqlDatabase remote() const { return m_sqliteErp ? m_sqliteErp->database() : m_pg->database(); }

    // "sqlite" opens erp.db beside the station database and gives it the local schema. Any other
    // value creates a scratch PostgreSQL database and runs the station script on it. It returns
    // false at the first step that fails.
    bool openErp(const QString &engine)
    {
        if (engine == QLatin1String("sqlite")) {
            m_sqliteErp = std::make_unique<Connection>(QStringLiteral("erp"), m_dir->path());
            m_sqliteErp->setConnectionText(QStringLiteral("Provider Name=SQLite;Data Source=erp.db"));
            QSqlDatabase db;
            QString error;
            // The comma expression stores the open database in `db` and only then lets
            // LocalSchema::ensure create the tables. The && skips both when the open fails.
            return m_sqliteErp->open() && (db = m_sqliteErp->database(), LocalSchema::ensure(db, &error));
        }
        m_pg = std::make_unique<PgScratch>();
        return m_pg->create() && m_pg->runScript(dbScript("postgresql", schemasql::Group::Station));
    }

    // Opens station.db in the test's folder and brings its schema up with LocalSchema::ensure. It
    // returns false if either step fails.
    bool openLocal()
    {
        m_local = std::make_unique<Connection>(QStringLiteral("local"), m_dir->path());
        m_local->setConnectionText(QStringLiteral("Provider Name=SQLite;Data Source=station.db"));
        if (!m_local->open())
            return false;
        QSqlDatabase db = m_local->database();
        QString error;
        return LocalSchema::ensure(db, &error);
    }

    // Numbers the rows from 0 in list order. The nth row's PESOBRUTO is therefore 20.5 + n, the
    // same value a test gets when it calls rowOf with that index to copy a row to the ERP.
    void addLocal(ResendTable table, const QList<Pending> &rows)
    {
        int n = 0;
        for (const Pending &p : rows)
            insertRow(local(), table, rowOf(table, p, n++));
    }

    // Orders by label, and by component for loss rows. The remote and local lists can then be
    // paired by index.
    static QList<QSqlRecord> rows(const QSqlDatabase &db, ResendTable table, const QString &where = QString())
    {
        const TableLayout &layout = ResendEngine::layout(table);
        QSqlQuery q(db);
        // Floats are read as doubles on both engines, so the fuzzy float comparison works on
        // numbers.
        q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        const QString order = table == ResendTable::Producao ? QStringLiteral("ETIQUETA_ORV") : QStringLiteral("ETIQUETA_ORV, COD_COMPONENTE");
        // A failed query only warns and returns no rows, and the size comparisons that follow then
        // fail.
        if (!q.exec(QStringLiteral("select * from %1 %2 order by %3").arg(layout.name, where, order)))
            qWarning() << q.lastError().text();
        QList<QSqlRecord> out;
        while (q.next())
            out.append(q.record());
        return out;
    }

    // Trimmed, since either engine may hand the status back padded. The tests compare it with "3".
    static QString status(const QSqlRecord &r) { return r.value(QStringLiteral("STATUS_BD")).toString().trimmed(); }

private Q_SLOTS:
    // A new temporary folder for each test, so station.db and erp.db start empty every time.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(openLocal());
    }

    // Drops the ERP and local connections, then the scratch PostgreSQL database. The folder is
    // replaced by the next init.
    void cleanup()
    {
        m_sqliteErp.reset();
        m_local.reset();
        m_pg.reset();
    }

    // The columns a resent row carries, in the order the plant's integration lists them: a column
    // dropped from or added to the copy shows here, whatever the rows of the other tests hold.
    void copyListsAreThePlantsLists_data()
    {
        // Each row pairs a table with the exact list of columns a resend copies. The comparison is
        // of whole lists, so the order counts as well as the members.
        QTest::addColumn<int>("table");
        QTest::addColumn<QStringList>("columns");
        // The packaging columns (tare, added weight, quantity, code and description for each of
        // five kinds). Production and loss share them, each at the same place in its list.
        const QStringList tare{
            "TARA_CAIXA", "TARA_TUBETE", "TARA_PALLET", "TARA_DIVISORIA", "TARA_PALETEIRA",
            "ADDPESO_CAIXA", "ADDPESO_TUBETE", "ADDPESO_PALLET", "ADDPESO_DIVISORIA", "ADDPESO_PALETEIRA",
            "QTD_CAIXA", "QTD_TUBETE", "QTD_PALLET", "QTD_DIVISORIA", "QTD_PALETEIRA",
            "CODIGO_CAIXA", "CODIGO_TUBETE", "CODIGO_PALLET", "CODIGO_DIVISORIA", "CODIGO_PALETEIRA",
            "DESC_CAIXA", "DESC_TUBETE", "DESC_PALLET", "DESC_DIVISORIA", "DESC_PALETEIRA"};
        // The production list: the order, product and weighing columns, then the tare columns,
        // then the weighing's own tare, the deviation columns, TRB, the source coil and the crew.
        QTest::newRow("pesagem_orv")
            << int(ResendTable::Producao)
            << QStringList{"ORDEM_PROD", "R_E_C_N_O_SC2010", "CCUSTO", "FILIAL", "LOCAL", "R_E_C_N_O_SB1010",
                           "PRODUTO", "DESCPROD", "GRM2", "GRML", "CORPROD", "B1_CONV", "REFERENCIA", "DTAPONT",
                           "PESOLIQ", "PESOBRUTO", "QTDPROD", "HORAINI", "R_E_C_N_O_SH1010", "FERRAM",
                           "DESCFERRAMENTA", "RECURSO", "OPERADOR", "TURNO", "ULTATUAL", "ID_MAQUINA", "STATUS",
                           "STATUS_BD", "ENABLED", "ETIQUETA_ORV", "UN_MEDIDA"}
                   + tare
                   + QStringList{"TARA_PESAGEM", "ADDPESO_PESAGEM", "TIPO_TARA", "DIVERGENCIA", "DESVIO_PADRAO",
                                 "TRB", "BOBINA_ORIGEM", "TURMA"};
        // The loss list, which also carries the component, its origin and destination, and the
        // reason, then the same tare columns, ending with UNIDADES and TURMA.
        QTest::newRow("pesagem_perdas_orv")
            << int(ResendTable::Perdas)
            << QStringList{"ORDEM_PROD", "CCUSTO", "FILIAL", "LOCAL", "PRODUTO", "DESCPROD", "CORPROD", "B1_CONV",
                           "LOCPAD_ORIGEM", "REFERENCIA", "DTAPONT", "PESOLIQ", "PESOBRUTO", "HORAINI",
                           "COD_COMPONENTE", "DESC_COMPONENTE", "REFEREN_COMPONENTE", "QUANT", "QTDORI", "APONTADO",
                           "ALTURA", "LARGURA", "UM", "CORTE", "FILIAL_ORIGEM", "DATA_COMPONENTE",
                           "PRODUTO_COMPONENTE", "GRM2", "GRML", "B1_PESOT", "ALTVALV", "LARVALV", "PESOLIN",
                           "QTD_ORIG_CONVERT", "PERCPROPOR", "PESOPROPOR", "QUANTFINAL", "LOCPAD_DESTINO",
                           "QTD_DESTINO", "COD_DESTINO", "FILIAL_DESTINO", "DESCR_DESTINO", "REFER_DESTINO",
                           "UM_DESTINO", "TIPO", "MOTIVO", "DESC_MOTIVO", "FERRAM", "DESCFERRAMENTA", "RECURSO",
                           "OPERADOR", "TURNO", "ULTATUAL", "ID_MAQUINA", "STATUS", "STATUS_BD", "ETIQUETA_ORV",
                           "R_E_C_N_O_SB1010", "R_E_C_N_O_SC2010", "R_E_C_N_O_SH1010", "ENABLED", "UN_MEDIDA"}
                   + tare
                   + QStringList{"TARA_PESAGEM", "ADDPESO_PESAGEM", "TIPO_TARA", "DIVERGENCIA", "DESVIO_PADRAO",
                                 "UNIDADES", "TURMA"};
    }
    void copyListsAreThePlantsLists()
    {
        QFETCH(int, table);
        QFETCH(QStringList, columns);
        // Only ResendEngine::copyColumns is compared here. No database is opened.
        QCOMPARE(ResendEngine::copyColumns(ResendTable(table)), columns);
    }

    // Every case runs on both ERP engines. batchRows 0 sends the rows in one batch, as the row
    // names say, and 2 splits three rows into batches of two and one.
    void copiesEveryColumnOnceAndMarksBothCopies_data()
    {
        QTest::addColumn<QString>("erp");
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("batchRows");
        for (const char *erp : {"postgresql", "sqlite"}) {
            // PostgreSQL takes the rows by COPY, the others by bound multi-row inserts.
            const auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s, %s", erp, name) << QString::fromLatin1(erp); };
            row("production, one batch") << int(ResendTable::Producao) << 0;
            row("production, batches of 2") << int(ResendTable::Producao) << 2;
            row("loss of three components") << int(ResendTable::Perdas) << 0;
            row("loss, batches of 2") << int(ResendTable::Perdas) << 2;
        }
    }

    // Three pending rows of the station and three that must be left alone. After one run, each
    // copied column must be equal on both sides and both copies must carry status 3 and the run's
    // moment. A second run must then find nothing.
    void copiesEveryColumnOnceAndMarksBothCopies()
    {
        QFETCH(QString, erp);
        QFETCH(int, table);
        QFETCH(int, batchRows);
        if (erp == QLatin1String("postgresql"))
            BALVORA_REQUIRE_POSTGRES();
        const auto t = ResendTable(table);
        // The message comes from whichever ERP connection openErp created.
        QVERIFY2(openErp(erp), qPrintable(m_pg ? m_pg->errorString() : m_sqliteErp->lastError()));

        QList<Pending> mine;
        if (t == ResendTable::Producao) {
            mine = {{"ZQ0000001"}, {"ZQ0000002"}, {"ZQ0000003"}};
        } else {
            // One loss weighing shared among three components: one label, three rows.
            mine = {{"ZQ0000007", "MP0001"}, {"ZQ0000007", "MP0002"}, {"ZQ0000007", "MP0003"}};
        }
        // The three rows outside the list: another station (ZR), another branch (02), and a row
        // sent when it was recorded (status 1). Only the station in ZR stays on 3101, and all
        // three carry component MP0001 for the loss case.
        Pending otherStation{"ZR0000001", "MP0001"};
        otherStation.idMaquina = "ZR";
        Pending otherBranch{"ZQ0000009", "MP0001"};
        otherBranch.filial = "02";
        Pending alreadySent{"ZQ0000004", "MP0001"};
        alreadySent.status = 1;
        addLocal(t, mine + QList<Pending>{otherStation, otherBranch, alreadySent});

        // The same engine is reused for the second run below, so the test also shows that its
        // state carries no rows over.
        ResendEngine engine(local(), remote(), t);
        engine.setBatchRows(batchRows);
        const QList<PendingRow> listed = engine.list(stationFilter());
        QCOMPARE(listed.size(), mine.size());
        QList<qint64> progressDone;
        // The progress callback must always report the listed total. The values of `done` are kept
        // so that the last one can be checked.
        const ResendReport report = engine.run(stationFilter(), RunTime, [&](qint64 done, qint64 total) {
            QCOMPARE(total, qint64(mine.size()));
            progressDone.append(done);
        });
        QVERIFY2(report.complete(), qPrintable(report.firstError));
        QCOMPARE(report.sent, qint64(mine.size()));
        QCOMPARE(report.onlyMarked, qint64(0));
        // The final progress call reports every row done. For example, three rows in batches of
        // two must end at 3, not 2.
        QCOMPARE(progressDone.last(), qint64(mine.size()));

        const QList<QSqlRecord> remoteRows = rows(remote(), t);
        // The station's own rows: the other station is dropped by ID_MAQUINA, the other branch by
        // FILIAL, and the already sent row by its label. They are ordered like remoteRows, so
        // index i names the same row on both sides.
        const QList<QSqlRecord> sentLocal = rows(local(), t, QStringLiteral("where ID_MAQUINA = 'ZQ' and FILIAL = '01' and ETIQUETA_ORV <> 'ZQ0000004'"));
        QCOMPARE(remoteRows.size(), mine.size());
        QCOMPARE(sentLocal.size(), mine.size());
        const QStringList copied = ResendEngine::copyColumns(t);
        for (int i = 0; i < remoteRows.size(); ++i) {
            const QSqlRecord &r = remoteRows[i];
            const QSqlRecord &l = sentLocal[i];
            for (const QString &c : copied) {
                // These two are set by the run rather than copied. They are checked after this
                // loop on both copies.
                if (c == QLatin1String("ULTATUAL") || c == QLatin1String("STATUS_BD"))
                    continue;
                const Column *def = ResendEngine::layout(t).column(c);
                // Floats are compared fuzzily because the two engines store them differently. All
                // other values are compared as trimmed text, since the ERP may pad them.
                if (def->kind == ColumnKind::Float)
                    QVERIFY2(qFuzzyCompare(r.value(c).toDouble(), l.value(c).toDouble()), qPrintable(c));
                else
                    QVERIFY2(r.value(c).toString().trimmed() == l.value(c).toString().trimmed(),
                             qPrintable(QStringLiteral("%1: %2 / %3").arg(c, r.value(c).toString(), l.value(c).toString())));
            }
            // Both the ERP copy and the local row must end with status 3 and ULTATUAL equal to
            // RunTime.
            for (const QSqlRecord *copy : {&r, &l}) {
                QCOMPARE(status(*copy), QStringLiteral("3"));
                QCOMPARE(copy->value(QStringLiteral("ULTATUAL")).toDateTime(), RunTime);
            }
        }
        // The rows of another station or branch and the row sent when it was recorded are untouched.
        QCOMPARE(rows(local(), t, QStringLiteral("where STATUS_BD = '0'")).size(), 2);
        QCOMPARE(rows(local(), t, QStringLiteral("where STATUS_BD = '1'")).size(), 1);

        // Listing again shows none of the sent rows; a second run copies nothing.
        QVERIFY(engine.list(stationFilter()).isEmpty());
        // A minute later the list is empty and the run copies nothing. The ERP still holds exactly
        // the three rows.
        const ResendReport again = engine.run(stationFilter(), RunTime.addSecs(60));
        QVERIFY(again.complete());
        QCOMPARE(again.listed, qint64(0));
        QCOMPARE(rows(remote(), t).size(), mine.size());
    }

    // The record tables on both ERP engines. Stops are also split into batches of two, so a
    // confirmation of three rows crosses a batch boundary.
    void recordsCopiedOnceKeepingTheirMoment_data()
    {
        QTest::addColumn<QString>("erp");
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("batchRows");
        for (const char *erp : {"postgresql", "sqlite"}) {
            const auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s, %s", erp, name) << QString::fromLatin1(erp); };
            row("transfers, one label twice") << int(ResendTable::Transferencias) << 0;
            row("stops, three resources ticked") << int(ResendTable::HorasImprodutivas) << 0;
            row("stops, batches of 2") << int(ResendTable::HorasImprodutivas) << 2;
            row("service requests, three tasks ticked") << int(ResendTable::Solicitacoes) << 0;
        }
    }

    // A record's moment is its identity: the copy carries the row's own ULTATUAL, and both copies
    // are marked "3" without a run time.
    void recordsCopiedOnceKeepingTheirMoment()
    {
        // Records differ from production and loss on ULTATUAL: it is compared as a copied column
        // here and must still hold the recording's moment afterwards, not RunTime.
        QFETCH(QString, erp);
        QFETCH(int, table);
        QFETCH(int, batchRows);
        if (erp == QLatin1String("postgresql"))
            BALVORA_REQUIRE_POSTGRES();
        const auto t = ResendTable(table);
        QVERIFY2(openErp(erp), qPrintable(m_pg ? m_pg->errorString() : m_sqliteErp->lastError()));
        // Three rows of the station, plus the other station's row and the row already copied,
        // which the engine must not list.
        const QList<QVariantHash> mine = stationRows(t, 3);
        for (const QVariantHash &r : mine + rowsNotListed(t))
            insertRow(local(), t, r);

        ResendEngine engine(local(), remote(), t);
        engine.setBatchRows(batchRows);
        QCOMPARE(engine.list(stationFilter()).size(), mine.size());
        const ResendReport report = engine.run(stationFilter(), RunTime);
        QVERIFY2(report.complete(), qPrintable(report.firstError));
        QCOMPARE(report.sent, qint64(mine.size()));
        QCOMPARE(report.onlyMarked, qint64(0));

        const TableLayout &layout = ResendEngine::layout(t);
        // Ordering both sides by the identity columns pairs each ERP copy with its local row.
        const QString order = QStringLiteral("order by ") + identitySql(t);
        QSqlQuery r(remote());
        QSqlQuery l(local());
        QVERIFY(r.exec(QStringLiteral("select * from %1 %2").arg(layout.name, order)));
        // Drops the other station's row and the row copied when recorded, leaving the three the
        // run sent.
        QVERIFY(l.exec(QStringLiteral("select * from %1 where ID_MAQUINA = 'ZQ' and STATUS_BD <> '1' %2").arg(layout.name, order)));
        int n = 0;
        while (r.next()) {
            QVERIFY(l.next());
            ++n;
            for (const QString &c : ResendEngine::copyColumns(t)) {
                if (c == QLatin1String("STATUS_BD"))
                    continue;
                // Date-times are compared as values, so ULTATUAL must match the local row exactly,
                // milliseconds included.
                if (layout.column(c)->kind == ColumnKind::DateTime)
                    QCOMPARE(r.value(c).toDateTime(), l.value(c).toDateTime());
                else
                    QVERIFY2(r.value(c).toString().trimmed() == l.value(c).toString().trimmed(), qPrintable(c));
            }
            QCOMPARE(r.value("STATUS_BD").toString().trimmed(), QStringLiteral("3"));
            QCOMPARE(l.value("STATUS_BD").toString().trimmed(), QStringLiteral("3"));
            const QDateTime moment = l.value("ULTATUAL").toDateTime();
            // The local moment stays within RecordedAt plus three seconds: transfers are stamped 0
            // to 2 seconds after it, stops and requests all at RecordedAt. A run that rewrote it
            // to RunTime would fail here.
            QVERIFY2(moment >= RecordedAt && moment <= RecordedAt.addSecs(3), qPrintable(moment.toString(Qt::ISODate)));
        }
        QCOMPARE(n, mine.size());
        // The other station's row is the only one left at 0.
        QCOMPARE(countWhere(local(), t, QStringLiteral("where STATUS_BD = '0'")), 1);

        QVERIFY(engine.list(stationFilter()).isEmpty());
        QVERIFY(engine.run(stationFilter(), RunTime.addSecs(60)).complete());
        // The second run, a minute later, adds no copy, so the ERP still holds three rows.
        QCOMPARE(countWhere(remote(), t), mine.size());
    }

    // Runs over all five tables.
    void nothingPending_data() { addRecordTables(true); }

    // Only another station's row and a row copied when it was recorded: nothing listed, nothing sent.
    void nothingPending()
    {
        // The local database holds only the two rows stationFilter must not list.
        BALVORA_REQUIRE_POSTGRES();
        QFETCH(int, table);
        const auto t = ResendTable(table);
        QVERIFY2(openErp(QStringLiteral("postgresql")), qPrintable(m_pg->errorString()));
        for (const QVariantHash &r : rowsNotListed(t))
            insertRow(local(), t, r);
        ResendEngine engine(local(), remote(), t);
        QVERIFY(engine.list(stationFilter()).isEmpty());
        const ResendReport report = engine.run(stationFilter(), RunTime);
        QVERIFY2(report.complete(), qPrintable(report.firstError));
        QCOMPARE(report.listed, qint64(0));
        QCOMPARE(countWhere(remote(), t), 0);
        // The other station's row is still 0, and the row copied when recorded is still 1.
        QCOMPARE(countWhere(local(), t, QStringLiteral("where STATUS_BD = '0'")), 1);
    }

    // Record tables only. Production and loss have their own test, rowsTheErpHoldsAreOnlyMarked.
    void recordsTheErpHoldsAreOnlyMarked_data() { addRecordTables(); }

    // The recording's copy landed (its statement ran out of time, or the local mark was lost): the
    // resend finds it by the recording's identity and only marks it.
    void recordsTheErpHoldsAreOnlyMarked()
    {
        // The ERP already holds the middle record. The run must mark it without copying it again
        // and send the other two.
        BALVORA_REQUIRE_POSTGRES();
        QFETCH(int, table);
        const auto t = ResendTable(table);
        QVERIFY2(openErp(QStringLiteral("postgresql")), qPrintable(m_pg->errorString()));
        const QList<QVariantHash> mine = stationRows(t, 3);
        for (const QVariantHash &r : mine)
            insertRow(local(), t, r);
        // The ERP copy equals the local row except for STATUS_BD, which is "1" as a recording
        // would have left it. The run must find it by its identity columns alone.
        QVariantHash copied = mine[1];
        copied.insert(QStringLiteral("STATUS_BD"), QStringLiteral("1"));
        insertRow(remote(), t, copied);

        ResendEngine engine(local(), remote(), t);
        const ResendReport report = engine.run(stationFilter(), RunTime);
        QVERIFY2(report.complete(), qPrintable(report.firstError));
        // One row only marked and two sent add up to the three listed.
        QCOMPARE(report.onlyMarked, qint64(1));
        QCOMPARE(report.sent, qint64(2));
        QCOMPARE(countWhere(remote(), t), 3);
        // Three rows and three distinct identities, so the planted copy was not copied a second
        // time.
        QCOMPARE(distinctCopies(remote(), t), 3);
        QCOMPARE(countWhere(local(), t, QStringLiteral("where STATUS_BD = '3'")), 3);
    }

    void rowsTheErpHoldsAreOnlyMarked_data()
    {
        // For loss, the planted copy is the second of three components of one label.
        QTest::addColumn<int>("table");
        QTest::newRow("production") << int(ResendTable::Producao);
        QTest::newRow("loss, second component copied before") << int(ResendTable::Perdas);
    }

    // A copy committed by an earlier run (or the recording) whose local mark was lost.
    void rowsTheErpHoldsAreOnlyMarked()
    {
        // Builds the scratch PostgreSQL database by hand, with the same steps openErp takes for
        // "postgresql".
        BALVORA_REQUIRE_POSTGRES();
        QFETCH(int, table);
        const auto t = ResendTable(table);
        m_pg = std::make_unique<PgScratch>();
        QVERIFY2(m_pg->create() && m_pg->runScript(dbScript("postgresql", schemasql::Group::Station)), qPrintable(m_pg->errorString()));
        const QList<Pending> mine = t == ResendTable::Producao
                                        ? QList<Pending>{{"ZQ0000001"}, {"ZQ0000002"}}
                                        : QList<Pending>{{"ZQ0000005", "MP0001"}, {"ZQ0000005", "MP0002"}, {"ZQ0000005", "MP0003"}};
        addLocal(t, mine);
        // Index 1 gives this copy the same PESOBRUTO that addLocal gave the local row, so the ERP
        // row is identical to the local one, status 0 included.
        insertRow(remote(), t, rowOf(t, mine[1], 1));

        ResendEngine engine(local(), remote(), t);
        const ResendReport report = engine.run(stationFilter(), RunTime);
        QVERIFY2(report.complete(), qPrintable(report.firstError));
        QCOMPARE(report.onlyMarked, qint64(1));
        // Production sends one of two rows and loss two of three.
        QCOMPARE(report.sent, qint64(mine.size() - 1));
        QCOMPARE(rows(remote(), t).size(), mine.size());
        QCOMPARE(rows(local(), t, QStringLiteral("where STATUS_BD = '3'")).size(), mine.size());
    }

    // A label the ERP holds for a different weighing (a station whose numbering started again):
    // marking the local row would lose it.
    void aLabelTheErpHoldsForAnotherWeighingStaysPending()
    {
        // The ERP holds ZQ0000001 with a different DTAPONT. The run must report it as another
        // record, leave it pending and still send ZQ0000002.
        BALVORA_REQUIRE_POSTGRES();
        m_pg = std::make_unique<PgScratch>();
        QVERIFY2(m_pg->create() && m_pg->runScript(dbScript("postgresql", schemasql::Group::Station)), qPrintable(m_pg->errorString()));
        addLocal(ResendTable::Producao, {{"ZQ0000001"}, {"ZQ0000002"}});
        Pending earlier{"ZQ0000001"};
        // This is the only field that differs from the local ZQ0000001.
        earlier.dtapont = "20250101";
        insertRow(remote(), ResendTable::Producao, rowOf(ResendTable::Producao, earlier, 0));

        ResendEngine engine(local(), remote(), ResendTable::Producao);
        const ResendReport report = engine.run(stationFilter(), RunTime);
        // The run is incomplete but was not stopped: the conflict skips one row and the run goes
        // on to the next.
        QVERIFY(!report.complete());
        QCOMPARE(report.left, qint64(1));
        QCOMPARE(report.sent, qint64(1));
        QVERIFY2(report.firstError.contains(QLatin1String("ZQ0000001")), qPrintable(report.firstError));
        QVERIFY(!report.stopped);
        QCOMPARE(report.problems.size(), 1);
        // The problem has kind OtherRecord and names the label alone, as a production row's
        // identity.
        QCOMPARE(report.problems[0].kind, ResendProblem::Kind::OtherRecord);
        QCOMPARE(report.problems[0].identity, QStringList{"ZQ0000001"});
        // The status is compared as a number here. Only ZQ0000001 may still be pending.
        const QList<QSqlRecord> stillPending = rows(local(), ResendTable::Producao, QStringLiteral("where STATUS_BD = 0"));
        QCOMPARE(stillPending.size(), 1);
        QCOMPARE(stillPending[0].value("ETIQUETA_ORV").toString(), QStringLiteral("ZQ0000001"));
    }

    // The pending list on either engine of the local database, by the station's values as the
    // configuration holds them ("3101"), over rows whose cost centres are padded as the ERP gives
    // them ("3101     ").
    void aComponentTwiceIsMatchedByCount_data()
    {
        // Each entry is component/FILIAL_ORIGEM. The two C1 rows share label and component and
        // differ only in FILIAL_ORIGEM.
        QTest::addColumn<QStringList>("localStatus");   // of C1/01, C1/02, C2/01
        QTest::addColumn<QStringList>("inErp");         // copies the ERP holds before the run
        QTest::addColumn<int>("sent");
        QTest::addColumn<int>("onlyMarked");
        // C1/01 and C2/01 are status 1 and already in the ERP, and only C1/02 is pending. It must
        // be sent, not matched against the C1/01 copy.
        QTest::newRow("second C1 pending, the others copied when recorded")
            << QStringList{"1", "0", "1"} << QStringList{"C1/01", "C2/01"} << 1 << 0;
        // The ERP's single C1 copy accounts for the first C1 in key order, which is marked. C1/02
        // and C2/01 are sent.
        QTest::newRow("all pending, the ERP holds the first C1") << QStringList{"0", "0", "0"} << QStringList{"C1/01"} << 2 << 1;
        // All three rows are pending and the ERP holds none: all three are sent.
        QTest::newRow("all pending, nothing in the ERP") << QStringList{"0", "0", "0"} << QStringList{} << 3 << 0;
    }

    // A loss whose component list holds C1 twice (two lines of the order): the ERP's k rows of
    // (label, C1) are the station's first k of them in key order; the rest are copied, none twice.
    void aComponentTwiceIsMatchedByCount()
    {
        // The data values are read first. The test is skipped without a PostgreSQL server, and
        // then the ERP is opened.
        QFETCH(QStringList, localStatus);
        QFETCH(QStringList, inErp);
        QFETCH(int, sent);
        QFETCH(int, onlyMarked);
        BALVORA_REQUIRE_POSTGRES();
        QVERIFY2(openErp(QStringLiteral("postgresql")), qPrintable(m_pg->errorString()));
        const QStringList rowsOfLoss{"C1/01", "C1/02", "C2/01"};
        for (int i = 0; i < rowsOfLoss.size(); ++i) {
            // The component is the part before the slash and FILIAL_ORIGEM the part after it.
            // Every row has label ZQ0000007.
            Pending p(QStringLiteral("ZQ0000007"), rowsOfLoss[i].section(u'/', 0, 0));
            p.status = localStatus[i].toInt();
            QVariantHash row = rowOf(ResendTable::Perdas, p, i);
            // Set after rowOf, since Pending holds no FILIAL_ORIGEM. The local row and its ERP
            // copy get the same value.
            row.insert(QStringLiteral("FILIAL_ORIGEM"), rowsOfLoss[i].section(u'/', 1));
            insertRow(local(), ResendTable::Perdas, row);
            // An ERP copy is planted as status "1", as its recording would have left it, only for
            // the entries the data row lists.
            if (inErp.contains(rowsOfLoss[i])) {
                row.insert(QStringLiteral("STATUS_BD"), QStringLiteral("1"));
                insertRow(remote(), ResendTable::Perdas, row);
            }
        }
        ResendEngine engine(local(), remote(), ResendTable::Perdas);
        const ResendReport report = engine.run(stationFilter(), RunTime);
        QVERIFY2(report.complete(), qPrintable(report.firstError));
        QCOMPARE(report.sent, qint64(sent));
        QCOMPARE(report.onlyMarked, qint64(onlyMarked));
        QSqlQuery q(remote());
        // Ordered by component and origin branch. The list must come out exactly as C1/01, C1/02,
        // C2/01, one copy each.
        QVERIFY(q.exec("select COD_COMPONENTE, FILIAL_ORIGEM from pesagem_perdas_orv order by 1, 2"));
        QStringList copies;
        while (q.next())
            copies << q.value(0).toString().trimmed() + u'/' + q.value(1).toString().trimmed();
        QCOMPARE(copies, rowsOfLoss);
        // No local row stays pending in any case.
        QCOMPARE(countWhere(local(), ResendTable::Perdas, QStringLiteral("where STATUS_BD = '0'")), 0);
    }

    // The PostgreSQL ERP takes the batch by COPY and the SQLite one by multi-row inserts, so both
    // paths meet the refused row.
    void aRefusedRowLeavesOnlyItPending_data()
    {
        QTest::addColumn<QString>("erp");
        QTest::addColumn<int>("table");
        for (const char *erp : {"postgresql", "sqlite"}) {
            // PostgreSQL takes the batch by COPY, SQLite by bound multi-row inserts.
            QTest::addRow("%s, production", erp) << QString::fromLatin1(erp) << int(ResendTable::Producao);
            QTest::addRow("%s, loss", erp) << QString::fromLatin1(erp) << int(ResendTable::Perdas);
        }
    }

    // One row in the middle of a batch that the ERP refuses (a value too long, a constraint): it
    // alone stays pending, reported with its label and the database's reason; every other row of
    // the batch and of the batches after it is sent. For a loss, a later row of the refused row's
    // label and component waits for it. With the ERP taking it, the next run sends the rest.
    void aRefusedRowLeavesOnlyItPending()
    {
        // The trigger below refuses one value only while the `refusing` table has a row. Emptying
        // that table later lets the same engine finish the work.
        QFETCH(QString, erp);
        QFETCH(int, table);
        const auto t = ResendTable(table);
        if (erp == QLatin1String("postgresql"))
            BALVORA_REQUIRE_POSTGRES();
        QVERIFY2(openErp(erp), qPrintable(m_pg ? m_pg->errorString() : m_sqliteErp->lastError()));
        // Production: labels 1 to 12, the 5th refused. Loss: one label, components MP0001 to
        // MP0010 and MP0005 twice more; its first row refused.
        const bool loss = t == ResendTable::Perdas;
        QList<Pending> mine;
        // For loss, i = 11 and 12 map to MP0005 again, giving three rows of MP0005 (at positions
        // 5, 11 and 12) and twelve rows in all.
        for (int i = 1; i <= 12; ++i) {
            if (loss)
                mine.append(Pending(QStringLiteral("ZQ0000007"), QStringLiteral("MP%1").arg(i > 10 ? 5 : i, 4, 10, QLatin1Char('0'))));
            else
                mine.append(Pending(QStringLiteral("ZQ%1").arg(i, 7, 10, QLatin1Char('0'))));
        }
        addLocal(t, mine);
        const QString column = loss ? QStringLiteral("COD_COMPONENTE") : QStringLiteral("ETIQUETA_ORV");
        // The value the trigger refuses: the fifth label for production, the component MP0005 for
        // loss.
        const QString refused = loss ? QStringLiteral("MP0005") : QStringLiteral("ZQ0000005");
        const QString table_ = ResendEngine::layout(t).name;
        QSqlQuery q(remote());
        if (erp == QLatin1String("postgresql")) {
            // A PL/pgSQL trigger that raises an error shaped like a type-length error. The test
            // checks the reason's text against that message.
            QVERIFY2(m_pg->runScript(QStringLiteral(
                         "CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN IF NEW.%1 = '%2' AND (SELECT count(*) FROM refusing) > 0 "
                         "THEN RAISE EXCEPTION 'value too long for type character varying(6)'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql;"
                         "CREATE TABLE refusing (x int); INSERT INTO refusing VALUES (1);"
                         "CREATE TRIGGER refuse BEFORE INSERT ON %3 FOR EACH ROW EXECUTE FUNCTION refuse();")
                                         .arg(column, refused, table_)),
                     qPrintable(m_pg->errorString()));
        } else {
            // The SQLite form of the same trigger: RAISE(ABORT) under a WHEN condition, with the
            // same message.
            QVERIFY(q.exec("CREATE TABLE refusing (x int)") && q.exec("INSERT INTO refusing VALUES (1)"));
            QVERIFY2(q.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %3 WHEN NEW.%1 = '%2' AND (SELECT count(*) FROM refusing) > 0 "
                                           "BEGIN SELECT RAISE(ABORT, 'value too long for type character varying(6)'); END")
                                .arg(column, refused, table_)),
                     qPrintable(q.lastError().text()));
        }

        ResendEngine engine(local(), remote(), t);
        // Twelve rows in batches of 8 and 4. The refused row sits inside the first batch, so the
        // test shows that the other rows of that batch still go through.
        engine.setBatchRows(8);
        const ResendReport report = engine.run(stationFilter(), RunTime);
        QVERIFY(!report.complete());
        QVERIFY(!report.stopped);
        // For loss, both later MP0005 rows wait for the first one.
        const int waiting = loss ? 2 : 0;   // the two later rows of MP0005
        // Production sends 11 rows and loss 9. What stays pending is the refused row plus the rows
        // waiting for it.
        QCOMPARE(report.sent, qint64(11 - waiting));
        QCOMPARE(report.left, qint64(1 + waiting));
        QCOMPARE(report.problems.size(), 1 + waiting);
        const ResendProblem &first = report.problems.first();
        QCOMPARE(first.kind, ResendProblem::Kind::Refused);
        QCOMPARE(first.identity.last(), refused);
        QVERIFY2(first.reason.contains(QLatin1String("value too long")), qPrintable(first.reason));
        // The reason carries the database's message but not its "ERROR" severity prefix.
        QVERIFY2(!first.reason.contains(QLatin1String("ERROR")), qPrintable(first.reason));
        for (int i = 1; i <= waiting; ++i) {
            QCOMPARE(report.problems[i].kind, ResendProblem::Kind::HeldBack);
            // Each waiting row names the local key of the refused row it waits for.
            QCOMPARE(report.problems[i].waitsFor, first.key);
        }
        QCOMPARE(countWhere(remote(), t), 11 - waiting);
        // No row with the refused value reached the ERP, so the failed statement left nothing
        // behind.
        QCOMPARE(countWhere(remote(), t, QStringLiteral("where %1 = '%2'").arg(column, refused)), 0);
        QSqlQuery pending(local());
        // Ordered by the local identity column, so the first pending row is the refused one and
        // its key must equal the problem's key.
        QVERIFY(pending.exec(QStringLiteral("select %1, %2 from %3 where STATUS_BD = '0' order by 2")
                                 .arg(column, ResendEngine::layout(t).identity()->name, table_)));
        int n = 0;
        while (pending.next()) {
            QCOMPARE(pending.value(0).toString(), refused);
            if (n == 0)
                QCOMPARE(pending.value(1).toLongLong(), first.key);
            ++n;
        }
        QCOMPARE(n, 1 + waiting);

        // Lets the trigger pass. The next run must send the refused row and, for loss, the two
        // rows that waited for it.
        QVERIFY2(q.exec("DELETE FROM refusing"), qPrintable(q.lastError().text()));
        const ResendReport rest = engine.run(stationFilter(), RunTime.addSecs(60));
        QVERIFY2(rest.complete(), qPrintable(rest.firstError));
        QCOMPARE(rest.sent, qint64(1 + waiting));
        QCOMPARE(countWhere(remote(), t), 12);
        // The ERP holds all twelve rows and no local row is pending.
        QCOMPARE(countWhere(local(), t, QStringLiteral("where STATUS_BD = '0'")), 0);
    }

    // The ERP's server process freezes while it commits a batch (stopped, as by a hung machine):
    // the commit is bounded like every other statement, so the run ends with the rows pending
    // instead of holding the copy lock for ever. Once the server runs again, whatever it kept is
    // only marked by the next run and the rest sent: every row once.
    void anErpFrozenDuringCommitIsBounded()
    {
        // A PostgreSQL server of the test's own, so its process can be stopped and resumed with
        // signals.
        PrivatePostgres server;
        BALVORA_START_PRIVATE_ERP(server);
        QTemporaryDir shared;
        // Opened to every user, so the program the server starts inside COPY TO PROGRAM can write
        // its pid file here.
        QVERIFY(QFile::setPermissions(shared.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                         | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
        const QString pidFile = shared.filePath(QStringLiteral("frozen"));
        Connection erp(QStringLiteral("erp"), m_dir->path());
        erp.setConnectionText(server.connectionText());
        // Bounds every statement, COMMIT included, to two seconds. The run's error is expected to
        // say "no answer within 2 s".
        erp.setStatementTimeout(2);
        QVERIFY2(erp.open(), qPrintable(erp.lastError()));
        {
            // At the first commit that brings rows, the server process stops itself (a deferred
            // trigger runs inside COMMIT), after writing its pid for the test to wake it.
            QSqlQuery q(erp.database());
            // The sequence makes only the first call stop the server process. A deferred
            // constraint trigger runs inside COMMIT, and the program it starts writes the
            // process's pid to the file, then sends that process SIGSTOP.
            QVERIFY2(q.exec(QStringLiteral(
                         "CREATE SEQUENCE freeze_once;"
                         "CREATE FUNCTION stop_in_commit() RETURNS trigger AS $$ BEGIN IF nextval('freeze_once') = 1 THEN "
                         "EXECUTE format('COPY (SELECT 1) TO PROGRAM %L', 'echo ' || pg_backend_pid() || ' > %1; kill -STOP ' || pg_backend_pid()); "
                         "END IF; RETURN NULL; END $$ LANGUAGE plpgsql;"
                         "CREATE CONSTRAINT TRIGGER stop_in_commit AFTER INSERT ON pesagem_orv DEFERRABLE INITIALLY DEFERRED "
                         "FOR EACH ROW EXECUTE FUNCTION stop_in_commit();")
                                .arg(pidFile)),
                     qPrintable(q.lastError().text()));
        }
        // Four pending production rows. The first batch that commits reaches the trigger.
        for (const QVariantHash &r : stationRows(ResendTable::Producao, 4))
            insertRow(local(), ResendTable::Producao, r);
        // Reads the pid the trigger wrote and sends it SIGCONT. It gives false if the file is
        // missing, holds no positive pid, or the signal fails.
        const auto wake = [&] {
            QFile f(pidFile);
            if (!f.open(QIODevice::ReadOnly))
                return false;
            const qint64 pid = f.readAll().trimmed().toLongLong();
            return pid > 0 && ::kill(pid_t(pid), SIGCONT) == 0;
        };
        // Should the commit never come back, the server is woken after a minute, so the test
        // fails instead of hanging.
        std::atomic<bool> done{false};
        // Checks every 100 ms for up to 600 checks, that is one minute. If the run has not
        // returned by then, it wakes the server so the test fails instead of hanging.
        std::thread guard([&] {
            for (int i = 0; i < 600 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!done)
                wake();
        });

        ResendEngine engine(local(), erp.database(), ResendTable::Producao);
        const ResendReport frozen = engine.run(stationFilter(), RunTime);
        // Set only after run returns, so the guard stops waiting within one check and join
        // returns.
        done = true;
        guard.join();
        // The file exists only if the trigger ran, which shows the run did reach COMMIT.
        QVERIFY(QFile::exists(pidFile));
        QVERIFY(frozen.stopped);
        QVERIFY2(frozen.firstError.contains(QLatin1String("no answer within 2 s")), qPrintable(frozen.firstError));
        // All four rows are still pending locally, since none was marked after the commit that
        // never answered.
        QCOMPARE(countWhere(local(), ResendTable::Producao, QStringLiteral("where STATUS_BD = 0")), 4);

        // The old connection's session is stuck, so a new one is opened after the server process
        // is woken.
        QVERIFY(wake());
        erp.close();
        QVERIFY2(erp.open(), qPrintable(erp.lastError()));
        // The woken server process ends its commit (its client is gone) before the next run looks.
        QFile f(pidFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const qint64 pid = f.readAll().trimmed().toLongLong();
        // Waits up to 30 s for the woken process to leave pg_stat_activity, so its commit has
        // either landed or been undone before the next run looks.
        QTRY_COMPARE_WITH_TIMEOUT(scalar(erp.database(), QStringLiteral("select count(*) from pg_stat_activity where pid = %1").arg(pid)),
                                  qint64(0), 30000);
        ResendEngine again(local(), erp.database(), ResendTable::Producao);
        const ResendReport rest = again.run(stationFilter(), RunTime.addSecs(60));
        QVERIFY2(rest.complete(), qPrintable(rest.firstError));
        // The frozen commit may or may not have kept its rows. Either way, sent plus only marked
        // covers all four.
        QCOMPARE(rest.sent + rest.onlyMarked, qint64(4));
        QCOMPARE(countWhere(erp.database(), ResendTable::Producao), 4);
        // Four rows and four distinct labels: every row is in the ERP once.
        QCOMPARE(distinctCopies(erp.database(), ResendTable::Producao), 4);
        QCOMPARE(countWhere(local(), ResendTable::Producao, QStringLiteral("where STATUS_BD = 0")), 0);
    }

    void problemsInTheSupervisorsWords_data()
    {
        // Each row holds a problem kind and the exact text expected for a problem with local key
        // 42, identity ZQ0000007 / C1 and waiting key 41.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("a label of another weighing")
            << int(ResendProblem::Kind::OtherRecord)
            << QStringLiteral("O ERP já tem a etiqueta ZQ0000007 / C1 de outra pesagem: o registro local 42 continua pendente.");
        QTest::newRow("refused") << int(ResendProblem::Kind::Refused)
                                 << QStringLiteral("O ERP recusou o registro local 42 (ZQ0000007 / C1): value too long for type "
                                                   "character varying(6). O registro continua pendente.");
        QTest::newRow("waiting for an earlier row")
            << int(ResendProblem::Kind::HeldBack)
            << QStringLiteral("O registro local 42 (ZQ0000007 / C1) continua pendente até o envio do registro local 41.");
    }

    // Which label, which local row and why, never the connection-failure text.
    void problemsInTheSupervisorsWords()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        // Key, identity, reason and the key it waits for. Each text uses only the fields its kind
        // needs.
        const ResendProblem p{ResendProblem::Kind(kind), 42, {QStringLiteral("ZQ0000007"), QStringLiteral("C1")},
                              QStringLiteral("value too long for type character varying(6)"), 41};
        // The single-problem text and the text for a list of one problem must match.
        QCOMPARE(resendtexts::problem(p), text);
        QCOMPARE(resendtexts::problems({p}), text);
    }

    void listFilters_data()
    {
        // Every filter is tried on both engines of the local database, over the six rows inserted
        // in listFilters.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<ResendFilter>("filter");
        QTest::addColumn<QStringList>("labels");
        for (const char *engine : {"sqlite", "postgresql"}) {
            const auto row = [&](const char *what) -> QTestData & {
                return QTest::addRow("%s: %s", engine, what) << QString::fromLatin1(engine);
            };
            row("first centre only: empty others match no row") << stationFilter() << QStringList{"ZQ0000001"};
            // Rows a (3101) and b (3601) are listed. c at 4101 is matched by no centre.
            row("second centre") << ResendFilter{"01", "ZQ", "3101", "3601", ""} << QStringList{"ZQ0000001", "ZQ0000002"};
            // No row has centre "0", so only the first centre lists a row.
            row("a centre \"0\" is not a wildcard") << ResendFilter{"01", "ZQ", "3101", "0", "0"} << QStringList{"ZQ0000001"};
            // The settings screen and the resend command bind an empty centre alike: it matches
            // no row, the first as much as the others.
            row("an empty first centre matches no row") << ResendFilter{"01", "ZQ", "", "3601", ""} << QStringList{"ZQ0000002"};
            // All three centres empty: no row at all is listed.
            row("no centre at all lists nothing") << ResendFilter{"01", "ZQ", "", "", ""} << QStringList{};
            // Only d belongs to station ZR, and its centre 3101 matches.
            row("another station identifier") << ResendFilter{"01", "ZR", "3101", "3601", ""} << QStringList{"ZR0000001"};
            row("another branch") << ResendFilter{"02", "ZQ", "3101", "", ""} << QStringList{};
            // The filter's "7" matches f, whose branch is stored as "7 ".
            row("a one-character branch as the ERP pads it") << ResendFilter{"7", "ZQ", "3101", "", ""} << QStringList{"ZQ0000005"};
        }
    }

    void listFilters()
    {
        QFETCH(QString, engine);
        QFETCH(ResendFilter, filter);
        QFETCH(QStringList, labels);
        // Opens the engine the data row names, on a database of its own.
        EngineFixture fx;
        BALVORA_OPEN_ENGINE(fx, engine);
        Pending a{"ZQ0000001"};
        Pending b{"ZQ0000002"};
        b.ccusto = "3601     ";
        Pending c{"ZQ0000003"};
        c.ccusto = "4101     ";
        Pending d{"ZR0000001"};
        d.idMaquina = "ZR";
        Pending e{"ZQ0000004"};
        e.ccusto = "";   // a row without a cost centre is no station's
        Pending f{"ZQ0000005"};
        // Padded as the ERP stores a one-character branch.
        f.filial = "7 ";
        int n = 0;
        for (const Pending &p : {a, b, c, d, e, f})
            insertRow(fx.db(), ResendTable::Producao, rowOf(ResendTable::Producao, p, n++));
        // The list needs no ERP; the engine is given the local database on both sides.
        ResendEngine resend(fx.db(), fx.db(), ResendTable::Producao);
        QStringList got;
        for (const PendingRow &r : resend.list(filter))
            got.append(r.cells.value(3));   // ETIQUETA_ORV
        got.sort();
        QCOMPARE(got, labels);
    }

    // The fourth argument asks for a dry run. The report must count one row to send and one to
    // mark, yet neither database may change.
    void dryRunWritesNothing()
    {
        BALVORA_REQUIRE_POSTGRES();
        m_pg = std::make_unique<PgScratch>();
        QVERIFY2(m_pg->create() && m_pg->runScript(dbScript("postgresql", schemasql::Group::Station)), qPrintable(m_pg->errorString()));
        addLocal(ResendTable::Producao, {{"ZQ0000001"}, {"ZQ0000002"}});
        // Index 1 makes this copy identical to the second local row, so the dry run counts it as
        // only marked.
        insertRow(remote(), ResendTable::Producao, rowOf(ResendTable::Producao, {"ZQ0000002"}, 1));
        ResendEngine engine(local(), remote(), ResendTable::Producao);
        const ResendReport report = engine.run(stationFilter(), RunTime, {}, true);
        QCOMPARE(report.sent, qint64(1));
        QCOMPARE(report.onlyMarked, qint64(1));
        // The ERP still holds only the planted copy, and both local rows are still pending.
        QCOMPARE(rows(remote(), ResendTable::Producao).size(), 1);
        QCOMPARE(rows(local(), ResendTable::Producao, QStringLiteral("where STATUS_BD = 0")).size(), 2);
    }

    // The ERP stops after the first batch: what was copied is marked, the rest stays pending and
    // the next run, with the ERP back, sends exactly the rest.
    void erpStoppedInTheMiddleOfARun_data() { addRecordTables(true); }

    // The server is stopped from the progress callback after the first batch. The next run, on a
    // new connection to the restarted server, must send the other four rows and copy none of the
    // first two again.
    void erpStoppedInTheMiddleOfARun()
    {
        QFETCH(int, table);
        const auto t = ResendTable(table);
        PrivatePostgres server;
        // Skips the test when a private server cannot be started.
        BALVORA_REQUIRE_SERVICE(server.start() ? QString() : server.errorString());
        Connection erp(QStringLiteral("erp"), m_dir->path());
        erp.setConnectionText(server.connectionText());
        // A two-second login timeout bounds each login attempt, which matters while the server is
        // down.
        erp.setLoginTimeout(2);
        QVERIFY2(erp.open(), qPrintable(erp.lastError()));
        {
            QSqlQuery q(erp.database());
            // The station's tables are created one statement at a time on the new server.
            for (const QString &s : schemasql::statements(schemasql::Group::Station, Engine::PostgreSQL))
                QVERIFY2(q.exec(s), qPrintable(q.lastError().text()));
        }
        for (const QVariantHash &r : stationRows(t, 6))
            insertRow(local(), t, r);

        ResendEngine engine(local(), erp.database(), t);
        // Six rows in batches of two, so the stop falls between the first batch and the second.
        engine.setBatchRows(2);
        // `done` reaches 2 only after the first batch, so the server stops with two rows copied
        // and four to go.
        const ResendReport cut = engine.run(stationFilter(), RunTime, [&](qint64 done, qint64) {
            if (done == 2)
                QVERIFY(server.stop());
        });
        QVERIFY(!cut.complete());
        QVERIFY(!cut.firstError.isEmpty());
        // Two rows sent and marked, four left pending, as the local status counts below confirm.
        QCOMPARE(cut.sent, qint64(2));
        QCOMPARE(cut.left, qint64(4));
        QCOMPARE(countWhere(local(), t, QStringLiteral("where STATUS_BD = '3'")), 2);
        QCOMPARE(countWhere(local(), t, QStringLiteral("where STATUS_BD = '0'")), 4);

        QVERIFY(server.start());
        // Reconnects because the connection to the stopped server is dead.
        erp.close();
        QVERIFY2(erp.open(), qPrintable(erp.lastError()));
        ResendEngine again(local(), erp.database(), t);
        const ResendReport rest = again.run(stationFilter(), RunTime.addSecs(300));
        QVERIFY2(rest.complete(), qPrintable(rest.firstError));
        QCOMPARE(rest.sent, qint64(4));
        QCOMPARE(countWhere(erp.database(), t), 6);
        // Six rows and six distinct identities: the restart copied no row twice.
        QCOMPARE(distinctCopies(erp.database(), t), 6);
        QCOMPARE(countWhere(local(), t, QStringLiteral("where STATUS_BD = '0'")), 0);
    }
};

// Uses a QCoreApplication, since no test here needs a GUI.
QTEST_GUILESS_MAIN(TestResendEngine)
#include "tst_resendengine.moc"
