// Two balvora-admin resends running over and over beside a station that records on line (transfers,
// and production weighings printed on a real serial port), as a timer and a technician may run them
// while the screen is in use, with records kept while the ERP was away arriving all the time (so the
// resends hold the copy lock batch after batch): every record reaches the ERP exactly once, and none
// is left pending. The program runs from the station's folder with its configuration beside it, as
// on a terminal.
//   BALVORA_BESIDE_TRANSFERS (default 60) makes it longer.
#include "data/connection.h"
#include "data/localschema.h"
#include "data/schemasql.h"
#include "data/screendatastate.h"
#include "data/tablelayout.h"
#include "data/tablewriter.h"
#include "data/pesagemtable.h"
#include "data/tdm1.h"
#include "devices/labelprinter.h"
#include "production/productionrecording.h"
#include "records/transferrecording.h"
#include "support/enginefixture.h"
#include "support/pgscratch.h"
#include "support/ptypair.h"
#include "support/sqlscalar.h"
#include "support/stationdatabases.h"
#include "support/testnumbers.h"
#include "support/helpercheck.h"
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

namespace {

// The station, its ERP and the admin program in its folder; `resend(table)` keeps two resends of
// that table running, `finish` waits for them and runs one more.
struct BesideRun
{
    std::unique_ptr<PgScratch> pg;
    TestStation station;
    TDM1 dm{station.dir.path()};
    QString admin = station.dir.filePath(QStringLiteral("balvora-admin"));
    QProcess resends[2];
    int runs = 0;

    [[nodiscard]] bool prepare()
    {
        StationConfig &config = station.config;
        config.CreateIniFile();
        const QString local = station.dir.filePath(QStringLiteral("station.db"));
        BALVORA_CHECK(openLocalStation(dm, local));
        BALVORA_CHECK2(openScratchErp(dm, pg), qPrintable(pg->errorString()));
        BALVORA_CHECK(config.writeString("BANCO_DADOS", "ConnectString_Remoto", pg->connectionText()));
        BALVORA_CHECK(config.writeString("BANCO_DADOS", "ConnectString_Local",
                                         QStringLiteral("Provider Name=SQLite;Data Source=%1").arg(local)));
        BALVORA_CHECK(config.writeString("MAQUINA", "ID_MAQUINA", "ZQ"));
        BALVORA_CHECK(config.writeString("MAQUINA", "FILIAL", "01"));
        BALVORA_CHECK(config.writeString("MAQUINA", "CENTRO_CUSTO1", "3101"));
        BALVORA_CHECK(QFile::copy(QStringLiteral(BALVORA_ADMIN), admin));
        return true;
    }

    // Each resend is started again as soon as it ends, for as long as the station records.
    void keepResending(const QString &table)
    {
        for (QProcess &p : resends) {
            if (p.state() != QProcess::NotRunning)
                continue;
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.setStandardOutputFile(QProcess::nullDevice());
            p.start(admin, {QStringLiteral("resend"), QStringLiteral("--table"), table});
            ++runs;
        }
    }

    // The resends still running end, and one more run sends what was left to it.
    [[nodiscard]] bool finish(const QString &table)
    {
        for (QProcess &p : resends)
            BALVORA_CHECK2(p.state() == QProcess::NotRunning || p.waitForFinished(120000), "a resend did not end");
        QProcess last;
        last.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        last.setStandardOutputFile(QProcess::nullDevice());
        last.start(admin, {QStringLiteral("resend"), QStringLiteral("--table"), table});
        BALVORA_CHECK2(last.waitForFinished(120000), "the last resend did not end");
        BALVORA_CHECK2(last.exitStatus() == QProcess::NormalExit && last.exitCode() == 0, "the last resend failed");
        ++runs;
        return true;
    }
};

} // namespace

class TestResendBesideStation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyTransferOnceWithTwoResendsBeside()
    {
        BALVORA_REQUIRE_POSTGRES();
        const int total = envInt("BALVORA_BESIDE_TRANSFERS", 60);
        BesideRun run;
        QVERIFY(run.prepare());
        const QString table = QStringLiteral("transferencia_orv");

        ScreenDataState state(run.dm, {}, true, [](bool) {});
        state.create();
        QVERIFY(state.online());
        // One clock for the screen: the recording moves each transfer to a second of its own.
        TransferRecording recording(run.dm, state, run.station.config, run.station.dialogs,
                                    [] { return QDateTime(QDate(2026, 12, 1), QTime(6, 0, 0)); });
        TransferInputs in;
        in.costCentre = TransferCostCentre{QStringLiteral("310101001"), QStringLiteral("EXTRUSÃO")};
        in.warehouse = TransferWarehouse{QStringLiteral("01"), QStringLiteral("310101002"), QStringLiteral("03"),
                                         QStringLiteral("EXPEDIÇÃO"), QStringLiteral("ARMAZÉM 03")};
        in.operador = QStringLiteral("JOÃO");

        // Transfers kept while the ERP was away keep arriving, so the resends hold the copy lock
        // batch after batch while the screen records.
        int backlog = 0;
        const auto addBacklog = [&](int rows) {
            QSqlDatabase db = run.dm.UniConnection_Local.database();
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
            run.keepResending(table);
            in.etiqueta = QStringLiteral("ZQ%1").arg(i, 7, 10, QLatin1Char('0'));
            const RecordBatch batch = recording.confirm(in);
            stored += batch.stored();
            copiedByStation += batch.results.value(0).localMarked ? 1 : 0;
            QCoreApplication::processEvents();
        }
        QVERIFY(run.finish(table));

        const QSqlDatabase erp = run.pg->database();
        const QSqlDatabase local = run.dm.UniConnection_Local.database();
        const qint64 inErp = scalar(erp, QStringLiteral("select count(*) from transferencia_orv"));
        const qint64 distinct = scalar(erp, QStringLiteral("select count(*) from (select distinct ID_MAQUINA, ULTATUAL, ETIQUETA from transferencia_orv) d"));
        qInfo("%d transfers recorded beside %d resend runs and %d kept transfers: %d copied by the station, "
              "%lld rows in the ERP, %lld distinct",
              stored, run.runs, backlog, copiedByStation, inErp, distinct);
        QCOMPARE(stored, total);
        QCOMPARE(inErp, qint64(total + backlog));
        QCOMPARE(distinct, qint64(total + backlog));
        QCOMPARE(scalar(local, QStringLiteral("select count(*) from transferencia_orv where STATUS_BD = '0'")), qint64(0));
    }

    // The production screen's recording (number, store, print, copy under the copy lock) beside
    // the same two resends of pesagem_orv.
    void everyWeighingOnceWithTwoResendsBeside()
    {
        BALVORA_REQUIRE_POSTGRES();
        const int total = envInt("BALVORA_BESIDE_TRANSFERS", 60) / 2;
        BesideRun run;
        QVERIFY(run.prepare());
        const QString table = QStringLiteral("pesagem_orv");
        PrinterPty printer;
        QVERIFY2(printer.start(), qPrintable(printer.error()));
        StationConfig &config = run.station.config;
        QVERIFY(config.writeInteger("IMPRESSAO", "Tipo_Conexao", 0));
        QVERIFY(config.writeString("IMPRESSAO", "PortName", printer.stationEnd()));
        LabelPrinter labels(config);

        ScreenDataState state(run.dm, {}, true, [](bool) {});
        state.create();
        QVERIFY(state.online());
        int tick = 0;
        ProductionRecording recording(run.dm, state, config, run.station.dialogs, labels,
                                      [&tick] { return QDateTime(QDate(2026, 12, 1), QTime(6, 0, 0)).addSecs(tick++); },
                                      [](int) {});
        WeighingInputs in;
        in.peso = 25.5;
        in.unidades = 1;
        in.unidadesEnabled = true;
        in.trb = QStringLiteral("12345");
        in.turma = QStringLiteral("B");
        in.operador = QStringLiteral("JOÃO");
        in.cttXVld = QStringLiteral("N");
        in.idMaquina = QStringLiteral("ZQ");
        in.order.op = QStringLiteral("00050101001");
        in.order.c2Cc = QStringLiteral("3101     ");   // as the ERP pads its cost centres
        in.order.c2Filial = QStringLiteral("01");
        in.order.c2Local = QStringLiteral("03");
        in.order.c2Um = QStringLiteral("UN");
        in.order.c2Quant = 1e9;
        in.order.b1Cod = QStringLiteral("PA0001");
        in.order.b1Desc = QStringLiteral("SACO RÁFIA LAMINADO 60X90");
        in.order.b1Conv = 0.125;

        // Weighings kept while the ERP was away, each under a label of its own below the ones the
        // screen takes: those follow a weighing copied long ago, ZQ5000000.
        const TareResult plain = TareComputation::compute(ProductionRecording::tareInputs(in, {}));
        const auto keptRow = [&](int number, int status) {
            QVariantHash row = ProductionRecording::localRow(in, plain, QStringLiteral("ZQ%1").arg(number, 7, 10, QLatin1Char('0')),
                                                             QDateTime(QDate(2026, 11, 1), QTime(6, 0, 0)).addSecs(number));
            row.insert(QStringLiteral("STATUS_BD"), status);
            return row;
        };
        PesagemTable(run.dm.UniConnection_Local.database()).insert(keptRow(5000000, 1));
        int backlog = 0;
        const auto addBacklog = [&](int rows) {
            QSqlDatabase db = run.dm.UniConnection_Local.database();
            db.transaction();
            PesagemTable pesagem(db);
            for (int r = 0; r < rows; ++r, ++backlog)
                pesagem.insert(keptRow(backlog, 0));
            db.commit();
        };
        int stored = 0;
        int copiedByStation = 0;
        for (int i = 1; i <= total; ++i) {
            addBacklog(100);
            run.keepResending(table);
            const ConfirmOutcome out = recording.confirm(in);
            QVERIFY2(out.recording && out.recording->localStored && out.recording->printed,
                     qPrintable(run.station.dialogs.texts().join(u'|')));
            ++stored;
            copiedByStation += out.recording->localMarked ? 1 : 0;
            (void)printer.read(out.recording->labelText.toUtf8().size(), 5000);   // the printer takes it
        }
        QVERIFY(run.finish(table));

        const QSqlDatabase erp = run.pg->database();
        const QSqlDatabase local = run.dm.UniConnection_Local.database();
        const qint64 inErp = scalar(erp, QStringLiteral("select count(*) from pesagem_orv"));
        const qint64 distinct = scalar(erp, QStringLiteral("select count(distinct ETIQUETA_ORV) from pesagem_orv"));
        qInfo("%d weighings recorded beside %d resend runs and %d kept weighings: %d copied by the station, "
              "%lld rows in the ERP, %lld distinct labels",
              stored, run.runs, backlog, copiedByStation, inErp, distinct);
        QCOMPARE(inErp, qint64(total + backlog));
        QCOMPARE(distinct, qint64(total + backlog));
        QCOMPARE(scalar(local, QStringLiteral("select count(*) from pesagem_orv where STATUS_BD = 0")), qint64(0));
    }
};

QTEST_GUILESS_MAIN(TestResendBesideStation)
#include "tst_resendbesidestation.moc"
