// Refreshing the local copies of the ERP views: a whole view or nothing, and the technician's
// command on the demo plant.
#include "data/erpqueries.h"
#include "data/erpsync.h"
#include "data/schemasql.h"
#include "data/sqlexec.h"
#include "support/enginefixture.h"
#include "support/erprows.h"
#include "support/rowfactory.h"
#include "support/helpercheck.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace balvora;
using namespace balvora::test;

namespace {

// Converts a literal as UTF-8, so names and values such as 'EXTRUSÃO' keep their accented
// characters.
QString s(const char *t) { return QString::fromUtf8(t); }

// Returns the row count of a table, or -1 when the query fails or yields no row, so a missing
// table fails a comparison with a real count instead of reading as empty.
qint64 count(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select count(*) from %1").arg(table)) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

// Adds one centre row per code, each with the same description (the first 40 characters of
// awkwardText) and CTT_X_VLD set to S; addErpRow fills the other columns.
void addCentres(const QSqlDatabase &db, const QStringList &codes)
{
    for (const QString &c : codes)
        addErpRow(db, s("vw_CTT010_CCUSTO_ORV"), {{s("CTT_CUSTO"), c}, {s("CTT_DESC01"), awkwardText().left(40)}, {s("CTT_X_VLD"), s("S")}});
}

// Lists the centre codes of a database in ascending order, trimmed so that padded values compare
// equal to the bare codes.
QStringList centres(const QSqlDatabase &db)
{
    QStringList out;
    QSqlQuery q(db);
    q.exec(s("select CTT_CUSTO from vw_CTT010_CCUSTO_ORV order by CTT_CUSTO"));
    while (q.next())
        out << q.value(0).toString().trimmed();
    return out;
}

} // namespace

class TstSyncErp : public QObject
{
    Q_OBJECT

private slots:
    // Each row runs the same copy with the ERP side on a different engine, while the local side is
    // SQLite in both rows.
    void copiesEveryViewWhole_data()
    {
        QTest::addColumn<QString>("remoteEngine");
        QTest::newRow("from sqlite") << s("sqlite");
        QTest::newRow("from postgresql") << s("postgresql");
    }
    void copiesEveryViewWhole()
    {
        QFETCH(QString, remoteEngine);
        EngineFixture remote;
        BALVORA_OPEN_ENGINE(remote, remoteEngine);
        EngineFixture local;
        BALVORA_OPEN_ENGINE(local, s("sqlite"));
        addCentres(remote.db(), {s("3101"), s("3601")});
        addErpRow(remote.db(), s("VW_ZAS010_TARA_ORV"), {{s("ZAS_CODIGO"), s("CX0001")}, {s("ZAS_PESO"), 0.45}, {s("ZAS_TIPO"), s("Caixa")}});
        addCentres(local.db(), {s("9999")});   // an old copy, replaced as a whole

        // ErpSync reads from the first database and writes into the second.
        ErpSync sync(remote.db(), local.db());
        const QList<ErpSync::ViewResult> results = sync.refresh();
        QVERIFY(ErpSync::allOk(results));
        // One result per ERP view, views with no rows included, so the count matches the schema's
        // list of views.
        QCOMPARE(results.size(), tables::erpViews().size());
        // Only the two remote codes remain: the old 9999 row went with the rest of the previous
        // copy.
        QCOMPARE(centres(local.db()), (QStringList{s("3101"), s("3601")}));
        QSqlQuery q = runSql(local.db(), s("select CTT_DESC01, R_E_C_N_O_ from vw_CTT010_CCUSTO_ORV"), s("check"));
        QVERIFY(q.next());
        // The description survives the copy apart from surrounding blanks, which are trimmed on
        // both sides before comparing.
        QCOMPARE(q.value(0).toString().trimmed(), awkwardText().left(40).trimmed());
        // The copied row carries a positive record number.
        QVERIFY(q.value(1).toInt() > 0);
        QSqlQuery tare = runSql(local.db(), s("select ZAS_PESO from VW_ZAS010_TARA_ORV"), s("check"));
        QVERIFY(tare.next());
        // The tare weight arrives as a number, 0.45, not as text.
        QCOMPARE(tare.value(0).toDouble(), 0.45);
    }

    void aViewThatFailsMidwayKeepsItsOldCopy()
    {
        EngineFixture remote;
        BALVORA_OPEN_ENGINE(remote, s("postgresql"));
        EngineFixture local;
        BALVORA_OPEN_ENGINE(local, s("sqlite"));
        addCentres(local.db(), {s("OLD1"), s("OLD2")});
        // Four remote rows against two old local ones, so a partial copy would show as a mix of
        // codes or as fewer than four new ones.
        addCentres(remote.db(), {s("3101"), s("3102"), s("3103"), s("3104")});
        // The ERP view breaks on its third row, after rows were already on their way.
        QSqlQuery ddl(remote.db());
        // Renaming the table frees its name for a view over the same data.
        QVERIFY(ddl.exec(s("ALTER TABLE vw_CTT010_CCUSTO_ORV RENAME TO ctt_base")));
        // The view adds 0 * (1 / (3 - R_E_C_N_O_ % 4)) to the record number. For records 1 and 2
        // the divisor is 2 and 1 and the value is unchanged, but for record 3 it is 3 - 3 = 0, so
        // PostgreSQL raises a division-by-zero error while the view's rows are being read.
        QVERIFY(ddl.exec(s("CREATE VIEW vw_CTT010_CCUSTO_ORV AS SELECT CTT_FILIAL, CTT_CUSTO, CTT_DESC01, CTT_X_VLD, D_E_L_E_T_, "
                           "R_E_C_N_O_ + 0 * (1 / (3 - R_E_C_N_O_ % 4)) AS R_E_C_N_O_ FROM ctt_base")));
        // A second view with one row, to show that a failure in one view does not stop the next.
        addErpRow(remote.db(), s("VW_SH1010_RECURSOS_ORV"), {{s("H1_CODIGO"), s("EXT001")}});

        ErpSync sync(remote.db(), local.db());
        const QList<ErpSync::ViewResult> results = sync.refresh();
        QVERIFY(!ErpSync::allOk(results));
        // The centres view comes first in the refresh order, so its result is the first in the
        // list.
        const ErpSync::ViewResult failed = results.first();
        QCOMPARE(failed.view, s("vw_CTT010_CCUSTO_ORV"));
        QVERIFY(!failed.ok);
        // The message names both the view and the database side, so the technician knows which
        // copy failed and where.
        QVERIFY2(failed.error.contains(s("vw_CTT010_CCUSTO_ORV")) && failed.error.contains(s("PostgreSQL database")), qPrintable(failed.error));
        // The old local centres are untouched: none of the rows read before the error were kept.
        QCOMPARE(centres(local.db()), (QStringList{s("OLD1"), s("OLD2")}));
        // The other views were still copied.
        QCOMPARE(count(local.db(), s("VW_SH1010_RECURSOS_ORV")), 1);
    }

    void remoteVanishingMidRefreshLeavesTheRestAsItWas()
    {
        EngineFixture remote;
        BALVORA_OPEN_ENGINE(remote, s("postgresql"));
        EngineFixture local;
        BALVORA_OPEN_ENGINE(local, s("sqlite"));
        addCentres(remote.db(), {s("3101")});
        addErpRow(remote.db(), s("VW_SH1010_RECURSOS_ORV"), {{s("H1_CODIGO"), s("EXT001")}});
        addErpRow(local.db(), s("VW_SH1010_RECURSOS_ORV"), {{s("H1_CODIGO"), s("OLD001")}});
        addErpRow(local.db(), s("VW_SH1010_RECURSOS_ORV"), {{s("H1_CODIGO"), s("OLD002")}});

        QSqlQuery pid(remote.db());
        // The server process id of the remote connection, so a second connection can end exactly
        // that session.
        QVERIFY(pid.exec(s("select pg_backend_pid()")) && pid.next());
        const int backend = pid.value(0).toInt();
        // A separate connection is needed, since the remote one is the session being ended.
        Connection killer(s("killer"), QString());
        killer.setConnectionText(remote.connectionText());
        QVERIFY2(killer.open(), qPrintable(killer.lastError()));

        ErpSync sync(remote.db(), local.db());
        // The ERP database goes away after the first view.
        sync.setViewDone([&](const ErpSync::ViewResult &r) {
            if (r.view == QLatin1String("vw_CTT010_CCUSTO_ORV")) {
                QSqlQuery kill(killer.database());
                kill.exec(QStringLiteral("select pg_terminate_backend(%1)").arg(backend));
            }
        });
        const QList<ErpSync::ViewResult> results = sync.refresh();
        // The centres view finished before the session was ended, so its copy went through.
        QVERIFY(results.at(0).ok);
        QCOMPARE(centres(local.db()), QStringList{s("3101")});
        // Every later view found its connection gone and must fail with an error naming the view
        // and the PostgreSQL side.
        for (qsizetype i = 1; i < results.size(); ++i) {
            QVERIFY2(!results.at(i).ok, qPrintable(results.at(i).view));
            QVERIFY2(results.at(i).error.contains(results.at(i).view) && results.at(i).error.contains(s("PostgreSQL database")),
                     qPrintable(results.at(i).error));
        }
        // The two old local rows of the resources view survived its failed refresh.
        QCOMPARE(count(local.db(), s("VW_SH1010_RECURSOS_ORV")), 2);
    }

    // The plant's views hold what the station reads and nothing more (no CTT_FILIAL, no H1_FILIAL,
    // no deletion mark of the products, no record number of the motives…): every view is copied,
    // the columns the view lacks stay empty in the copy.
    void viewsWithOnlyTheColumnsTheStationReads_data()
    {
        QTest::addColumn<QString>("dropped");   // a column the station reads, left out of its view
        QTest::newRow("exactly the columns read") << QString();
        QTest::newRow("products without B1_UM") << s("B1_UM");
    }
    void viewsWithOnlyTheColumnsTheStationReads()
    {
        QFETCH(QString, dropped);
        // PgScratch then provides a PostgreSQL database of its own for this test.
        BALVORA_REQUIRE_POSTGRES();
        PgScratch remote;
        QVERIFY2(remote.create(), qPrintable(remote.errorString()));
        // Each view becomes a plain table holding only its non-optional columns, minus the dropped
        // one, typed as schemasql maps them for PostgreSQL.
        for (const TableLayout *v : tables::erpViews()) {
            QStringList cols;
            for (const Column &c : v->columns)
                if (!c.optional && c.name != dropped)
                    cols << c.name + u' ' + schemasql::columnType(c, Engine::PostgreSQL);
            QSqlQuery ddl(remote.database());
            QVERIFY2(ddl.exec(s("CREATE TABLE %1 (%2)").arg(v->name, cols.join(s(", ")))), qPrintable(ddl.lastError().text()));
        }
        QSqlQuery fill(remote.database());
        // Only the centres and resources tables get a row; the other tables stay empty.
        QVERIFY(fill.exec(s("INSERT INTO vw_CTT010_CCUSTO_ORV (CTT_CUSTO, CTT_DESC01, CTT_X_VLD, D_E_L_E_T_) VALUES ('3101', 'EXTRUSÃO', 'S', ' ')")));
        QVERIFY(fill.exec(s("INSERT INTO VW_SH1010_RECURSOS_ORV (H1_CODIGO, H1_DESCRI, H1_CCUSTO, R_E_C_N_O_) VALUES ('EXT001', 'EXTRUSORA 1', '3101', 77)")));
        EngineFixture local;
        BALVORA_OPEN_ENGINE(local, s("sqlite"));
        // An old products row, to show whether the products copy was replaced or kept.
        addErpRow(local.db(), s("VW_SB1010_PRODUTOS_ORV"), {{s("B1_COD"), s("OLD")}});

        ErpSync sync(remote.database(), local.db());
        const QList<ErpSync::ViewResult> results = sync.refresh();
        // Fifteen results, one per view, whatever happened to each.
        QCOMPARE(results.size(), 15);
        for (const ErpSync::ViewResult &r : results) {
            if (!dropped.isEmpty() && r.view == QLatin1String("VW_SB1010_PRODUTOS_ORV")) {
                // Named in that view's error; its old copy stays, the other views go on.
                QVERIFY(!r.ok);
                QVERIFY2(r.error.contains(s("VW_SB1010_PRODUTOS_ORV")) && r.error.contains(s("lacks B1_UM")), qPrintable(r.error));
                continue;
            }
            QVERIFY2(r.ok, qPrintable(r.view + s(": ") + r.error));
        }
        QCOMPARE(centres(local.db()), QStringList{s("3101")});
        QSqlQuery copied = runSql(local.db(), s("select H1_CODIGO, R_E_C_N_O_, H1_FILIAL from VW_SH1010_RECURSOS_ORV"), s("check"));
        QVERIFY(copied.next());
        QCOMPARE(copied.value(0).toString().trimmed(), s("EXT001"));
        // The record number 77 set in the plant's table arrives unchanged.
        QCOMPARE(copied.value(1).toInt(), 77);
        QVERIFY(copied.value(2).isNull());   // not in the plant's view
        // With every read column present, the empty remote products table replaces the old row
        // (0). With B1_UM dropped, the view fails and the old row stays (1).
        QCOMPARE(count(local.db(), s("VW_SB1010_PRODUTOS_ORV")), dropped.isEmpty() ? 0 : 1);
    }

    // The technician's command on the demo plant, as the README's demo runs it.
    void syncErpCommandOnTheDemoPlant()
    {
#if defined(BALVORA_ADMIN) && defined(BALVORA_DEMO_PLANT)
        // A temporary folder plays the station: the ERP database, the configuration, the admin
        // program and the local database all live in it.
        QTemporaryDir station;
        QVERIFY(station.isValid());
        QProcess demo;
        // The demo plant program writes its ERP database to erp.db in the station folder.
        demo.start(s(BALVORA_DEMO_PLANT), {s("--erp"), station.filePath(s("erp.db"))});
        QVERIFY(demo.waitForFinished(60000));
        QVERIFY2(demo.exitCode() == 0, demo.readAllStandardError().constData());

        const QString admin = station.filePath(s("balvora-admin"));
        // The admin program runs from a copy inside the station folder, next to the
        // BalvoraConfig.ini written below.
        QVERIFY(QFile::copy(s(BALVORA_ADMIN), admin));
        // Rewrites the whole configuration with the given remote connection string and a local
        // SQLite station.db, with CRLF line ends.
        const auto configure = [&](const QString &remote) {
            QFile ini(station.filePath(s("BalvoraConfig.ini")));
            BALVORA_CHECK(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
            const QByteArray text =
                QStringLiteral("[BANCO_DADOS]\r\nConnectString_Remoto=%1\r\nConnectString_Local=Provider Name=SQLite;Data Source=station.db\r\n")
                    .arg(remote)
                    .toUtf8();
            BALVORA_CHECK(ini.write(text) == text.size());
            return true;
        };
        QVERIFY(configure(s("Provider Name=SQLite;Data Source=erp.db")));
        QProcess sync;
        // sync-erp is the technician's command that refreshes the local copies from the configured
        // remote database.
        sync.start(admin, {s("sync-erp")});
        QVERIFY(sync.waitForFinished(60000));
        const QString out = QString::fromUtf8(sync.readAllStandardOutput());
        QVERIFY2(sync.exitCode() == 0, qPrintable(QString::fromUtf8(sync.readAllStandardError())));
        // The output names every ERP view and reports "15 visões copiadas".
        for (const TableLayout *v : tables::erpViews())
            QVERIFY2(out.contains(v->name), qPrintable(out));
        QVERIFY2(out.contains(s("15 visões copiadas")), qPrintable(out));

        // The demo station reads its orders from the copies.
        Connection local(s("UniConnection_Local"), station.path());
        local.setConnectionText(s("Provider Name=SQLite;Data Source=station.db"));
        QVERIFY(local.open());
        // Production orders for "01" and centre 3601, read from the copies; the demo plant's four
        // orders must come back in this order.
        QSqlQuery orders = erp::orderList(local.database(), statements::OrderList::Production, false, s("01"), s("3601"));
        QStringList ops;
        while (orders.next())
            ops << orders.value(0).toString();
        QCOMPARE(ops, (QStringList{s("00050101001"), s("00050201001"), s("00050301001"), s("00050401001")}));
        local.close();

        // An ERP database that cannot be reached: a clear message naming it, never its password.
        QVERIFY(configure(s("Provider Name=PostgreSQL;Data Source=127.0.0.1;Port=%1;Initial Catalog=erp_ausente;User ID=nobody;Password=s3gr3d0").arg(closedPort())));
        QProcess failing;
        failing.start(admin, {s("sync-erp")});
        QVERIFY(failing.waitForFinished(60000));
        const QString err = QString::fromUtf8(failing.readAllStandardError()) + QString::fromUtf8(failing.readAllStandardOutput());
        // Exit code 1 for the failed connection, against 0 for the successful run above.
        QCOMPARE(failing.exitCode(), 1);
        // The message names the missing catalog and the remote side and never shows the password.
        QVERIFY2(err.contains(s("erp_ausente")) && err.contains(s("remoto")), qPrintable(err));
        QVERIFY2(!err.contains(s("s3gr3d0")), qPrintable(err));
#else
        // Fails rather than skips when either program was not built.
        QFAIL("built without the balvora-admin and balvora-demo-plant programs (tools/demo-plant/CMakeLists.txt)");
#endif
    }
};

QTEST_GUILESS_MAIN(TstSyncErp)
#include "tst_syncerp.moc"
