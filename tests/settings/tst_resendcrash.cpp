// balvora-admin resend killed (SIGKILL) at random moments, again and again, then run to the end:
// every pending row reaches the ERP exactly once and none is left pending. The program runs from a
// station folder of its own with its configuration beside it, as on a terminal.
//   BALVORA_RESEND_KILLS (default 12) and BALVORA_RESEND_ROWS (default 10000) make it longer.
#include "data/connection.h"
#include "data/localschema.h"
#include "data/pesagemtable.h"
#include "data/schemasql.h"
#include "support/pgscratch.h"
#include "support/testservices.h"

#include "data/enginefixture.h"
#include "data/rowfactory.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace balvora;
using namespace balvora::test;

class TestResendCrash : public QObject
{
    Q_OBJECT

    static int envInt(const char *name, int fallback)
    {
        bool ok = false;
        const int v = qEnvironmentVariableIntValue(name, &ok);
        return ok && v > 0 ? v : fallback;
    }

    static qint64 scalar(const QSqlDatabase &db, const QString &sql)
    {
        QSqlQuery q(db);
        if (!q.exec(sql) || !q.next()) {
            qWarning() << sql << q.lastError().text();
            return -1;
        }
        return q.value(0).toLongLong();
    }

private Q_SLOTS:
    void everyRowExactlyOnceAfterRandomKills()
    {
        BALVORA_REQUIRE_POSTGRES();
        const int kills = envInt("BALVORA_RESEND_KILLS", 12);
        const int total = envInt("BALVORA_RESEND_ROWS", 10000);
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
        PesagemTable table(db);
        for (int i = 1; i <= total; ++i) {
            table.insert(fullRow(tables::pesagemOrv(), {{"ETIQUETA_ORV", QStringLiteral("ZQ%1").arg(i, 7, 10, QLatin1Char('0'))},
                                                        {"FILIAL", "01"},
                                                        {"ID_MAQUINA", "ZQ"},
                                                        {"CCUSTO", "3101"},
                                                        {"STATUS_BD", 0}}));
        }
        QVERIFY(db.commit());

        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u, %d kills, %d rows", seed, kills, total);
        QRandomGenerator random(seed);
        int finishedEarly = 0;
        for (int k = 0; k < kills; ++k) {
            QProcess run;
            run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            run.setStandardOutputFile(QProcess::nullDevice());
            run.start(admin, {QStringLiteral("resend")});
            QVERIFY(run.waitForStarted());
            // Most kills land while batches are being copied and marked; some before the first.
            if (run.waitForFinished(int(random.bounded(20, 700)))) {
                ++finishedEarly;
                continue;
            }
            run.kill();
            QVERIFY(run.waitForFinished(10000));
            if (scalar(db, QStringLiteral("select count(*) from pesagem_orv where STATUS_BD = 0")) == 0)
                break;   // all sent before the kills ran out
        }
        qInfo("%d runs ended before their kill", finishedEarly);

        QProcess last;
        last.setProcessChannelMode(QProcess::ForwardedChannels);
        last.start(admin, {QStringLiteral("resend")});
        QVERIFY(last.waitForFinished(120000));
        QCOMPARE(last.exitStatus(), QProcess::NormalExit);
        QCOMPARE(last.exitCode(), 0);

        QSqlDatabase erp = pg.database();
        QCOMPARE(scalar(erp, QStringLiteral("select count(*) from pesagem_orv")), qint64(total));
        QCOMPARE(scalar(erp, QStringLiteral("select count(distinct ETIQUETA_ORV) from pesagem_orv")), qint64(total));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from pesagem_orv where STATUS_BD = 0")), qint64(0));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from pesagem_orv where STATUS_BD = 3")), qint64(total));
        // Every remote row came from a resend run, none from a half-written one.
        QCOMPARE(scalar(erp, QStringLiteral("select count(*) from pesagem_orv where STATUS_BD <> 3")), qint64(0));
    }
};

QTEST_GUILESS_MAIN(TestResendCrash)
#include "tst_resendcrash.moc"
