// The scripts under db/ are the station's table declarations written out per engine; the
// PostgreSQL ones run on a real server and create every column the station uses.
#include "data/schemasql.h"
#include "data/tablelayout.h"
#include "support/enginefixture.h"

#include <QSqlQuery>
#include <QDir>
#include <QTest>

using namespace balvora;
using namespace balvora::test;

// For each engine and group, compares the schema text generated from the table declarations with
// the file under db/, and checks the PostgreSQL scripts on a live server.
class TstSchemaScripts : public QObject
{
    Q_OBJECT

private slots:
    void scriptsMatchDeclarations_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("engine");
        QTest::addColumn<int>("group");
        // Two folders times four groups give eight data rows, each named folder/script file name.
        for (auto [folder, engine] : {std::pair{"postgresql", Engine::PostgreSQL}, std::pair{"sqlserver", Engine::SqlServer}})
            for (auto group : {schemasql::Group::Station, schemasql::Group::MaintenanceCall, schemasql::Group::Operators, schemasql::Group::ErpCopies})
                QTest::addRow("%s/%s", folder, qPrintable(schemasql::scriptFileName(group))) << QString::fromLatin1(folder) << int(engine) << int(group);
    }

    // After a change to tablelayout.cpp: BALVORA_UPDATE_SCRIPTS=1 rewrites the files, to be reviewed.
    void scriptsMatchDeclarations()
    {
        QFETCH(QString, folder);
        QFETCH(int, engine);
        QFETCH(int, group);
        const QString expected = schemasql::script(schemasql::Group(group), Engine(engine));
        // With the variable set to 1, the file is rewritten before the comparison, which then
        // passes by construction. Without it, any difference fails the row.
        if (qEnvironmentVariableIntValue("BALVORA_UPDATE_SCRIPTS") == 1) {
            // QT_TESTCASE_SOURCEDIR is the test's source folder. db/ is looked for one level above
            // it.
            const QString top = QDir(QStringLiteral(QT_TESTCASE_SOURCEDIR)).absoluteFilePath(QStringLiteral(".."));
            QFile f(QStringLiteral("%1/db/%2/%3").arg(top, folder, schemasql::scriptFileName(schemasql::Group(group))));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(expected.toUtf8());
        }
        // dbScript reads the checked-in file, and it must equal the generated text character for
        // character.
        QCOMPARE(dbScript(folder, schemasql::Group(group)), expected);
    }

    void sqlServerScriptIsPlain()
    {
        // The DBA runs it in Management Studio or sqlcmd: batches end with GO, nothing engine-foreign.
        for (auto group : {schemasql::Group::Station, schemasql::Group::MaintenanceCall, schemasql::Group::Operators, schemasql::Group::ErpCopies}) {
            const QString text = dbScript(QStringLiteral("sqlserver"), group);
            QVERIFY(!text.contains(QLatin1String("IF NOT EXISTS")));
            QVERIFY(!text.contains(QLatin1String("COLLATE RTRIM")));
            QVERIFY(!text.contains(QLatin1String("GENERATED")));
            QVERIFY(text.contains(QLatin1String("\nGO\n")));
        }
        // The station's weighing key must keep SQL Server's own IDENTITY form.
        QVERIFY(dbScript(QStringLiteral("sqlserver"), schemasql::Group::Station).contains(QLatin1String("COD_PESAGEM INT IDENTITY(1,1) NOT NULL PRIMARY KEY")));
    }

    void postgresScriptsCreateEveryColumn()
    {
        EngineFixture fx;
        BALVORA_OPEN_ENGINE(fx, QStringLiteral("postgresql"));
        // Covers every station table, the user and maintenance call tables, and the ERP views.
        QList<const TableLayout *> all = tables::stationTables();
        all << &tables::usuario() << &tables::chamadoManutencao();
        all += tables::erpViews();
        for (const TableLayout *t : all) {
            QSqlQuery q(fx.db());
            // PostgreSQL stores unquoted names in lower case, hence toLower on the table name and
            // toUpper on both sides of the column comparison.
            QVERIFY(q.exec(QStringLiteral("select column_name from information_schema.columns where table_name = '%1'").arg(t->name.toLower())));
            QStringList present;
            while (q.next())
                present << q.value(0).toString().toUpper();
            for (const Column &c : t->columns)
                QVERIFY2(present.contains(c.name.toUpper()), qPrintable(t->name + u'.' + c.name));
        }
        QSqlQuery view(fx.db());
        // The user view must take an insert that names no COD_USUARIO and then give the row a
        // positive one, so the scripts must supply that key.
        QVERIFY(view.exec(QStringLiteral("insert into vw_usuario_integracaobalanca (NOME, ENABLED) values ('Ana', 1)")));
        QVERIFY(view.exec(QStringLiteral("select * from vw_usuario_integracaobalanca where enabled = 1 order by nome")));
        QVERIFY(view.next());
        QVERIFY(view.value(QStringLiteral("COD_USUARIO")).toInt() > 0);
    }
};

QTEST_GUILESS_MAIN(TstSchemaScripts)
#include "tst_schemascripts.moc"
