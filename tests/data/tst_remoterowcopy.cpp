// The one copy of a row to the ERP, over every table the station copies: the table's identity
// tells whether the ERP holds a row's copy (the recording's "did it land after all?"), and a copy
// writes the row as stored, marked copied. Rows carry the ERP's padded codes ("3101     ").

#include "data/copiedtable.h"
#include "data/remoterowcopy.h"
#include "support/rowfactory.h"
#include "data/sqlexec.h"
#include "data/tablelayout.h"
#include "data/tablewriter.h"
#include "data/tdm1.h"
#include "support/pgscratch.h"
#include "support/stationdatabases.h"
#include "support/teststation.h"
#include "support/testservices.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace balvora;
using balvora::test::PgScratch;
using balvora::test::TestStation;

namespace {

// The station's time written into ULTATUAL of every row stationRow makes. Tables that are not
// stamped keep it in their ERP copy.
const QDateTime Moment(QDate(2026, 3, 9), QTime(7, 45, 12));
// What the clock given to RemoteRowCopy returns. The weighing tables' copies must carry it in
// ULTATUAL instead of Moment.
const QDateTime CopyTime(QDate(2026, 3, 9), QTime(7, 46, 0));

// Test-side names for the five copied tables, passed through QTest data columns as int.
enum class Table { Pesagem, Perdas, Transferencia, HorasImprodutivas, Solicitacao };

// Every enumerator returns the matching CopiedTable accessor, so Q_UNREACHABLE only closes the
// switch for an out-of-range int.
const CopiedTable &copiedTable(Table t)
{
    switch (t) {
    case Table::Pesagem: return CopiedTable::pesagem();
    case Table::Perdas: return CopiedTable::perdas();
    case Table::Transferencia: return CopiedTable::transferencia();
    case Table::HorasImprodutivas: return CopiedTable::horasImprodutivas();
    case Table::Solicitacao: return CopiedTable::solicitacaoServico();
    }
    Q_UNREACHABLE();
}

// A row of the table as a station stores it: the ERP's codes padded, the station's identity.
QVariantHash stationRow(const CopiedTable &table, const QVariantHash &values = {})
{
    // Station identity, the station's time and status(0), the not-yet-copied status. status(1) is
    // what the tests treat as copied.
    QVariantHash given{{QStringLiteral("ID_MAQUINA"), QStringLiteral("TS")},
                       {QStringLiteral("ULTATUAL"), Moment},
                       {QStringLiteral("STATUS_BD"), table.status(0)}};
    // ERP codes keep their padding to the column width. For example, CCUSTO is 3101 followed by
    // five spaces, and the copy must keep those spaces.
    const QVariantHash plant{{QStringLiteral("CCUSTO"), QStringLiteral("3101     ")},
                             {QStringLiteral("FILIAL"), QStringLiteral("01")},
                             {QStringLiteral("ETIQUETA_ORV"), QStringLiteral("TS0000001")},
                             {QStringLiteral("DTAPONT"), QStringLiteral("20260309")},
                             {QStringLiteral("HORAINI"), QStringLiteral("07:45")},
                             {QStringLiteral("COD_COMPONENTE"), QStringLiteral("C1             ")},
                             {QStringLiteral("ETIQUETA"), QStringLiteral("TR0000042")},
                             {QStringLiteral("COD_RECURSO"), QStringLiteral("EXT01 ")},
                             {QStringLiteral("CODTAREFA"), QStringLiteral("000001")}};
    for (auto it = plant.cbegin(); it != plant.cend(); ++it) {
        // Codes whose column the layout lacks are skipped, so one set serves all five tables.
        if (table.layout.column(it.key()))
            given.insert(it.key(), it.value());
    }
    // Caller values are inserted last and override the identity, the status and the plant codes
    // alike.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        given.insert(it.key(), it.value());
    // The partial row, together with the table's layout, goes to test::fullRow to become the
    // complete row that is stored.
    return test::fullRow(table.layout, given);
}

} // namespace

// init gives each test a fresh station folder and a TDM1 whose local connection is an SQLite
// station and whose remote connection is a scratch PostgreSQL ERP.
class TestRemoteRowCopy : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void landedOnlyWhenTheErpHoldsThisRecord_data();
    void landedOnlyWhenTheErpHoldsThisRecord();
    void aCopyIsTheStoredRowMarkedCopied_data();
    void aCopyIsTheStoredRowMarkedCopied();
    void aRepeatedComponentIsCountedInKeyOrder();

private:
    qint64 storeLocally(const CopiedTable &table, const QVariantHash &row);
    qint64 remoteCount(const CopiedTable &table);

    std::unique_ptr<TestStation> m_station;
    std::unique_ptr<TDM1> m_dm;
    std::unique_ptr<PgScratch> m_pg;
};

void TestRemoteRowCopy::init()
{
    BALVORA_REQUIRE_POSTGRES();
    m_station = std::make_unique<TestStation>();
    QVERIFY(m_station->dir.isValid());
    m_dm = std::make_unique<TDM1>(m_station->dir.path());
    QVERIFY(test::openLocalStation(*m_dm, m_station->dir.filePath("station.db")));
    QVERIFY2(test::openScratchErp(*m_dm, m_pg), qPrintable(m_pg->errorString()));
    QVERIFY2(m_dm->UniConnection_Remoto.isConnected(), qPrintable(m_dm->UniConnection_Remoto.lastError()));
}

void TestRemoteRowCopy::cleanup()
{
    // The TDM1 goes first, before the scratch database and the folder its connections use.
    m_dm.reset();
    m_pg.reset();
    m_station.reset();
}

// Inserts the row, then reads the highest identity value. That is the new row's key only because
// each test stores rows one by one in an empty table. It returns 0 when the query yields no row.
qint64 TestRemoteRowCopy::storeLocally(const CopiedTable &table, const QVariantHash &row)
{
    const QSqlDatabase local = m_dm->UniConnection_Local.database();
    TableWriter(local, table.layout).insert(row);
    QSqlQuery q = runSql(local, QStringLiteral("select max(%1) from %2").arg(table.layout.identity()->name, table.layout.name),
                         QStringLiteral("the key just stored"));
    return q.next() ? q.value(0).toLongLong() : 0;
}

// Returns -1 when the count yields no row, so a failed read is not taken for an empty table's 0.
qint64 TestRemoteRowCopy::remoteCount(const CopiedTable &table)
{
    QSqlQuery q = runSql(m_dm->UniConnection_Remoto.database(), QStringLiteral("select count(*) from %1").arg(table.layout.name),
                         QStringLiteral("counting the ERP's rows"));
    return q.next() ? q.value(0).toLongLong() : -1;
}

void TestRemoteRowCopy::landedOnlyWhenTheErpHoldsThisRecord_data()
{
    // Each table with a value that makes the ERP's row another record: a weighing that reused the
    // label number (another start time), a record of another label, resource or task at the
    // same moment.
    QTest::addColumn<int>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("other");
    QTest::newRow("pesagem_orv") << int(Table::Pesagem) << "HORAINI" << "06:10";
    QTest::newRow("pesagem_perdas_orv") << int(Table::Perdas) << "HORAINI" << "06:10";
    // Losses are checked twice: a different component at the same moment is also another record.
    QTest::newRow("pesagem_perdas_orv, another component") << int(Table::Perdas) << "COD_COMPONENTE" << "C2             ";
    QTest::newRow("transferencia_orv") << int(Table::Transferencia) << "ETIQUETA" << "TR0000043";
    QTest::newRow("horas_improdutivas_orv") << int(Table::HorasImprodutivas) << "COD_RECURSO" << "EXT02 ";
    QTest::newRow("solicitacaoservico_orv") << int(Table::Solicitacao) << "CODTAREFA" << "000002";
}

// Walks the ERP table through three states: empty, holding a near-twin, and holding the exact
// copy. Only the last must answer landed.
void TestRemoteRowCopy::landedOnlyWhenTheErpHoldsThisRecord()
{
    QFETCH(int, table);
    QFETCH(QString, column);
    QFETCH(QString, other);
    const CopiedTable &t = copiedTable(Table(table));
    const QVariantHash row = stationRow(t);
    const qint64 key = storeLocally(t, row);
    RemoteRowCopy copy(*m_dm, t);
    const QSqlDatabase remote = m_dm->UniConnection_Remoto.database();

    QVERIFY(!copy.landed(row, key));
    // The twin differs in one identity column and is already marked copied, so only the identity
    // can tell it apart.
    TableWriter(remote, t.layout).insert(stationRow(t, {{column, other}, {QStringLiteral("STATUS_BD"), t.status(1)}}));
    QVERIFY2(!copy.landed(row, key), "another record is not this row's copy");
    // Emptied so the exact copy inserted next is the table's only row.
    runSql(remote, QStringLiteral("delete from %1").arg(t.layout.name), QStringLiteral("emptying the ERP's table"));
    QVariantHash copied = row;
    // The local row with only STATUS_BD changed to copied, the form a copy takes.
    copied.insert(QStringLiteral("STATUS_BD"), t.status(1));
    TableWriter(remote, t.layout).insert(copied);
    QVERIFY(copy.landed(row, key));
}

void TestRemoteRowCopy::aCopyIsTheStoredRowMarkedCopied_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<bool>("stamped");
    QTest::newRow("pesagem_orv") << int(Table::Pesagem) << true;
    QTest::newRow("pesagem_perdas_orv") << int(Table::Perdas) << true;
    QTest::newRow("transferencia_orv") << int(Table::Transferencia) << false;
    QTest::newRow("horas_improdutivas_orv") << int(Table::HorasImprodutivas) << false;
    QTest::newRow("solicitacaoservico_orv") << int(Table::Solicitacao) << false;
}

void TestRemoteRowCopy::aCopyIsTheStoredRowMarkedCopied()
{
    QFETCH(int, table);
    QFETCH(bool, stamped);
    const CopiedTable &t = copiedTable(Table(table));
    const QVariantHash row = stationRow(t);
    const qint64 key = storeLocally(t, row);
    int marks = 0;
    // The clock lambda fixes the copy time. The marking callback counts its calls and succeeds
    // only on the first, so marks equal to 1 proves it ran exactly once.
    const RemoteCopyResult result = RemoteRowCopy(*m_dm, t, [] { return CopyTime; })
                                        .send({true, true}, QStringLiteral("the test's row"), row, [&] { return ++marks == 1; }, key);
    QVERIFY(result.online);
    QVERIFY(result.stored);
    QVERIFY(result.marked);
    QVERIFY(!result.failed);
    QCOMPARE(marks, 1);
    QCOMPARE(remoteCount(t), 1);

    // CCUSTO is selected only for tables whose layout has it, so index 3 exists only in that case.
    QSqlQuery q = runSql(m_dm->UniConnection_Remoto.database(),
                         QStringLiteral("select STATUS_BD, ULTATUAL, ID_MAQUINA%1 from %2")
                             .arg(t.layout.column(QStringLiteral("CCUSTO")) ? QStringLiteral(", CCUSTO") : QString(), t.layout.name),
                         QStringLiteral("reading the copy"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("1"));
    // The weighings' copy carries the time it was made; a record's moment is its identity.
    QCOMPARE(dateTimeOf(q.value(1)), stamped ? CopyTime : Moment);
    // ID_MAQUINA is trimmed before comparing. CCUSTO below is compared untrimmed, so its padding
    // must survive the copy.
    QCOMPARE(q.value(2).toString().trimmed(), QStringLiteral("TS"));
    if (t.layout.column(QStringLiteral("CCUSTO")))
        QCOMPARE(q.value(3).toString(), QStringLiteral("3101     "));
    // Asked again, the table's identity finds it.
    QVERIFY(RemoteRowCopy(*m_dm, t).landed(row, key));
}

void TestRemoteRowCopy::aRepeatedComponentIsCountedInKeyOrder()
{
    // A loss shared among C1, C1 and C2 (two lines of the order with one component): the ERP's
    // one C1 row accounts for the first local C1 row only.
    const CopiedTable &t = CopiedTable::perdas();
    const QVariantHash first = stationRow(t);
    const QVariantHash second = stationRow(t);
    const QVariantHash third = stationRow(t, {{QStringLiteral("COD_COMPONENTE"), QStringLiteral("C2             ")}});
    // Stored one after another, so k1 < k2 < k3. The first two rows are identical apart from their
    // keys.
    const qint64 k1 = storeLocally(t, first);
    const qint64 k2 = storeLocally(t, second);
    const qint64 k3 = storeLocally(t, third);
    QVariantHash held = first;
    held.insert(QStringLiteral("STATUS_BD"), t.status(1));
    // Only the first row's copy goes into the ERP, marked copied.
    TableWriter(m_dm->UniConnection_Remoto.database(), t.layout).insert(held);

    RemoteRowCopy copy(*m_dm, t);
    // The two C1 rows share every identity value, so landed must tell them apart by key order. The
    // ERP's single C1 row counts for k1, the lowest key, and not for k2.
    QVERIFY(copy.landed(first, k1));
    QVERIFY2(!copy.landed(second, k2), "the second C1 row is not in the ERP");
    QVERIFY(!copy.landed(third, k3));
}

QTEST_GUILESS_MAIN(TestRemoteRowCopy)
#include "tst_remoterowcopy.moc"
