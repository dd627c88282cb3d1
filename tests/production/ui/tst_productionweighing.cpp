// A whole production weighing through the screen's named controls, with the real parts: the
// station's local database in an SQLite file, the ERP on the PostgreSQL test server filled with the
// demo plant, the scale simulator behind a socat PTY pair and the serial label printer as another
// PTY pair whose far end the test reads.
#include "data/dataerror.h"
#include "data/enginefixture.h"
#include "data/erpsync.h"
#include "data/localschema.h"
#include "data/rowreader.h"
#include "data/schemasql.h"
#include "data/tablelayout.h"
#include "data/tdm1.h"
#include "demoplant.h"
#include "devices/indicatorlibrary.h"
#include "devices/scalepty.h"
#include "production/productionrecording.h"
#include "production/ui/tapontamentofrm.h"
#include "shell/stationconfig.h"
#include "support/pgscratch.h"
#include "support/testservices.h"
#include "support/teststation.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTableView>
#include <QTcpServer>
#include <QTest>

using namespace balvora;
using balvora::test::PgScratch;

namespace {

template <typename T> T *child(QWidget *screen, const char *name)
{
    T *w = screen->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

bool click(QWidget *screen, const char *button)
{
    auto *b = child<QAbstractButton>(screen, button);
    if (!b->isEnabled())
        return false;
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
}

bool choose(QWidget *screen, const char *grid, int column, const QString &text)
{
    auto *view = child<QTableView>(screen, grid);
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        if (view->model()->index(row, column).data().toString() == text) {
            view->setCurrentIndex(view->model()->index(row, 0));
            return true;
        }
    }
    return false;
}

int page(QWidget *screen) { return child<QStackedWidget>(screen, "sPageControl1")->currentIndex(); }

// A port on this machine where nothing listens.
int closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const int port = server.serverPort();
    server.close();
    return port;
}

// The serial label printer: the station writes one end, the test reads the other.
class PrinterPty
{
public:
    ~PrinterPty()
    {
        m_reader.close();
        if (m_socat.state() != QProcess::NotRunning) {
            m_socat.kill();
            m_socat.waitForFinished(5000);
        }
    }
    bool start()
    {
        m_socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + stationEnd(),
                                                QStringLiteral("pty,raw,echo=0,link=") + m_dir.filePath(QStringLiteral("printer-sim"))});
        if (!m_socat.waitForStarted(5000))
            return false;
        if (!test::waitFor([&] { return QFileInfo::exists(stationEnd()) && QFileInfo::exists(m_dir.filePath(QStringLiteral("printer-sim"))); }))
            return false;
        m_reader.setPortName(m_dir.filePath(QStringLiteral("printer-sim")));
        return m_reader.open(QIODevice::ReadOnly);
    }
    QString stationEnd() const { return m_dir.filePath(QStringLiteral("printer")); }
    // Everything the printer received until `size` bytes or the deadline.
    QByteArray read(qsizetype size)
    {
        QDeadlineTimer deadline(10000);
        while (m_received.size() < size && !deadline.hasExpired()) {
            QTest::qWait(10);
            m_received += m_reader.readAll();
        }
        return m_received;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_socat;
    QSerialPort m_reader;
    QByteArray m_received;
};

struct Station : test::TestStation
{
    PgScratch pg;
    TDM1 dm{dir.path()};
    StationContext context{dir.path(), dialogs, log, config, dm};
    IndicatorLibrary indicator{dir.filePath(QStringLiteral("no-indicator-library"))};
    test::ScalePty scale;
    PrinterPty printer;
    QPointer<TApontamentoFrm> screen;

    ~Station() { delete screen.data(); }

    // False with the reason in `error`.
    bool prepare(QString *error)
    {
        auto failed = [error](const QString &why) {
            *error = why;
            return false;
        };
        if (!pg.create())
            return failed(pg.errorString());
        for (auto group : {schemasql::Group::ErpCopies, schemasql::Group::Station, schemasql::Group::MaintenanceCall}) {
            if (!pg.runScript(test::dbScript(QStringLiteral("postgresql"), group)))
                return failed(pg.errorString());
        }
        {
            QSqlQuery q(pg.database());
            for (const QString &sql : schemasql::createTable(tables::laboratorio(), Engine::PostgreSQL)) {
                if (!q.exec(sql))
                    return failed(QStringLiteral("laboratory view not made: ") + sql);
            }
        }
        if (!scale.start() || !scale.startSimulator({"--model", "0", "--weight", "32.5", "--precisao", "2", "--rate", "20"}))
            return failed(scale.error());
        if (!printer.start())
            return failed(QStringLiteral("printer PTY not made"));

        config.CreateIniFile();
        config.writeInteger(QStringLiteral("BALANCA"), QStringLiteral("Impressao_Digital"), 1);
        config.writeString(QStringLiteral("BALANCA"), QStringLiteral("Modelo_Balanca"), QStringLiteral("0"));
        config.writeString(QStringLiteral("BALANCA"), QStringLiteral("PortName"), scale.stationEnd());
        config.writeString(QStringLiteral("BALANCA"), QStringLiteral("Precisao"), QStringLiteral("2"));
        config.writeString(QStringLiteral("BALANCA"), QStringLiteral("Num_Leitura"), QStringLiteral("2"));
        config.writeInteger(QStringLiteral("IMPRESSAO"), QStringLiteral("Tipo_Conexao"), 0);
        config.writeString(QStringLiteral("IMPRESSAO"), QStringLiteral("PortName"), printer.stationEnd());
        config.writeString(QStringLiteral("MAQUINA"), QStringLiteral("TARA"), QStringLiteral("1"));

        dm.UniConnection_Remoto.setConnectionText(pg.connectionText());
        dm.UniConnection_Teste_Banco.setConnectionText(pg.connectionText());
        dm.UniConnection_Local.setConnectionText(
            QStringLiteral("Provider Name=SQLite;Data Source=%1").arg(dir.filePath(QStringLiteral("station.db"))));
        if (!dm.UniConnection_Remoto.open() || !dm.UniConnection_Local.open())
            return failed(QStringLiteral("databases do not open"));
        QSqlDatabase erp = dm.UniConnection_Remoto.database();
        QSqlDatabase local = dm.UniConnection_Local.database();
        if (!LocalSchema::ensure(local, error))
            return false;
        try {
            demo::fillErp(erp, QDate::currentDate());
            demo::fillOperators(local, QDateTime::currentDateTime());
        } catch (const DataError &e) {
            return failed(e.message());
        }
        if (!ErpSync::allOk(ErpSync(erp, local).refresh()))
            return failed(QStringLiteral("local copies of the ERP views not filled"));
        return true;
    }

    TApontamentoFrm *open()
    {
        ProductionScreenDevices devices{{}, indicator};
        devices.pause = [](int) {};
        screen = new TApontamentoFrm(context, std::move(devices));
        screen->showFullScreenWindow();
        screen->activateWindow();
        if (!QTest::qWaitForWindowActive(screen))
            qWarning("the screen did not become active");
        return screen.data();
    }

    // The rows of pesagem_orv in one database, in label order.
    static QList<QSqlRecord> rows(const QSqlDatabase &db)
    {
        QList<QSqlRecord> out;
        QSqlQuery q(db);
        q.exec(QStringLiteral("select * from pesagem_orv order by ETIQUETA_ORV"));
        while (q.next())
            out << q.record();
        return out;
    }
};

QString text(const QSqlRecord &r, const char *column) { return r.value(QLatin1String(column)).toString().trimmed(); }

// Operator, cost centre 3101, its first order and resource, the Extrusão tare (box, then two
// tubes), "Pesar" on the simulator, TRB, source reel and crew: stands before "Confirmar Pesagem".
void walkToConfirmation(QWidget *screen)
{
    QVERIFY(choose(screen, "sDBGrid1", 0, QStringLiteral("CARLOS EDUARDO LIMA")));
    QVERIFY(click(screen, "sBitBtn1"));
    QCOMPARE(page(screen), 1);
    QVERIFY(choose(screen, "sDBGrid2", 0, QStringLiteral("3101")));
    QVERIFY(click(screen, "sBitBtn3"));
    QCOMPARE(page(screen), 2);
    QVERIFY(click(screen, "sBitBtn5"));
    QCOMPARE(page(screen), 3);
    QVERIFY(click(screen, "sBitBtn7"));
    QCOMPARE(page(screen), 4);
    QVERIFY(click(screen, "sRadioGroup1_Caixa"));
    QVERIFY(click(screen, "sBitBtn12"));
    auto *tubes = child<QLineEdit>(screen, "sCurrencyEdit1");
    tubes->setFocus();
    tubes->setText(QStringLiteral("2"));
    QVERIFY(click(screen, "sBitBtn12"));
    QCOMPARE(page(screen), 5);
    QVERIFY(click(screen, "sBitBtn9"));
    QCOMPARE(child<QLineEdit>(screen, "sCurrencyEdit6")->text(), QStringLiteral("32,5"));   // the simulator's 32.5 kg
    child<QLineEdit>(screen, "sEdit1")->setText(QStringLiteral("12345"));
    child<QLineEdit>(screen, "sEdit2")->setText(QStringLiteral("BOB0000042"));
    child<QComboBox>(screen, "sComboBox1")->setCurrentText(QStringLiteral("B"));
}

} // namespace

class TestProductionWeighing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void weighingToLabel_data()
    {
        QTest::addColumn<bool>("remoteUp");
        QTest::newRow("remote on line") << true;
        QTest::newRow("remote unreachable at the confirmation") << false;
    }
    void weighingToLabel()
    {
        QFETCH(bool, remoteUp);
        BALVORA_REQUIRE_POSTGRES();
        Station s;
        QString error;
        QVERIFY2(s.prepare(&error), qPrintable(error));
        QPointer<TApontamentoFrm> screen = s.open();
        walkToConfirmation(screen);
        if (QTest::currentTestFailed())
            return;
        // Only the offline notice of the maintenance call may have come up on the way: none here.
        QCOMPARE(s.dialogs.texts(), QStringList{});

        if (!remoteUp) {
            const QString down = QStringLiteral("Provider Name=PostgreSQL;Data Source=127.0.0.1;Port=%1;Initial Catalog=%2;User ID=postgres;Password=")
                                     .arg(closedPort()).arg(s.pg.name());
            s.dm.UniConnection_Teste_Banco.setConnectionText(down);
            s.dm.UniConnection_Teste_Banco.setLoginTimeout(2);
        }

        auto *confirmar = child<QPushButton>(screen, "sBitBtn10");
        QVERIFY(confirmar->isEnabled());
        QVERIFY(click(screen, "sBitBtn10"));
        QVERIFY2(confirmar->isEnabled(), "enabled again after the weighing");

        const QString label = QStringLiteral("ZQ0000001");
        QStringList expected{ProductionRecording::storedMessage(label)};
        if (!remoteUp)
            expected << ProductionRecording::RemoteErrorMessage;
        QCOMPARE(s.dialogs.texts(), expected);

        // The local row, pending until the remote copy is written.
        const QList<QSqlRecord> local = Station::rows(s.dm.UniConnection_Local.database());
        QCOMPARE(local.size(), 1);
        QCOMPARE(text(local[0], "ETIQUETA_ORV"), label);
        QCOMPARE(text(local[0], "ORDEM_PROD"), QStringLiteral("00020101001"));
        QCOMPARE(text(local[0], "CCUSTO"), QStringLiteral("3101"));
        QCOMPARE(text(local[0], "FERRAM"), QStringLiteral("EXT001"));
        QCOMPARE(text(local[0], "TURMA"), QStringLiteral("B"));
        QCOMPARE(text(local[0], "TRB"), QStringLiteral("12345"));
        QCOMPARE(local[0].value(QStringLiteral("PESOBRUTO")).toDouble(), 32.5);
        QCOMPARE(text(local[0], "STATUS_BD"), remoteUp ? QStringLiteral("1") : QStringLiteral("0"));

        // The remote copy, only when the ERP answered.
        const QList<QSqlRecord> remote = Station::rows(s.pg.database());
        QCOMPARE(remote.size(), remoteUp ? 1 : 0);
        if (remoteUp) {
            QCOMPARE(text(remote[0], "ETIQUETA_ORV"), label);
            QCOMPARE(text(remote[0], "ORDEM_PROD"), QStringLiteral("00020101001"));
            QCOMPARE(remote[0].value(QStringLiteral("PESOLIQ")).toDouble(), local[0].value(QStringLiteral("PESOLIQ")).toDouble());
            QCOMPARE(text(remote[0], "STATUS_BD"), QStringLiteral("1"));
        }

        // The label: the hidden memo's lines, joined by CR LF as the printer received them.
        const QString memo = child<QPlainTextEdit>(screen, "sMemo1")->toPlainText();
        QVERIFY(memo.contains(label));
        QString lines = memo;
        const QByteArray bytes = lines.replace(QLatin1Char('\n'), QLatin1String("\r\n")).toUtf8();
        QCOMPARE(s.printer.read(bytes.size()), bytes);

        // The fields emptied for the next weighing, the status line waiting, the gauge and total.
        QCOMPARE(child<QLineEdit>(screen, "sCurrencyEdit6")->text(), QString());
        QCOMPARE(child<QLineEdit>(screen, "sEdit1")->text(), QString());
        QCOMPARE(child<QLineEdit>(screen, "sEdit2")->text(), QString());
        QCOMPARE(child<QComboBox>(screen, "sComboBox1")->currentText(), QStringLiteral("B"));
        QCOMPARE(child<QLabel>(screen, "sLabel20")->text(), ProductionRecording::WaitingStatus);
        QVERIFY(child<QLabel>(screen, "sLabel21")->text().contains(QLatin1Char('/')));
        QVERIFY(child<QProgressBar>(screen, "sGauge1")->value() > 0);

        s.dialogs.answer({true});
        screen->close();
        QTRY_VERIFY(screen.isNull());
    }

    // An order whose weighings reached its quantity stays on the product page.
    void completeOrderStaysOnProductPage()
    {
        BALVORA_REQUIRE_POSTGRES();
        Station s;
        QString error;
        QVERIFY2(s.prepare(&error), qPrintable(error));
        QSqlQuery q(s.dm.UniConnection_Remoto.database());
        QVERIFY(q.exec(QStringLiteral("select C2_QUANT from VW_SC2010_ORDEMPRODUCAO_ORV where C2_NUM || C2_ITEM || C2_SEQUEN = '00020101001'")));
        QVERIFY(q.next());
        QSqlQuery insert(s.dm.UniConnection_Local.database());
        QVERIFY(insert.prepare(QStringLiteral("insert into pesagem_orv (ORDEM_PROD, QTDPROD, ETIQUETA_ORV, STATUS_BD) values ('00020101001', :Q, 'ZQ0000001', '1')")));
        insert.bindValue(QStringLiteral(":Q"), q.value(0).toDouble());
        QVERIFY(insert.exec());

        QPointer<TApontamentoFrm> screen = s.open();
        QVERIFY(click(screen, "sBitBtn1"));
        QVERIFY(choose(screen, "sDBGrid2", 0, QStringLiteral("3101")));
        QVERIFY(click(screen, "sBitBtn3"));
        QVERIFY(choose(screen, "sDBGrid3", 0, QStringLiteral("00020101001")));
        QVERIFY(click(screen, "sBitBtn5"));
        QCOMPARE(page(screen), 2);
        QCOMPARE(s.dialogs.texts(), QStringList{ProductionRecording::OrderCompleteMessage});
        s.dialogs.answer({true});
        screen->close();
    }
};

QTEST_MAIN(TestProductionWeighing)
#include "tst_productionweighing.moc"
