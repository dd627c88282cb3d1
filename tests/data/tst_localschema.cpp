// The station prepares its own SQLite database: schema, version, journal and durability.
#include "data/localschema.h"
#include "data/statements.h"
#include "data/tablelayout.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace balvora;

// Each test opens its own file inside one temporary directory that lives as long as the test
// object, so no test sees another's tables.
class TstLocalSchema : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counter behind the connection names "c1", "c2" and so on; the names must differ, because
    // addDatabase under an existing name replaces that connection, and no connection is ever
    // removed here.
    int m_count = 0;

    // qFatal ends the whole run, not just one test, because no check can proceed without an open
    // file.
    QSqlDatabase openFile(const QString &file)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("c%1").arg(++m_count));
        db.setDatabaseName(m_dir.filePath(file));
        if (!db.open())
            qFatal("cannot open %s", qPrintable(file));
        return db;
    }

    // Returns an invalid QVariant when the statement fails or yields no row. A count(*) on an
    // empty table still gives a valid 0, so only a missing table or view reads as invalid.
    static QVariant scalar(QSqlDatabase &db, const QString &sql)
    {
        QSqlQuery q(db);
        if (!q.exec(sql) || !q.next())
            return QVariant();
        return q.value(0);
    }

private slots:
    void emptyFileGetsSchemaVersionAndDurability()
    {
        QSqlDatabase db = openFile(QStringLiteral("empty.db"));
        QString error;
        QVERIFY2(LocalSchema::ensure(db, &error), qPrintable(error));
        QCOMPARE(scalar(db, QStringLiteral("PRAGMA user_version")).toInt(), LocalSchema::currentVersion());
        QCOMPARE(scalar(db, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        QCOMPARE(scalar(db, QStringLiteral("PRAGMA synchronous")).toInt(), 2);   // FULL
        // Every station table and ERP view must answer a count; the message names the first one
        // missing.
        for (const TableLayout *t : tables::stationTables())
            QVERIFY2(scalar(db, QStringLiteral("select count(*) from %1").arg(t->name)).isValid(), qPrintable(t->name));
        for (const TableLayout *t : tables::erpViews())
            QVERIFY2(scalar(db, QStringLiteral("select count(*) from %1").arg(t->name)).isValid(), qPrintable(t->name));
        // A second start finds everything in place and changes nothing.
        QVERIFY2(LocalSchema::ensure(db, &error), qPrintable(error));
        // The version stays at current, not bumped again, when the schema is already complete.
        QCOMPARE(scalar(db, QStringLiteral("PRAGMA user_version")).toInt(), LocalSchema::currentVersion());
    }

    void operatorViewListsUsuarioAndWritesThrough()
    {
        QSqlDatabase db = openFile(QStringLiteral("operators.db"));
        QString error;
        QVERIFY2(LocalSchema::ensure(db, &error), qPrintable(error));
        QSqlQuery q(db);
        // The quotes and semicolon check that the name is stored and read back verbatim, not split
        // or escaped.
        QVERIFY(q.exec(QStringLiteral("insert into usuario (NOME, ULTATUAL, ENABLED) values ('ZÉ \"Quote\"; x', '2026-01-01T08:00:00', 1)")));
        // This row is disabled, so the filter on enabled = 1 must leave it out of the expected
        // list.
        QVERIFY(q.exec(QStringLiteral("insert into usuario (NOME, ULTATUAL, ENABLED) values ('Inativo', '2026-01-01T08:00:00', 0)")));
        // The settings screen edits operators through the view, as on SQL Server.
        QVERIFY2(q.exec(QStringLiteral("insert into vw_usuario_integracaobalanca (NOME, ENABLED) values ('Ana', 1)")), qPrintable(q.lastError().text()));
        // The update through the view must reach the underlying usuario row, which the check on
        // TEXTENCODEFIR by USERID '7' confirms.
        QVERIFY2(q.exec(QStringLiteral("update vw_usuario_integracaobalanca set USERID = '7', TEXTENCODEFIR = 'abc' where NOME = 'Ana'")),
                 qPrintable(q.lastError().text()));
        QVERIFY(q.exec(QStringLiteral("select * from vw_usuario_integracaobalanca where enabled = 1 order by nome")));
        QStringList names;
        while (q.next())
            names.append(q.value(QStringLiteral("NOME")).toString());
        // Ordered by name, Ana comes before ZÉ, and Inativo is absent.
        QCOMPARE(names, (QStringList{QStringLiteral("Ana"), QStringLiteral("ZÉ \"Quote\"; x")}));
        QCOMPARE(scalar(db, QStringLiteral("select TEXTENCODEFIR from usuario where USERID = '7'")).toString(), QStringLiteral("abc"));
        // Ana was inserted through the view without COD_USUARIO, so usuario itself must have
        // assigned a positive key.
        QVERIFY(scalar(db, QStringLiteral("select COD_USUARIO from usuario where NOME = 'Ana'")).toInt() > 0);
    }

    // A file of the first schema version gains the station's label index, and the station's
    // highest label is then read through it alone: one seek, however many rows the table holds.
    void olderFileGainsTheLabelIndex_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("index");
        QTest::addColumn<int>("statement");
        // The statement travels as an int and is cast back to Stmt when the row runs.
        QTest::newRow("production") << "pesagem_orv" << "IX_PESAGEM_ORV_ESTACAO" << int(Stmt::PesagemHighestLabelOfStation);
        QTest::newRow("losses") << "pesagem_perdas_orv" << "IX_PESAGEM_PERDAS_ORV_ESTACAO" << int(Stmt::PerdasHighestLabelOfStation);
    }
    void olderFileGainsTheLabelIndex()
    {
        QFETCH(QString, table);
        QFETCH(QString, index);
        QFETCH(int, statement);
        // Each row writes a separate file, named after its table.
        QSqlDatabase db = openFile(QStringLiteral("version1-%1.db").arg(table));
        QString error;
        QVERIFY2(LocalSchema::ensure(db, &error), qPrintable(error));
        QSqlQuery q(db);
        // A version-1 file is simulated by building the current schema, then dropping the index
        // and rewinding user_version.
        QVERIFY(q.exec(QStringLiteral("DROP INDEX %1").arg(index)));
        QVERIFY(q.exec(QStringLiteral("PRAGMA user_version=1")));
        // This second ensure must recreate the index and raise the version back to current.
        QVERIFY2(LocalSchema::ensure(db, &error), qPrintable(error));
        QCOMPARE(scalar(db, QStringLiteral("PRAGMA user_version")).toInt(), LocalSchema::currentVersion());
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from sqlite_master where type = 'index' and name = '%1'").arg(index)).toInt(), 1);

        // The parameter is replaced by a literal so EXPLAIN can run without binding a value.
        const QString sql = statements::text(Stmt(statement), Engine::SQLite).replace(QStringLiteral(":ID_MAQUINA"), QStringLiteral("'ZQ'"));
        QVERIFY2(q.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql), qPrintable(q.lastError().text()));
        QStringList plan;
        while (q.next())
            plan.append(q.value(3).toString());
        // A one-step plan is required: a table scan, a temporary sort or any lookup beyond the
        // index adds or changes a row and fails the comparison.
        QCOMPARE(plan, QStringList{QStringLiteral("SEARCH %1 USING COVERING INDEX %2 (ID_MAQUINA=?)").arg(table, index)});
    }

    void newerFileIsRefused()
    {
        QSqlDatabase db = openFile(QStringLiteral("newer.db"));
        QSqlQuery q(db);
        // One version beyond what this build knows.
        QVERIFY(q.exec(QStringLiteral("PRAGMA user_version=%1").arg(LocalSchema::currentVersion() + 1)));
        QString error;
        QVERIFY(!LocalSchema::ensure(db, &error));
        // The refusal must say the file is newer and name the file it came from.
        QVERIFY2(error.contains(QStringLiteral("newer")) && error.contains(QStringLiteral("newer.db")), qPrintable(error));
    }

    void tableLackingAColumnIsNamed()
    {
        QSqlDatabase db = openFile(QStringLiteral("old.db"));
        QSqlQuery q(db);
        // An existing table with only two columns: ensure must refuse it, not alter it, naming
        // both the table and a missing column.
        QVERIFY(q.exec(QStringLiteral("create table pesagem_orv (COD_PESAGEM integer primary key, ORDEM_PROD text)")));
        QString error;
        QVERIFY(!LocalSchema::ensure(db, &error));
        QVERIFY2(error.contains(QStringLiteral("pesagem_orv")) && error.contains(QStringLiteral("R_E_C_N_O_SC2010")), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TstLocalSchema)
#include "tst_localschema.moc"
