// balvora-admin resend run from a station folder, as plant IT and the timer run it, on weighings
// kept pending while the ERP was away. Their rows carry the cost centre as the ERP's order list
// gives it, padded to nine characters ("3101     "), while the configuration holds "3101": the dry
// run counts every one of them, one run copies every one, and the day's summaries show their
// weight, from the station's SQLite file and from the ERP (PostgreSQL).
#include "data/connection.h"
#include "data/localschema.h"
#include "data/perdastable.h"
#include "data/pesagemtable.h"
#include "data/schemasql.h"
#include "records/summaryrows.h"
#include "records/weighingsummary.h"
#include "support/adminstation.h"
#include "support/enginefixture.h"
#include "support/pgscratch.h"
#include "support/rowfactory.h"
#include "support/sqlscalar.h"
#include "support/testservices.h"

#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace balvora;
using namespace balvora::test;

namespace {

// Weighing date in yyyyMMdd form; it is stored as DTAPONT on every row and parsed back into a
// QDate for the summary period.
const QString Day = QStringLiteral("20261212");
// The cost centre padded to nine characters, as the order list gives it, while the configuration
// below holds the bare "3101"; the test checks that the padding does not stop rows being counted,
// sent or summed.
const QString PaddedCentre = QStringLiteral("3101     ");
const QString PaddedSecondCentre = QStringLiteral("3601     ");

// Outcome of one balvora-admin call; exitCode stays -1 when the process timed out, failed to start
// or did not exit normally.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

class TestResendPaddedCodes : public QObject
{
    Q_OBJECT

    QTemporaryDir m_station;

    // Runs the balvora-admin executable from the station folder and waits up to 120 s; on a
    // timeout it kills the process and returns a Run with exitCode -1 and empty output, so the
    // caller's exit-code check fails instead of hanging.
    Run admin(const QStringList &arguments)
    {
        QProcess p;
        p.start(m_station.filePath(QStringLiteral("balvora-admin")), arguments);
        Run r;
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished(10000);
            return r;
        }
        // A crash yields -1 rather than whatever exitCode() reports, so it can never pass as exit
        // code 0.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

private Q_SLOTS:
    void paddedCostCentresAreListedSentAndSummed()
    {
        BALVORA_REQUIRE_POSTGRES();
        PgScratch pg;
        // The scratch database needs the station schema before the resend run can insert into
        // pesagem_orv and pesagem_perdas_orv there.
        QVERIFY2(pg.create() && pg.runScript(dbScript("postgresql", schemasql::Group::Station)), qPrintable(pg.errorString()));
        // Remote points at the scratch PostgreSQL database and local at the station's SQLite file;
        // the centres are configured unpadded and the third is left empty.
        const QString ini = QStringLiteral("[BANCO_DADOS]\r\nConnectString_Remoto=%1\r\n"
                                           "ConnectString_Local=%2\r\n"
                                           "[MAQUINA]\r\nFILIAL=01\r\nID_MAQUINA=ZQ\r\nCENTRO_CUSTO1=3101\r\nCENTRO_CUSTO2=3601\r\nCENTRO_CUSTO3=\r\n")
                                .arg(pg.connectionText(), stationDatabaseText());
        QString error;
        // The station folder must hold the admin binary and this ini before admin() is called.
        QVERIFY2(prepareAdminStation(m_station.path(), QStringLiteral(BALVORA_ADMIN), ini, nullptr, &error), qPrintable(error));
        // Opens the same station file the admin tool reads, so the rows seeded here are the ones
        // it finds pending.
        Connection local(QStringLiteral("local"), m_station.path());
        QVERIFY2(openStationDatabase(local, &error), qPrintable(error));
        QSqlDatabase db = local.database();

        // Three production weighings of both cost centres, 181,07 kg, and a loss of 30 kg shared
        // among three components, all stored while the ERP was away.
        const QList<std::pair<QString, double>> production{{PaddedCentre, 100.5}, {PaddedCentre, 50.25}, {PaddedSecondCentre, 30.32}};
        // Labels run ZQ0000001 to ZQ0000003 (counter padded to seven digits), and the loss rows
        // below use ZQ0000001, tying them to the first weighing.
        int n = 0;
        for (const auto &[centre, net] : production) {
            PesagemTable(db).insert(fullRow(tables::pesagemOrv(), {{"ETIQUETA_ORV", QStringLiteral("ZQ%1").arg(++n, 7, 10, QLatin1Char('0'))},
                                                                   {"FILIAL", "01"}, {"ID_MAQUINA", "ZQ"}, {"CCUSTO", centre},
                                                                   {"PRODUTO", "PA0001"}, {"DESCPROD", "SACO RAFIA"},
                                                                   {"DTAPONT", Day}, {"HORAINI", "10:00"}, {"PESOLIQ", net},
                                                                   {"STATUS_BD", 0}}));
        }
        // Shares 15 + 9.5 + 5.5 add up to the loss's PESOLIQ of 30.
        const QList<std::pair<QString, double>> shares{{"MP0001", 15}, {"MP0002", 9.5}, {"MP0003", 5.5}};
        for (const auto &[component, share] : shares) {
            PerdasTable(db).insert(fullRow(tables::pesagemPerdasOrv(), {{"ETIQUETA_ORV", "ZQ0000001"}, {"COD_COMPONENTE", component},
                                                                        {"FILIAL", "01"}, {"ID_MAQUINA", "ZQ"}, {"CCUSTO", PaddedCentre},
                                                                        {"PRODUTO", "PA0001"}, {"DESCPROD", "SACO RAFIA"},
                                                                        {"DTAPONT", Day}, {"HORAINI", "10:30"}, {"PESOLIQ", 30.0},
                                                                        {"PESOPROPOR", share}, {"STATUS_BD", "0"}}));
        }

        // The dry run only reports counts; the check that follows confirms it wrote nothing to the
        // ERP.
        const Run dry = admin({QStringLiteral("resend"), QStringLiteral("--dry-run")});
        qInfo().noquote() << "balvora-admin resend --dry-run, exit" << dry.exitCode << '\n' << dry.out << dry.err;
        QCOMPARE(dry.exitCode, 0);
        // All three rows must be counted as to send, with none left behind because "3101     "
        // differs from the configured "3101".
        QVERIFY2(dry.out.contains(QStringLiteral("pesagem_orv: 3 pendentes, 3 a enviar, 0 só a marcar, 0 restantes")), qPrintable(dry.out));
        QVERIFY2(dry.out.contains(QStringLiteral("pesagem_perdas_orv: 3 pendentes, 3 a enviar, 0 só a marcar, 0 restantes")),
                 qPrintable(dry.out));
        QCOMPARE(scalar(pg.database(), QStringLiteral("select count(*) from pesagem_orv")), 0);

        const Run run = admin({QStringLiteral("resend")});
        qInfo().noquote() << "balvora-admin resend, exit" << run.exitCode << '\n' << run.out << run.err;
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(QStringLiteral("pesagem_orv: 3 pendentes, 3 enviadas")), qPrintable(run.out));
        QVERIFY2(run.out.contains(QStringLiteral("pesagem_perdas_orv: 3 pendentes, 3 enviadas")), qPrintable(run.out));
        // For each table: three rows reached the ERP with STATUS_BD '3', the same three are marked
        // '3' on the station, and none remain pending at '0'.
        for (const char *table : {"pesagem_orv", "pesagem_perdas_orv"}) {
            QCOMPARE(scalar(pg.database(), QStringLiteral("select count(*) from %1 where STATUS_BD = '3'").arg(QLatin1String(table))), 3);
            QCOMPARE(scalar(db, QStringLiteral("select count(*) from %1 where STATUS_BD = '3'").arg(QLatin1String(table))), 3);
            QCOMPARE(scalar(db, QStringLiteral("select count(*) from %1 where STATUS_BD = '0'").arg(QLatin1String(table))), 0);
        }

        // The day's summaries, "Todos" and one cost centre, on the station's file and on the ERP.
        WeighingSummary::Station station;
        // Station settings matching the ini, with unpadded centres in the first two slots.
        station.filial = QStringLiteral("01");
        station.idMaquina = QStringLiteral("ZQ");
        station.centro[0] = QStringLiteral("3101");
        station.centro[1] = QStringLiteral("3601");
        const QDate day = QDate::fromString(Day, QStringLiteral("yyyyMMdd"));
        // Covers the whole day, 00:00 to 23:59.
        const WeighingSummary::Period period{day, day, QTime(0, 0), QTime(23, 59)};
        // The same searches run on SQLite and on PostgreSQL and must give identical results, so
        // both back ends group padded codes under the configured code.
        for (const QSqlDatabase &where : {db, pg.database()}) {
            const auto all = WeighingSummary::search(where, WeighingSummary::Kind::Production, period, WeighingSummary::Todos, station);
            // The two 3101 weighings merge into one row, 100.5 + 50.25 = 150.75, shown under the
            // unpadded code.
            QCOMPARE(shownRows(all), (QStringList{"PA0001 3101 150.75", "PA0001 3601 30.32"}));
            // 150.75 + 30.32 = 181.07; QCOMPARE on doubles uses a fuzzy comparison, so rounding in
            // the sum does not fail it.
            QCOMPARE(WeighingSummary::total(all), 181.07);
            // Filtering by the bare "3601" must still match the row stored as "3601     ".
            const auto one = WeighingSummary::search(where, WeighingSummary::Kind::Production, period, QStringLiteral("3601"), station);
            QCOMPARE(shownRows(one), QStringList{"PA0001 3601 30.32"});
            const auto losses = WeighingSummary::search(where, WeighingSummary::Kind::Loss, period, WeighingSummary::Todos, station);
            // The three component rows of the one loss appear as a single 3101 row of 30.
            QCOMPARE(shownRows(losses), QStringList{"PA0001 3101 30"});
        }
    }
};

// Runs the test with a QCoreApplication, since no widgets are needed.
QTEST_GUILESS_MAIN(TestResendPaddedCodes)
#include "tst_resendpaddedcodes.moc"
