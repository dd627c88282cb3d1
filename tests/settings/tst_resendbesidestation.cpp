// Two balvora-admin resends running over and over beside a station that records transfers on
// line, as a timer and a technician may run them while the screen is in use, with transfers kept
// while the ERP was away arriving all the time (so the resends hold the copy lock batch after
// batch): every transfer reaches the ERP exactly once, and none is left pending. The program runs from the station's
// folder with its configuration beside it, as on a terminal.
//   BALVORA_BESIDE_TRANSFERS (default 60) makes it longer.
#include "data/connection.h"
#include "data/localschema.h"
#include "data/schemasql.h"
#include "data/screendatastate.h"
#include "data/tablelayout.h"
#include "data/tablewriter.h"
#include "data/tdm1.h"
#include "records/transferrecording.h"
#include "support/enginefixture.h"
#include "support/pgscratch.h"
#include "support/stationdatabases.h"
#include "support/testnumbers.h"
#include "support/testservices.h"
#include "support/teststation.h"

#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace balvora;
using namespace balvora::test;

class TestResendBesideStation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyTransferOnceWithTwoResendsBeside()
    {
        BALVORA_REQUIRE_POSTGRES();
        const int total = envInt("BALVORA_BESIDE_TRANSFERS", 60);
        std::unique_ptr<PgScratch> pg;
        TestStation station;
        station.config.CreateIniFile();
        StationConfig &config = station.config;
        const QString localText = QStringLiteral("Provider Name=SQLite;Data Source=%1").arg(station.dir.filePath("station.db"));
        TDM1 dm(station.dir.path());
        QVERIFY(openLocalStation(dm, station.dir.filePath("station.db")));
        QVERIFY2(openScratchErp(dm, pg), qPrintable(pg->errorString()));
        QVERIFY(config.writeString("BANCO_DADOS", "ConnectString_Remoto", pg->connectionText()));
        QVERIFY(config.writeString("BANCO_DADOS", "ConnectString_Local", localText));
        QVERIFY(config.writeString("MAQUINA", "ID_MAQUINA", "ZQ"));
        QVERIFY(config.writeString("MAQUINA", "FILIAL", "01"));
        QVERIFY(config.writeString("MAQUINA", "CENTRO_CUSTO1", "3101"));
        const QString admin = station.dir.filePath(QStringLiteral("balvora-admin"));
        QVERIFY(QFile::copy(QStringLiteral(BALVORA_ADMIN), admin));
        const QStringList arguments{QStringLiteral("resend"), QStringLiteral("--table"), QStringLiteral("transferencia_orv")};

        ScreenDataState state(dm, {}, true, [](bool) {});
        state.create();
        QVERIFY(state.online());
        // One clock for the screen: the recording moves each transfer to a second of its own.
        TransferRecording recording(dm, state, config, station.dialogs, [] { return QDateTime(QDate(2026, 12, 1), QTime(6, 0, 0)); });
        TransferInputs in;
        in.costCentre = TransferCostCentre{QStringLiteral("310101001"), QStringLiteral("EXTRUSÃO")};
        in.warehouse = TransferWarehouse{QStringLiteral("01"), QStringLiteral("310101002"), QStringLiteral("03"),
                                         QStringLiteral("EXPEDIÇÃO"), QStringLiteral("ARMAZÉM 03")};
        in.operador = QStringLiteral("JOÃO");

        // Each resend is started again as soon as it ends, for as long as the station records.
        QProcess resends[2];
        int runs = 0;
        const auto keepRunning = [&](QProcess &p) {
            if (p.state() == QProcess::NotRunning) {
                p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                p.setStandardOutputFile(QProcess::nullDevice());
                p.start(admin, arguments);
                ++runs;
            }
        };
        // Transfers kept while the ERP was away keep arriving, so the resends hold the copy lock
        // batch after batch while the screen records.
        int backlog = 0;
        const auto addBacklog = [&](int rows) {
            QSqlDatabase db = dm.UniConnection_Local.database();
            db.transaction();
            TableWriter writer(db, tables::transferenciaOrv());
            TransferInputs kept = in;
            for (int r = 0; r < rows; ++r, ++backlog) {
                kept.etiqueta = QStringLiteral("ZK%1").arg(backlog, 7, 10, QLatin1Char('0'));
                QVariantHash row = TransferRecording::row(kept, QStringLiteral("01"), QStringLiteral("ZQ"),
                                                          QDateTime(QDate(2026, 11, 1), QTime(6, 0, 0)).addSecs(backlog));
                row.insert(QStringLiteral("STATUS_BD"), QStringLiteral("0"));
                writer.insert(row);
            }
            db.commit();
        };
        int stored = 0;
        int copiedByStation = 0;
        for (int i = 1; i <= total; ++i) {
            addBacklog(100);
            for (QProcess &p : resends)
                keepRunning(p);
            in.etiqueta = QStringLiteral("ZQ%1").arg(i, 7, 10, QLatin1Char('0'));
            const RecordBatch batch = recording.confirm(in);
            stored += batch.stored();
            copiedByStation += batch.results.value(0).localMarked ? 1 : 0;
            QCoreApplication::processEvents();
        }
        for (QProcess &p : resends)
            QVERIFY(p.state() == QProcess::NotRunning || p.waitForFinished(120000));
        // And one more run for what was left to the resend.
        QProcess last;
        last.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        last.setStandardOutputFile(QProcess::nullDevice());
        last.start(admin, arguments);
        QVERIFY(last.waitForFinished(120000));
        QCOMPARE(last.exitCode(), 0);

        const QSqlDatabase erp = pg->database();
        const QSqlDatabase local = dm.UniConnection_Local.database();
        const qint64 inErp = scalar(erp, QStringLiteral("select count(*) from transferencia_orv"));
        const qint64 distinct = scalar(erp, QStringLiteral("select count(*) from (select distinct ID_MAQUINA, ULTATUAL, ETIQUETA from transferencia_orv) d"));
        qInfo("%d transfers recorded beside %d resend runs and %d kept transfers: %d copied by the station, "
              "%lld rows in the ERP, %lld distinct",
              stored, runs + 1, backlog, copiedByStation, inErp, distinct);
        QCOMPARE(stored, total);
        QCOMPARE(inErp, qint64(total + backlog));
        QCOMPARE(distinct, qint64(total + backlog));
        QCOMPARE(scalar(local, QStringLiteral("select count(*) from transferencia_orv where STATUS_BD = '0'")), qint64(0));
    }
};

QTEST_GUILESS_MAIN(TestResendBesideStation)
#include "tst_resendbesidestation.moc"
