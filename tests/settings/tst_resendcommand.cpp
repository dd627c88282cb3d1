// balvora-admin resend as the resend timer runs it, from a station folder with its configuration:
// what it says and the exit status the timer's service reads, with the ERP switched off, out of
// reach, or holding what was sent. 0: nothing left; 75: rows left for the next run; 1: it could
// not run.
#include "data/connection.h"
#include "data/localschema.h"
#include "data/pesagemtable.h"
#include "support/rowfactory.h"
#include "support/adminstation.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace balvora;
using namespace balvora::test;

class TestResendCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exitStatus_data();
    void exitStatus();
};

void TestResendCommand::exitStatus_data()
{
    QTest::addColumn<QString>("remote");       // BANCO_DADOS lines after ConnectString_Local
    QTest::addColumn<int>("pendingRows");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("outWords");  // words standard output must hold
    QTest::addColumn<int>("pendingAfter");

    // A port nothing listens on: the ERP out of reach (refused at once).
    const QString unreachable = QStringLiteral("ConnectString_Remoto=Provider Name=PostgreSQL;Data Source=127.0.0.1;Port=%PORT%;"
                                               "Initial Catalog=balvora;User ID=balvora;Password=x\r\n");
    const QString off = QStringLiteral("Conexao_Remota=0\r\n");
    const QStringList dry{QStringLiteral("resend"), QStringLiteral("--dry-run")};
    const QStringList run{QStringLiteral("resend")};

    QTest::newRow("ERP switched off") << off << 2 << run << 0 << QStringList{"Conexao_Remota=0", "desligada"} << 2;
    QTest::newRow("ERP switched off, dry run counts") << off << 2 << dry << 75
                                                      << QStringList{"Conexao_Remota=0", "pesagem_orv: 2 pendentes"} << 2;
    QTest::newRow("ERP out of reach, dry run counts") << unreachable << 3 << dry << 75
                                                      << QStringList{"pesagem_orv: 3 pendentes", "pesagem_perdas_orv: 0 pendentes"} << 3;
    QTest::newRow("ERP out of reach, rows left") << unreachable << 1 << run << 75 << QStringList{"pesagem_orv: 1 pendentes"} << 1;
    QTest::newRow("ERP out of reach, nothing pending") << unreachable << 0 << run << 0 << QStringList{"pesagem_orv: 0 pendentes"} << 0;
    QTest::newRow("ERP on SQLite, all sent") << QStringLiteral("ConnectString_Remoto=Provider Name=SQLite;Data Source=erp.db\r\n") << 2
                                             << run << 0 << QStringList{"pesagem_orv: 2 pendentes, 2 enviadas", "0 restantes"} << 0;
    QTest::newRow("switch neither 0 nor 1") << QStringLiteral("Conexao_Remota=talvez\r\n") << 1 << run << 1 << QStringList{} << 1;
}

void TestResendCommand::exitStatus()
{
    QFETCH(QString, remote);
    QFETCH(int, pendingRows);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, outWords);
    QFETCH(int, pendingAfter);

    // A port that was free a moment ago: connecting to it is refused.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    remote.replace(QStringLiteral("%PORT%"), QString::number(closedPort));

    QTemporaryDir station;
    QVERIFY(station.isValid());
    // The rows carry the cost centre as the configuration names it: which rows a padded ERP code
    // selects is the resend filter's own test; this one is about what the command tells.
    const QString ini = QStringLiteral("[BANCO_DADOS]\r\nConnectString_Local=") + test::stationDatabaseText() + QStringLiteral("\r\n") + remote
                        + QStringLiteral("[MAQUINA]\r\nFILIAL=01\r\nID_MAQUINA=ZQ\r\nCENTRO_CUSTO1=3101\r\nCENTRO_CUSTO2=\r\nCENTRO_CUSTO3=\r\n");
    QString admin;
    QString error;
    QVERIFY2(test::prepareAdminStation(station.path(), QStringLiteral(BALVORA_ADMIN), ini, &admin, &error), qPrintable(error));
    Connection local(QStringLiteral("local"), station.path());
    QVERIFY2(test::openStationDatabase(local, &error), qPrintable(error));
    QSqlDatabase db = local.database();
    PesagemTable pesagem(db);
    for (int i = 1; i <= pendingRows; ++i) {
        pesagem.insert(fullRow(tables::pesagemOrv(), {{"ETIQUETA_ORV", QStringLiteral("ZQ%1").arg(i, 7, 10, QLatin1Char('0'))},
                                                      {"FILIAL", "01"},
                                                      {"ID_MAQUINA", "ZQ"},
                                                      {"CCUSTO", "3101"},
                                                      {"STATUS_BD", 0}}));
    }
    // The SQLite stand-in for the ERP holds the station's tables, as the ERP does.
    Connection erp(QStringLiteral("erp"), station.path());
    erp.setConnectionText(QStringLiteral("Provider Name=SQLite;Data Source=erp.db"));
    QVERIFY2(erp.open(), qPrintable(erp.lastError()));
    QSqlDatabase erpDb = erp.database();
    QVERIFY2(LocalSchema::ensure(erpDb, &error), qPrintable(error));

    QProcess process;
    process.setWorkingDirectory(station.path());
    process.start(admin, arguments);
    QVERIFY(process.waitForFinished(60000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == exitCode, qPrintable(QStringLiteral("exit %1\n%2\n%3").arg(process.exitCode()).arg(out, err)));
    for (const QString &word : outWords)
        QVERIFY2(out.contains(word), qPrintable(out + err));

    QSqlQuery left(db);
    QVERIFY(left.exec(QStringLiteral("select count(*) from pesagem_orv where STATUS_BD = 0")) && left.next());
    QCOMPARE(left.value(0).toInt(), pendingAfter);
}

QTEST_GUILESS_MAIN(TestResendCommand)
#include "tst_resendcommand.moc"
