// The resend against a real ERP stand-in: an SQLite local database as the station keeps it and a
// PostgreSQL database with the station's tables (a scratch one on the shared server, or a private
// server the test stops in the middle of a run).
#include "data/connection.h"
#include "data/localschema.h"
#include "data/perdastable.h"
#include "data/pesagemtable.h"
#include "data/schemasql.h"
#include "data/tablelayout.h"
#include "settings/resendengine.h"
#include "support/pgscratch.h"
#include "support/testservices.h"

#include "data/enginefixture.h"
#include "data/rowfactory.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace balvora;
using namespace balvora::test;

Q_DECLARE_METATYPE(balvora::ResendFilter)

namespace {

const QDateTime RunTime(QDate(2026, 12, 13), QTime(14, 30, 5, 250));
const QDateTime RecordedAt(QDate(2026, 12, 12), QTime(22, 10, 0));

ResendFilter stationFilter()
{
    return {QStringLiteral("01"), QStringLiteral("ZQ"), QStringLiteral("3101"), QString(), QString()};
}

struct Pending
{
    Pending(QString label, QString component = QString())
        : etiqueta(std::move(label))
        , componente(std::move(component))
    {
    }
    QString etiqueta;
    QString componente;   // loss rows only
    QString ccusto = QStringLiteral("3101");
    QString filial = QStringLiteral("01");
    QString idMaquina = QStringLiteral("ZQ");
    QString dtapont = QStringLiteral("20261212");
    QString horaini = QStringLiteral("22:10");
    int status = 0;
};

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
    if (table == ResendTable::Producao) {
        values.insert("STATUS_BD", p.status);
    } else {
        values.insert("STATUS_BD", QString::number(p.status));
        values.insert("COD_COMPONENTE", p.componente);
    }
    return fullRow(layout, values);
}

void insertRow(const QSqlDatabase &db, ResendTable table, const QVariantHash &row)
{
    if (table == ResendTable::Producao)
        PesagemTable(db).insert(row);
    else
        PerdasTable(db).insert(row);
}

} // namespace

class TestResendEngine : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Connection> m_local;
    std::unique_ptr<PgScratch> m_pg;

    QSqlDatabase local() const { return m_local->database(); }
    std::unique_ptr<Connection> m_sqliteErp;   // an ERP stand-in that takes bound multi-row inserts, as SQL Server does

    QSqlDatabase remote() const { return m_sqliteErp ? m_sqliteErp->database() : m_pg->database(); }

    bool openErp(const QString &engine)
    {
        if (engine == QLatin1String("sqlite")) {
            m_sqliteErp = std::make_unique<Connection>(QStringLiteral("erp"), m_dir->path());
            m_sqliteErp->setConnectionText(QStringLiteral("Provider Name=SQLite;Data Source=erp.db"));
            QSqlDatabase db;
            QString error;
            return m_sqliteErp->open() && (db = m_sqliteErp->database(), LocalSchema::ensure(db, &error));
        }
        m_pg = std::make_unique<PgScratch>();
        return m_pg->create() && m_pg->runScript(dbScript("postgresql", schemasql::Group::Station));
    }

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

    void addLocal(ResendTable table, const QList<Pending> &rows)
    {
        int n = 0;
        for (const Pending &p : rows)
            insertRow(local(), table, rowOf(table, p, n++));
    }

    static QList<QSqlRecord> rows(const QSqlDatabase &db, ResendTable table, const QString &where = QString())
    {
        const TableLayout &layout = ResendEngine::layout(table);
        QSqlQuery q(db);
        q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        const QString order = table == ResendTable::Producao ? QStringLiteral("ETIQUETA_ORV") : QStringLiteral("ETIQUETA_ORV, COD_COMPONENTE");
        if (!q.exec(QStringLiteral("select * from %1 %2 order by %3").arg(layout.name, where, order)))
            qWarning() << q.lastError().text();
        QList<QSqlRecord> out;
        while (q.next())
            out.append(q.record());
        return out;
    }

    static QString status(const QSqlRecord &r) { return r.value(QStringLiteral("STATUS_BD")).toString().trimmed(); }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(openLocal());
    }

    void cleanup()
    {
        m_sqliteErp.reset();
        m_local.reset();
        m_pg.reset();
    }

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

    void copiesEveryColumnOnceAndMarksBothCopies()
    {
        QFETCH(QString, erp);
        QFETCH(int, table);
        QFETCH(int, batchRows);
        if (erp == QLatin1String("postgresql"))
            BALVORA_REQUIRE_POSTGRES();
        const auto t = ResendTable(table);
        QVERIFY2(openErp(erp), qPrintable(m_pg ? m_pg->errorString() : m_sqliteErp->lastError()));

        QList<Pending> mine;
        if (t == ResendTable::Producao) {
            mine = {{"ZQ0000001"}, {"ZQ0000002"}, {"ZQ0000003"}};
        } else {
            // One loss weighing shared among three components: one label, three rows.
            mine = {{"ZQ0000007", "MP0001"}, {"ZQ0000007", "MP0002"}, {"ZQ0000007", "MP0003"}};
        }
        Pending otherStation{"ZR0000001", "MP0001"};
        otherStation.idMaquina = "ZR";
        Pending otherBranch{"ZQ0000009", "MP0001"};
        otherBranch.filial = "02";
        Pending alreadySent{"ZQ0000004", "MP0001"};
        alreadySent.status = 1;
        addLocal(t, mine + QList<Pending>{otherStation, otherBranch, alreadySent});

        ResendEngine engine(local(), remote(), t);
        engine.setBatchRows(batchRows);
        const QList<PendingRow> listed = engine.list(stationFilter());
        QCOMPARE(listed.size(), mine.size());
        QList<qint64> progressDone;
        const ResendReport report = engine.run(stationFilter(), RunTime, [&](qint64 done, qint64 total) {
            QCOMPARE(total, qint64(mine.size()));
            progressDone.append(done);
        });
        QVERIFY2(report.complete(), qPrintable(report.firstError));
        QCOMPARE(report.sent, qint64(mine.size()));
        QCOMPARE(report.onlyMarked, qint64(0));
        QCOMPARE(progressDone.last(), qint64(mine.size()));

        const QList<QSqlRecord> remoteRows = rows(remote(), t);
        const QList<QSqlRecord> sentLocal = rows(local(), t, QStringLiteral("where ID_MAQUINA = 'ZQ' and FILIAL = '01' and ETIQUETA_ORV <> 'ZQ0000004'"));
        QCOMPARE(remoteRows.size(), mine.size());
        QCOMPARE(sentLocal.size(), mine.size());
        const QStringList copied = ResendEngine::copyColumns(t);
        for (int i = 0; i < remoteRows.size(); ++i) {
            const QSqlRecord &r = remoteRows[i];
            const QSqlRecord &l = sentLocal[i];
            for (const QString &c : copied) {
                if (c == QLatin1String("ULTATUAL") || c == QLatin1String("STATUS_BD"))
                    continue;
                const Column *def = ResendEngine::layout(t).column(c);
                if (def->kind == ColumnKind::Float)
                    QVERIFY2(qFuzzyCompare(r.value(c).toDouble(), l.value(c).toDouble()), qPrintable(c));
                else
                    QVERIFY2(r.value(c).toString().trimmed() == l.value(c).toString().trimmed(),
                             qPrintable(QStringLiteral("%1: %2 / %3").arg(c, r.value(c).toString(), l.value(c).toString())));
            }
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
        const ResendReport again = engine.run(stationFilter(), RunTime.addSecs(60));
        QVERIFY(again.complete());
        QCOMPARE(again.listed, qint64(0));
        QCOMPARE(rows(remote(), t).size(), mine.size());
    }

    void rowsTheErpHoldsAreOnlyMarked_data()
    {
        QTest::addColumn<int>("table");
        QTest::newRow("production") << int(ResendTable::Producao);
        QTest::newRow("loss, second component copied before") << int(ResendTable::Perdas);
    }

    // A copy committed by an earlier run (or the recording) whose local mark was lost.
    void rowsTheErpHoldsAreOnlyMarked()
    {
        BALVORA_REQUIRE_POSTGRES();
        QFETCH(int, table);
        const auto t = ResendTable(table);
        m_pg = std::make_unique<PgScratch>();
        QVERIFY2(m_pg->create() && m_pg->runScript(dbScript("postgresql", schemasql::Group::Station)), qPrintable(m_pg->errorString()));
        const QList<Pending> mine = t == ResendTable::Producao
                                        ? QList<Pending>{{"ZQ0000001"}, {"ZQ0000002"}}
                                        : QList<Pending>{{"ZQ0000005", "MP0001"}, {"ZQ0000005", "MP0002"}, {"ZQ0000005", "MP0003"}};
        addLocal(t, mine);
        insertRow(remote(), t, rowOf(t, mine[1], 1));

        ResendEngine engine(local(), remote(), t);
        const ResendReport report = engine.run(stationFilter(), RunTime);
        QVERIFY2(report.complete(), qPrintable(report.firstError));
        QCOMPARE(report.onlyMarked, qint64(1));
        QCOMPARE(report.sent, qint64(mine.size() - 1));
        QCOMPARE(rows(remote(), t).size(), mine.size());
        QCOMPARE(rows(local(), t, QStringLiteral("where STATUS_BD = '3'")).size(), mine.size());
    }

    // A label the ERP holds for a different weighing (a station whose numbering started again):
    // marking the local row would lose it.
    void aLabelTheErpHoldsForAnotherWeighingStaysPending()
    {
        BALVORA_REQUIRE_POSTGRES();
        m_pg = std::make_unique<PgScratch>();
        QVERIFY2(m_pg->create() && m_pg->runScript(dbScript("postgresql", schemasql::Group::Station)), qPrintable(m_pg->errorString()));
        addLocal(ResendTable::Producao, {{"ZQ0000001"}, {"ZQ0000002"}});
        Pending earlier{"ZQ0000001"};
        earlier.dtapont = "20250101";
        insertRow(remote(), ResendTable::Producao, rowOf(ResendTable::Producao, earlier, 0));

        ResendEngine engine(local(), remote(), ResendTable::Producao);
        const ResendReport report = engine.run(stationFilter(), RunTime);
        QVERIFY(!report.complete());
        QCOMPARE(report.left, qint64(1));
        QCOMPARE(report.sent, qint64(1));
        QVERIFY2(report.firstError.contains(QLatin1String("ZQ0000001")), qPrintable(report.firstError));
        const QList<QSqlRecord> stillPending = rows(local(), ResendTable::Producao, QStringLiteral("where STATUS_BD = 0"));
        QCOMPARE(stillPending.size(), 1);
        QCOMPARE(stillPending[0].value("ETIQUETA_ORV").toString(), QStringLiteral("ZQ0000001"));
    }

    void listFilters_data()
    {
        QTest::addColumn<ResendFilter>("filter");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("first centre only: empty others match no row") << stationFilter() << QStringList{"ZQ0000001"};
        QTest::newRow("second centre") << ResendFilter{"01", "ZQ", "3101", "3601", ""} << QStringList{"ZQ0000001", "ZQ0000002"};
        QTest::newRow("a centre \"0\" is not a wildcard") << ResendFilter{"01", "ZQ", "3101", "0", "0"} << QStringList{"ZQ0000001"};
        QTest::newRow("another station identifier") << ResendFilter{"01", "ZR", "3101", "3601", ""} << QStringList{"ZR0000001"};
        QTest::newRow("another branch") << ResendFilter{"02", "ZQ", "3101", "", ""} << QStringList{};
    }

    void listFilters()
    {
        QFETCH(ResendFilter, filter);
        QFETCH(QStringList, labels);
        Pending a{"ZQ0000001"};
        Pending b{"ZQ0000002"};
        b.ccusto = "3601";
        Pending c{"ZQ0000003"};
        c.ccusto = "4101";
        Pending d{"ZR0000001"};
        d.idMaquina = "ZR";
        addLocal(ResendTable::Producao, {a, b, c, d});
        // The list needs no ERP; the engine is given the local database on both sides.
        ResendEngine engine(local(), local(), ResendTable::Producao);
        QStringList got;
        for (const PendingRow &r : engine.list(filter))
            got.append(r.cells.value(3));   // ETIQUETA_ORV
        QCOMPARE(got, labels);
    }

    void dryRunWritesNothing()
    {
        BALVORA_REQUIRE_POSTGRES();
        m_pg = std::make_unique<PgScratch>();
        QVERIFY2(m_pg->create() && m_pg->runScript(dbScript("postgresql", schemasql::Group::Station)), qPrintable(m_pg->errorString()));
        addLocal(ResendTable::Producao, {{"ZQ0000001"}, {"ZQ0000002"}});
        insertRow(remote(), ResendTable::Producao, rowOf(ResendTable::Producao, {"ZQ0000002"}, 1));
        ResendEngine engine(local(), remote(), ResendTable::Producao);
        const ResendReport report = engine.run(stationFilter(), RunTime, {}, true);
        QCOMPARE(report.sent, qint64(1));
        QCOMPARE(report.onlyMarked, qint64(1));
        QCOMPARE(rows(remote(), ResendTable::Producao).size(), 1);
        QCOMPARE(rows(local(), ResendTable::Producao, QStringLiteral("where STATUS_BD = 0")).size(), 2);
    }

    // The ERP stops after the first batch: what was copied is marked, the rest stays pending and
    // the next run, with the ERP back, sends exactly the rest.
    void erpStoppedInTheMiddleOfARun()
    {
        PrivatePostgres server;
        if (!server.start()) {
            if (servicesRequired())
                QFAIL(qPrintable(server.errorString()));
            QSKIP(qPrintable(server.errorString()));
        }
        Connection erp(QStringLiteral("erp"), m_dir->path());
        erp.setConnectionText(server.connectionText());
        erp.setLoginTimeout(2);
        QVERIFY2(erp.open(), qPrintable(erp.lastError()));
        {
            QSqlQuery q(erp.database());
            for (const QString &s : schemasql::statements(schemasql::Group::Station, Engine::PostgreSQL))
                QVERIFY2(q.exec(s), qPrintable(q.lastError().text()));
        }
        QList<Pending> mine;
        for (int i = 1; i <= 6; ++i)
            mine.append(Pending(QStringLiteral("ZQ%1").arg(i, 7, 10, QLatin1Char('0'))));
        addLocal(ResendTable::Producao, mine);

        ResendEngine engine(local(), erp.database(), ResendTable::Producao);
        engine.setBatchRows(2);
        const ResendReport cut = engine.run(stationFilter(), RunTime, [&](qint64 done, qint64) {
            if (done == 2)
                QVERIFY(server.stop());
        });
        QVERIFY(!cut.complete());
        QVERIFY(!cut.firstError.isEmpty());
        QCOMPARE(cut.sent, qint64(2));
        QCOMPARE(cut.left, qint64(4));
        QCOMPARE(rows(local(), ResendTable::Producao, QStringLiteral("where STATUS_BD = 3")).size(), 2);
        QCOMPARE(rows(local(), ResendTable::Producao, QStringLiteral("where STATUS_BD = 0")).size(), 4);

        QVERIFY(server.start());
        erp.close();
        QVERIFY2(erp.open(), qPrintable(erp.lastError()));
        ResendEngine again(local(), erp.database(), ResendTable::Producao);
        const ResendReport rest = again.run(stationFilter(), RunTime.addSecs(300));
        QVERIFY2(rest.complete(), qPrintable(rest.firstError));
        QCOMPARE(rest.sent, qint64(4));
        QSqlQuery count(erp.database());
        QVERIFY(count.exec(QStringLiteral("select count(*), count(distinct ETIQUETA_ORV) from pesagem_orv")));
        QVERIFY(count.next());
        QCOMPARE(count.value(0).toInt(), 6);
        QCOMPARE(count.value(1).toInt(), 6);
    }
};

QTEST_GUILESS_MAIN(TestResendEngine)
#include "tst_resendengine.moc"
