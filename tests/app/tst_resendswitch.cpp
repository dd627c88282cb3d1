// balvora-admin resend, as the resend timer runs it, on a station set up to work without the ERP
// (Conexao_Remota=0): the ERP is never opened and the pending weighing stays pending; with the
// switch on, the same run does go to the ERP. The program runs from a station folder of its own
// with its configuration beside it, as on a terminal; no ERP server exists at all.
#include "data/connection.h"
#include "data/localschema.h"
#include "data/pesagemtable.h"
#include "support/adminstation.h"
#include "support/rowfactory.h"
#include "support/testservices.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace balvora;

class TestResendSwitch : public QObject
{
    Q_OBJECT

private slots:
    void switchedOffNeverOpensTheErp_data();
    void switchedOffNeverOpensTheErp();
};

void TestResendSwitch::switchedOffNeverOpensTheErp_data()
{
    QTest::addColumn<QString>("remoteSwitch");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says");
    QTest::newRow("Conexao_Remota=0") << "0" << 0 << "Conexao_Remota=0 em [BANCO_DADOS]";
    QTest::newRow("Conexao_Remota=1") << "1" << 75 << "não foi possível abrir o banco de dados remoto (ERP)";
}

void TestResendSwitch::switchedOffNeverOpensTheErp()
{
    QFETCH(QString, remoteSwitch);
    QFETCH(int, exitCode);
    QFETCH(QString, says);
    QTemporaryDir station;
    QVERIFY(station.isValid());
    const QString ini = QStringLiteral("[BANCO_DADOS]\r\nConexao_Remota=%1\r\n"
                                       "ConnectString_Remoto=Provider Name=PostgreSQL;Data Source=127.0.0.1;Port=%2;"
                                       "Initial Catalog=erp;User ID=balvora;Password=x\r\n"
                                       "ConnectString_Local=%3\r\n"
                                       "[MAQUINA]\r\nFILIAL=01\r\nID_MAQUINA=ZQ\r\nCENTRO_CUSTO1=3101\r\nCENTRO_CUSTO2=\r\nCENTRO_CUSTO3=\r\n")
                            .arg(remoteSwitch)
                            .arg(test::closedPort())
                            .arg(test::stationDatabaseText());
    QString admin;
    QString error;
    QVERIFY2(test::prepareAdminStation(station.path(), QStringLiteral(BALVORA_ADMIN), ini, &admin, &error), qPrintable(error));
    {
        Connection local(QStringLiteral("local"), station.path());
        QVERIFY2(test::openStationDatabase(local, &error), qPrintable(error));
        QSqlDatabase db = local.database();
        PesagemTable(db).insert(test::fullRow(tables::pesagemOrv(), {{"ETIQUETA_ORV", "ZQ0000001"},
                                                                     {"FILIAL", "01"},
                                                                     {"ID_MAQUINA", "ZQ"},
                                                                     {"CCUSTO", "3101     "},
                                                                     {"STATUS_BD", 0}}));
    }

    QProcess run;
    run.start(admin, {QStringLiteral("resend")});
    QVERIFY(run.waitForFinished(60000));
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    const QString err = QString::fromUtf8(run.readAllStandardError());
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QVERIFY2(run.exitCode() == exitCode, qPrintable(out + err));
    QVERIFY2((out + err).contains(says), qPrintable(out + err));

    Connection local(QStringLiteral("check"), station.path());
    local.setConnectionText(QStringLiteral("Provider Name=SQLite;Data Source=station.db"));
    QVERIFY2(local.open(), qPrintable(local.lastError()));
    QSqlQuery q(local.database());
    QVERIFY(q.exec(QStringLiteral("select STATUS_BD from pesagem_orv where ETIQUETA_ORV = 'ZQ0000001'")) && q.next());
    QCOMPARE(q.value(0).toInt(), 0);   // still pending
}

QTEST_GUILESS_MAIN(TestResendSwitch)
#include "tst_resendswitch.moc"
