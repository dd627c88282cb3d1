// balvora-admin resend killed (SIGKILL) at a random moment of its run, then run to the end, many
// times over: every pending row reaches the ERP exactly once and none is left pending. The program runs from a
// station folder of its own with its configuration beside it, as on a terminal.
//   BALVORA_RESEND_KILLS (default 5) and BALVORA_RESEND_ROWS (default 10000) make it longer.
// Production rows go by COPY; transfers, whose moment is their identity, by bound inserts.
#include "data/connection.h"
#include "data/localschema.h"
#include "data/pesagemtable.h"
#include "data/schemasql.h"
#include "data/tablewriter.h"
#include "records/transferrecording.h"
#include "support/enginefixture.h"
#include "support/pgscratch.h"
#include "support/rowfactory.h"
#include "support/testnumbers.h"
#include "support/testservices.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace balvora;
using namespace balvora::test;

class TestResendCrash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyRowExactlyOnceAfterRandomKills_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("share");   // of BALVORA_RESEND_ROWS, in tenths
        QTest::newRow("production") << QStringLiteral("pesagem_orv") << 10;
        QTest::newRow("transfers") << QStringLiteral("transferencia_orv") << 2;
    }

    void everyRowExactlyOnceAfterRandomKills()
    {
        BALVORA_REQUIRE_POSTGRES();
        QFETCH(QString, table);
        QFETCH(int, share);
        const bool transfers = table == QLatin1String("transferencia_orv");
        const QString identity = transfers ? QStringLiteral("ID_MAQUINA, ULTATUAL, ETIQUETA") : QStringLiteral("ETIQUETA_ORV");
        const int kills = envInt("BALVORA_RESEND_KILLS", 5);
        const int total = std::max(1, envInt("BALVORA_RESEND_ROWS", 10000) * share / 10);
        PgScratch pg;
        QVERIFY2(pg.create() && pg.runScript(dbScript("postgresql", schemasql::Group::Station)), qPrintable(pg.errorString()));

        QTemporaryDir station;
        const QString admin = station.filePath(QStringLiteral("balvora-admin"));
        QVERIFY(QFile::copy(QStringLiteral(BALVORA_ADMIN), admin));
        {
            QFile ini(station.filePath(QStringLiteral("BalvoraConfig.ini")));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(QStringLiteral("[BANCO_DADOS]\r\nConnectString_Remoto=%1\r\n"
                                     "ConnectString_Local=Provider Name=SQLite;Data Source=station.db\r\n"
                                     "[MAQUINA]\r\nFILIAL=01\r\nID_MAQUINA=ZQ\r\nCENTRO_CUSTO1=3101\r\nCENTRO_CUSTO2=\r\nCENTRO_CUSTO3=\r\n")
                          .arg(pg.connectionText())
                          .toUtf8());
        }
        Connection local(QStringLiteral("local"), station.path());
        local.setConnectionText(QStringLiteral("Provider Name=SQLite;Data Source=station.db"));
        QVERIFY2(local.open(), qPrintable(local.lastError()));
        QSqlDatabase db = local.database();
        QString error;
        QVERIFY2(LocalSchema::ensure(db, &error), qPrintable(error));
        QVERIFY(db.transaction());
        if (transfers) {
            // Transfers kept pending by their screen, each confirmed a second after the last.
            TableWriter writer(db, tables::transferenciaOrv());
            TransferInputs in;
            in.costCentre = TransferCostCentre{QStringLiteral("310101001"), QStringLiteral("EXTRUSÃO")};
            in.warehouse = TransferWarehouse{QStringLiteral("01"), QStringLiteral("310101002"), QStringLiteral("03"),
                                             QStringLiteral("EXPEDIÇÃO"), QStringLiteral("ARMAZÉM 03")};
            in.operador = QStringLiteral("JOÃO");
            const QDateTime first(QDate(2026, 12, 1), QTime(6, 0, 0));
            for (int i = 1; i <= total; ++i) {
                in.etiqueta = QStringLiteral("ZQ%1").arg(i, 7, 10, QLatin1Char('0'));
                QVariantHash row = TransferRecording::row(in, QStringLiteral("01"), QStringLiteral("ZQ"), first.addSecs(i));
                row.insert(QStringLiteral("STATUS_BD"), QStringLiteral("0"));
                writer.insert(row);
            }
        } else {
            PesagemTable pesagem(db);
            for (int i = 1; i <= total; ++i) {
                pesagem.insert(fullRow(tables::pesagemOrv(), {{"ETIQUETA_ORV", QStringLiteral("ZQ%1").arg(i, 7, 10, QLatin1Char('0'))},
                                                              {"FILIAL", "01"},
                                                              {"ID_MAQUINA", "ZQ"},
                                                              {"CCUSTO", "3101     "},
                                                              {"STATUS_BD", 0}}));
            }
        }
        QVERIFY(db.commit());
        const QStringList arguments{QStringLiteral("resend"), QStringLiteral("--table"), table};

        QSqlDatabase erp = pg.database();
        const auto runToTheEnd = [&] {
            QProcess run;
            run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            run.setStandardOutputFile(QProcess::nullDevice());
            run.start(admin, arguments);
            return run.waitForFinished(120000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
        };
        const auto everyRowOnce = [&] {
            return scalar(erp, QStringLiteral("select count(*) from %1").arg(table)) == total
                   && scalar(erp, QStringLiteral("select count(*) from (select distinct %1 from %2) d").arg(identity, table)) == total
                   && scalar(erp, QStringLiteral("select count(*) from %1 where STATUS_BD <> '3'").arg(table)) == 0
                   && scalar(db, QStringLiteral("select count(*) from %1 where STATUS_BD = '0'").arg(table)) == 0
                   && scalar(db, QStringLiteral("select count(*) from %1 where STATUS_BD = '3'").arg(table)) == total;
        };
        const auto startAgain = [&] {
            return QSqlQuery(erp).exec(QStringLiteral("truncate %1").arg(table))
                   && QSqlQuery(db).exec(QStringLiteral("update %1 set STATUS_BD = '0'").arg(table));
        };

        // Uncut runs first, to know how long a run takes, so the kills land anywhere in one. The
        // shorter of two: a first run slowed by a cold cache would let later runs end before
        // their kill.
        int runMs = std::numeric_limits<int>::max();
        for (int uncut = 0; uncut < 2; ++uncut) {
            if (uncut > 0)
                QVERIFY(startAgain());
            QElapsedTimer timer;
            timer.start();
            QVERIFY(runToTheEnd());
            runMs = std::min(runMs, int(std::max<qint64>(timer.elapsed(), 50)));
            QVERIFY(everyRowOnce());
        }

        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u, %d kills, %d rows, an uncut run takes %d ms", seed, kills, total, runMs);
        QRandomGenerator random(seed);
        int cut = 0;
        for (int k = 0; k < kills; ++k) {
            QVERIFY(startAgain());
            QProcess run;
            run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            run.setStandardOutputFile(QProcess::nullDevice());
            run.start(admin, arguments);
            QVERIFY(run.waitForStarted());
            if (!run.waitForFinished(int(random.bounded(runMs)))) {
                run.kill();
                QVERIFY(run.waitForFinished(10000));
                ++cut;
            }
            QVERIFY2(runToTheEnd(), qPrintable(QStringLiteral("the run after kill %1 did not finish cleanly").arg(k)));
            QVERIFY2(everyRowOnce(), qPrintable(QStringLiteral("after kill %1 (seed %2)").arg(k).arg(seed)));
        }
        qInfo("%d of %d runs were killed before their end", cut, kills);
        // Runs that all ended before their kill would have tested nothing.
        QVERIFY2(2 * cut > kills, qPrintable(QStringLiteral("only %1 of %2 runs were cut (seed %3)").arg(cut).arg(kills).arg(seed)));
    }
};

int main(int argc, char *argv[])
{
    // Each kill costs up to two runs: many of them outlast Qt Test's five minutes per function.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(std::max(300, 10 * envInt("BALVORA_RESEND_KILLS", 5)) * 1000));
    QCoreApplication app(argc, argv);
    TestResendCrash test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_resendcrash.moc"
