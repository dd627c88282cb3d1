// A whole production weighing through the screen's named controls, with the real parts: the
// station's local database in an SQLite file, the ERP on the PostgreSQL test server filled with the
// demo plant (or on a private server the test stops and starts), the scale simulator behind a
// socat PTY pair and the serial label printer as another PTY pair whose far end the test reads.
// Beside the weighing itself: the ERP on line, unreachable, switched off and stopping mid-way;
// the confirmations the checks refuse; the pause before the success message; the closing.
#include <algorithm>
#include <filesystem>

#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "data/connection.h"
#include "data/dataerror.h"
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
#include "shell/dialogs.h"
#include "shell/stationconfig.h"
#include "support/pgscratch.h"
#include "support/testservices.h"
#include "support/teststation.h"

using namespace balvora;
using balvora::test::PgScratch;
using balvora::test::PrivatePostgres;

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

// Whether this process holds an open file on the device behind `link` (a PTY's symlink).
bool processHolds(const QString &link)
{
    const std::filesystem::path device = QFileInfo(link).canonicalFilePath().toStdString();
    if (device.empty())
        return false;
    std::error_code ec;
    for (const auto &fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code readError;
        if (std::filesystem::read_symlink(fd.path(), readError) == device)
            return true;
    }
    return false;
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

    // False with the reason in `error`. The ERP is a scratch database of the shared server unless
    // `erpText` names another server; the remote check (UniConnection_Teste_Banco) always asks the
    // shared one.
    bool prepare(QString *error, const QString &erpText = {})
    {
        auto failed = [error](const QString &why) {
            *error = why;
            return false;
        };
        if (!pg.create())
            return failed(pg.errorString());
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

        dm.UniConnection_Remoto.setConnectionText(erpText.isEmpty() ? pg.connectionText() : erpText);
        dm.UniConnection_Teste_Banco.setConnectionText(pg.connectionText());
        dm.UniConnection_Local.setConnectionText(
            QStringLiteral("Provider Name=SQLite;Data Source=%1").arg(dir.filePath(QStringLiteral("station.db"))));
        if (!dm.UniConnection_Remoto.open() || !dm.UniConnection_Local.open())
            return failed(QStringLiteral("databases do not open"));
        QSqlDatabase erp = dm.UniConnection_Remoto.database();
        QSqlDatabase local = dm.UniConnection_Local.database();
        if (!LocalSchema::ensure(local, error))
            return false;
        QStringList ddl;
        for (auto group : {schemasql::Group::ErpCopies, schemasql::Group::Station, schemasql::Group::MaintenanceCall})
            ddl += schemasql::statements(group, Engine::PostgreSQL);
        ddl += schemasql::createTable(tables::laboratorio(), Engine::PostgreSQL);
        for (const QString &sql : ddl) {
            QSqlQuery q(erp);
            if (!q.exec(sql))
                return failed(QStringLiteral("ERP table not made: %1\n%2").arg(q.lastError().text(), sql));
        }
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

    // The one-second pause before the success message is skipped unless `screenPause`: then the
    // screen keeps its own.
    TApontamentoFrm *open(bool screenPause = false)
    {
        ProductionScreenDevices devices{{}, indicator};
        if (!screenPause)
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

// What the operator fills on the weighing page before each confirmation; the crew stays chosen.
const QString Trb = QStringLiteral("12345");
const QString Bobina = QStringLiteral("BOB0000042");
const QString Weight = QStringLiteral("32,5");   // the simulator's 32.5 kg

// "Pesar" on the simulator, then TRB and source reel: ready for "Confirmar Pesagem".
void weighAgain(QWidget *screen)
{
    QVERIFY(click(screen, "sBitBtn9"));
    QCOMPARE(child<QLineEdit>(screen, "sCurrencyEdit6")->text(), Weight);
    child<QLineEdit>(screen, "sEdit1")->setText(Trb);
    child<QLineEdit>(screen, "sEdit2")->setText(Bobina);
}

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
    weighAgain(screen);
    child<QComboBox>(screen, "sComboBox1")->setCurrentText(QStringLiteral("B"));
}

// Rows the order's weighings so far add up to its whole quantity.
void completeOrder(Station &s)
{
    QSqlQuery q(s.dm.UniConnection_Remoto.database());
    QVERIFY(q.exec(QStringLiteral("select C2_QUANT from VW_SC2010_ORDEMPRODUCAO_ORV where C2_NUM || C2_ITEM || C2_SEQUEN = '00020101001'")));
    QVERIFY(q.next());
    QSqlQuery insert(s.dm.UniConnection_Local.database());
    QVERIFY(insert.prepare(QStringLiteral("insert into pesagem_orv (ORDEM_PROD, QTDPROD, ETIQUETA_ORV, STATUS_BD) values ('00020101001', :Q, 'ZQ0000001', '1')")));
    insert.bindValue(QStringLiteral(":Q"), q.value(0).toDouble());
    QVERIFY(insert.exec());
}

// The label text as the serial printer receives it: the memo's lines joined by CR LF.
QByteArray printedBytes(QWidget *screen)
{
    QString lines = child<QPlainTextEdit>(screen, "sMemo1")->toPlainText();
    return lines.replace(QLatin1Char('\n'), QLatin1String("\r\n")).toUtf8();
}

// Notes what the status line showed at each of its paints and at each tick of a timer of the
// event loop, with how many dialogs had come up by then: what the operator saw before a message.
class StatusWatch : public QObject
{
public:
    struct Seen
    {
        QString text;
        qsizetype dialogsBefore;
    };

    StatusWatch(QLabel *status, const test::ScriptedDialogs &dialogs)
        : m_status(status)
        , m_dialogs(dialogs)
    {
        status->installEventFilter(this);
        connect(&m_timer, &QTimer::timeout, this, [this] { ticks.append({m_status->text(), m_dialogs.shown().size()}); });
        m_timer.start(20);
    }

    // Whether `text` was on the status line at a paint (or a tick) before the first dialog.
    static bool beforeAnyDialog(const QList<Seen> &seen, const QString &text)
    {
        return std::any_of(seen.begin(), seen.end(), [&](const Seen &s) { return s.text == text && s.dialogsBefore == 0; });
    }

    QList<Seen> paints;
    QList<Seen> ticks;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_status && event->type() == QEvent::Paint)
            paints.append({m_status->text(), m_dialogs.shown().size()});
        return false;
    }

private:
    QLabel *m_status;
    const test::ScriptedDialogs &m_dialogs;
    QTimer m_timer;
};

enum class Remote { OnLine, Unreachable, SwitchedOff };

} // namespace

Q_DECLARE_METATYPE(Remote)

class TestProductionWeighing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void weighingToLabel_data()
    {
        QTest::addColumn<Remote>("remote");
        QTest::newRow("remote on line") << Remote::OnLine;
        QTest::newRow("remote unreachable at the confirmation") << Remote::Unreachable;
        QTest::newRow("remote switch off") << Remote::SwitchedOff;
    }
    void weighingToLabel()
    {
        QFETCH(Remote, remote);
        BALVORA_REQUIRE_POSTGRES();
        Station s;
        QString error;
        QVERIFY2(s.prepare(&error), qPrintable(error));
        if (remote == Remote::SwitchedOff) {
            // The station never opens the remote database when the switch is off.
            QVERIFY(s.config.writeBool(QStringLiteral("BANCO_DADOS"), QStringLiteral("Conexao_Remota"), false));
            s.dm.UniConnection_Remoto.close();
        }
        QPointer<TApontamentoFrm> screen = s.open();
        walkToConfirmation(screen);
        if (QTest::currentTestFailed())
            return;
        // Only the offline notice of the maintenance call may have come up on the way.
        QCOMPARE(s.dialogs.texts(), remote == Remote::SwitchedOff ? QStringList{TApontamentoFrm::offlineSupportMessage(true)}
                                                                  : QStringList{});
        s.dialogs.clear();

        if (remote == Remote::Unreachable) {
            const QString down = QStringLiteral("Provider Name=PostgreSQL;Data Source=127.0.0.1;Port=%1;Initial Catalog=%2;User ID=postgres;Password=")
                                     .arg(test::closedPort()).arg(s.pg.name());
            s.dm.UniConnection_Teste_Banco.setConnectionText(down);
            s.dm.UniConnection_Teste_Banco.setLoginTimeout(2);
        }

        auto *confirmar = child<QPushButton>(screen, "sBitBtn10");
        QVERIFY(confirmar->isEnabled());
        QVERIFY(click(screen, "sBitBtn10"));
        QVERIFY2(confirmar->isEnabled(), "enabled again after the weighing");

        // The local success message always; the remote error only when the ERP was tried and
        // did not answer: with the switch off nothing is said about the ERP at all.
        const QString label = QStringLiteral("ZQ0000001");
        QStringList expected{ProductionRecording::storedMessage(label)};
        if (remote == Remote::Unreachable)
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
        QCOMPARE(text(local[0], "TRB"), Trb);
        QCOMPARE(text(local[0], "BOBINA_ORIGEM"), Bobina);
        QCOMPARE(local[0].value(QStringLiteral("PESOBRUTO")).toDouble(), 32.5);
        QCOMPARE(text(local[0], "STATUS_BD"), remote == Remote::OnLine ? QStringLiteral("1") : QStringLiteral("0"));

        // The remote copy, only when the ERP answered.
        const QList<QSqlRecord> remoteRows = Station::rows(s.pg.database());
        QCOMPARE(remoteRows.size(), remote == Remote::OnLine ? 1 : 0);
        if (remote == Remote::OnLine) {
            QCOMPARE(text(remoteRows[0], "ETIQUETA_ORV"), label);
            QCOMPARE(text(remoteRows[0], "ORDEM_PROD"), QStringLiteral("00020101001"));
            QCOMPARE(remoteRows[0].value(QStringLiteral("PESOLIQ")).toDouble(), local[0].value(QStringLiteral("PESOLIQ")).toDouble());
            QCOMPARE(text(remoteRows[0], "STATUS_BD"), QStringLiteral("1"));
        }

        // The label, printed whatever became of the remote copy.
        QVERIFY(child<QPlainTextEdit>(screen, "sMemo1")->toPlainText().contains(label));
        const QByteArray bytes = printedBytes(screen);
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

    // The check of the remote database answers, but the ERP itself stops while the operator
    // stands on the weighing page: the weighing stays local and pending. When the ERP is back,
    // the next weighing reaches it.
    void remoteStopsDuringWeighingThenComesBack()
    {
        BALVORA_REQUIRE_POSTGRES();
        PrivatePostgres erpServer;
        QVERIFY2(erpServer.start(), qPrintable(erpServer.errorString()));
        Station s;
        QString error;
        QVERIFY2(s.prepare(&error, erpServer.connectionText()), qPrintable(error));
        QPointer<TApontamentoFrm> screen = s.open();
        walkToConfirmation(screen);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(s.dialogs.texts(), QStringList{});

        QVERIFY2(erpServer.stop(), qPrintable(erpServer.errorString()));
        QVERIFY(click(screen, "sBitBtn10"));
        QCOMPARE(s.dialogs.texts(), (QStringList{ProductionRecording::storedMessage(QStringLiteral("ZQ0000001")),
                                                 ProductionRecording::RemoteErrorMessage}));
        QList<QSqlRecord> local = Station::rows(s.dm.UniConnection_Local.database());
        QCOMPARE(local.size(), 1);
        QCOMPARE(text(local[0], "STATUS_BD"), QStringLiteral("0"));
        const QByteArray first = printedBytes(screen);
        QCOMPARE(s.printer.read(first.size()), first);

        // Back again: the next weighing of the same order goes to the ERP; the first stays
        // pending for the resend.
        QVERIFY2(erpServer.start(), qPrintable(erpServer.errorString()));
        s.dialogs.clear();
        weighAgain(screen);
        QVERIFY(click(screen, "sBitBtn10"));
        QCOMPARE(s.dialogs.texts(), QStringList{ProductionRecording::storedMessage(QStringLiteral("ZQ0000002"))});
        local = Station::rows(s.dm.UniConnection_Local.database());
        QCOMPARE(local.size(), 2);
        QCOMPARE(text(local[0], "ETIQUETA_ORV"), QStringLiteral("ZQ0000001"));
        QCOMPARE(text(local[0], "STATUS_BD"), QStringLiteral("0"));
        QCOMPARE(text(local[1], "ETIQUETA_ORV"), QStringLiteral("ZQ0000002"));
        QCOMPARE(text(local[1], "STATUS_BD"), QStringLiteral("1"));
        const QByteArray second = printedBytes(screen);
        QCOMPARE(s.printer.read(first.size() + second.size()), first + second);

        Connection erp(QStringLiteral("check"), s.dir.path());
        erp.setConnectionText(erpServer.connectionText());
        QVERIFY2(erp.open(), qPrintable(erp.lastError()));
        const QList<QSqlRecord> remoteRows = Station::rows(erp.database());
        QCOMPARE(remoteRows.size(), 1);
        QCOMPARE(text(remoteRows[0], "ETIQUETA_ORV"), QStringLiteral("ZQ0000002"));
        QCOMPARE(text(remoteRows[0], "STATUS_BD"), QStringLiteral("1"));
        QCOMPARE(remoteRows[0].value(QStringLiteral("PESOLIQ")).toDouble(), local[1].value(QStringLiteral("PESOLIQ")).toDouble());
        erp.close();
    }

    // Confirmations the checks refuse, and their boundaries, through the screen's fields. A
    // refusal by the input checks leaves the fields as they are; a refusal because the order is
    // complete, and every stored weighing, empty the weight, TRB and source reel.
    void confirmationBoundaries_data()
    {
        QTest::addColumn<double>("pesoMinimo");
        QTest::addColumn<QString>("units");       // what the units field holds at the confirmation
        QTest::addColumn<QString>("crew");
        QTest::addColumn<bool>("orderComplete");   // the order's weighings reach its quantity first
        QTest::addColumn<QString>("refusal");      // empty: stored

        const QString b = QStringLiteral("B");
        // The demo plant's 3101 orders are in KG and preset 0 units.
        QTest::newRow("KG order with units 0") << 5.0 << "0" << b << false << QString();
        QTest::newRow("weight just below the minimum") << 32.51 << "0" << b << false
                                                      << ProductionRecording::minimumWeightMessage(32.51);
        QTest::newRow("weight at the minimum") << 32.5 << "0" << b << false << QString();
        QTest::newRow("units just above the limit") << 5.0 << "1,01" << b << false << ProductionRecording::unitsLimitMessage(1);
        QTest::newRow("units at the limit") << 5.0 << "1" << b << false << QString();
        QTest::newRow("no crew") << 5.0 << "0" << QString() << false << ProductionRecording::CrewMissingMessage;
        QTest::newRow("order complete") << 5.0 << "0" << b << true << ProductionRecording::OrderCompleteMessage;
    }
    void confirmationBoundaries()
    {
        QFETCH(double, pesoMinimo);
        QFETCH(QString, units);
        QFETCH(QString, crew);
        QFETCH(bool, orderComplete);
        QFETCH(QString, refusal);
        BALVORA_REQUIRE_POSTGRES();
        Station s;
        QString error;
        QVERIFY2(s.prepare(&error), qPrintable(error));
        QPointer<TApontamentoFrm> screen = s.open();
        walkToConfirmation(screen);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(s.dialogs.texts(), QStringList{});

        QVERIFY(s.config.writeNumber(QStringLiteral("BALANCA"), QStringLiteral("Peso_Minimo"), pesoMinimo));
        auto *unidades = child<QLineEdit>(screen, "sCurrencyEdit5");
        if (unidades->text() != units) {
            QVERIFY(click(screen, "sBitBtn11"));   // "Alterar Unidades"
            QVERIFY(unidades->isEnabled());
            unidades->selectAll();
            QTest::keyClicks(unidades, units);
        }
        QCOMPARE(unidades->text(), units);
        child<QComboBox>(screen, "sComboBox1")->setCurrentText(crew);
        if (orderComplete)
            completeOrder(s);
        const int rowsBefore = Station::rows(s.dm.UniConnection_Local.database()).size();

        QVERIFY(click(screen, "sBitBtn10"));
        QVERIFY(child<QPushButton>(screen, "sBitBtn10")->isEnabled());

        const bool stored = refusal.isEmpty();
        QCOMPARE(s.dialogs.texts(), stored ? QStringList{ProductionRecording::storedMessage(QStringLiteral("ZQ0000001"))}
                                           : QStringList{refusal});
        const QList<QSqlRecord> local = Station::rows(s.dm.UniConnection_Local.database());
        QCOMPARE(local.size(), rowsBefore + (stored ? 1 : 0));
        if (stored) {
            QCOMPARE(local.last().value(QStringLiteral("PESOBRUTO")).toDouble(), 32.5);
            const QByteArray bytes = printedBytes(screen);
            QCOMPARE(s.printer.read(bytes.size()), bytes);
        } else {
            QCOMPARE(child<QPlainTextEdit>(screen, "sMemo1")->toPlainText(), QString());
        }

        const bool emptied = stored || orderComplete;
        QCOMPARE(child<QLineEdit>(screen, "sCurrencyEdit6")->text(), emptied ? QString() : Weight);
        QCOMPARE(child<QLineEdit>(screen, "sEdit1")->text(), emptied ? QString() : Trb);
        QCOMPARE(child<QLineEdit>(screen, "sEdit2")->text(), emptied ? QString() : Bobina);
        QCOMPARE(unidades->text(), units);
        QVERIFY(!unidades->isEnabled());
        QCOMPARE(child<QComboBox>(screen, "sComboBox1")->currentText(), crew);
        QCOMPARE(child<QLabel>(screen, "sLabel20")->text(), ProductionRecording::WaitingStatus);
        QCOMPARE(page(screen), int(TApontamentoFrm::PagePesagem));
    }

    // The screen's own pause before the success message: the status line is painted with the
    // local success and the event loop keeps running before the message comes up.
    void successMessageAfterThePaintedStatus()
    {
        BALVORA_REQUIRE_POSTGRES();
        Station s;
        QString error;
        QVERIFY2(s.prepare(&error), qPrintable(error));
        QPointer<TApontamentoFrm> screen = s.open(true);
        walkToConfirmation(screen);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(s.dialogs.texts(), QStringList{});

        StatusWatch watch(child<QLabel>(screen, "sLabel20"), s.dialogs);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(click(screen, "sBitBtn10"));
        qInfo("the confirmation took %lld ms with its pause", clock.elapsed());

        QCOMPARE(s.dialogs.texts(), QStringList{ProductionRecording::storedMessage(QStringLiteral("ZQ0000001"))});
        QVERIFY2(StatusWatch::beforeAnyDialog(watch.paints, ProductionRecording::LocalStoredStatus),
                 "the local success was painted on the status line before the message");
        QVERIFY2(StatusWatch::beforeAnyDialog(watch.ticks, ProductionRecording::LocalStoredStatus),
                 "timers ran while the local success stood on the status line");
    }

    // Closing the screen asks first; "Não" keeps the screen and its label printer port, "Sim"
    // closes the screen and releases the port.
    void closingReleasesThePrinterPort()
    {
        BALVORA_REQUIRE_POSTGRES();
        Station s;
        QString error;
        QVERIFY2(s.prepare(&error), qPrintable(error));
        QPointer<TApontamentoFrm> screen = s.open();
        walkToConfirmation(screen);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(click(screen, "sBitBtn10"));
        QCOMPARE(s.dialogs.texts(), QStringList{ProductionRecording::storedMessage(QStringLiteral("ZQ0000001"))});
        const QByteArray bytes = printedBytes(screen);
        QCOMPARE(s.printer.read(bytes.size()), bytes);
        QVERIFY2(processHolds(s.printer.stationEnd()), "the printer port stays open between labels");
        s.dialogs.clear();

        s.dialogs.answer({false});
        QVERIFY(click(screen, "sBitBtn17"));
        QCOMPARE(s.dialogs.shown().size(), 1);
        QCOMPARE(s.dialogs.shown()[0].text, TApontamentoFrm::closeQuestion());
        QCOMPARE(s.dialogs.shown()[0].kind, QChar(u'Q'));
        QCOMPARE(s.dialogs.shown()[0].buttons, (QList<int>{BtnSim, BtnNao}));
        QVERIFY(!screen.isNull());
        QVERIFY(screen->isVisible());
        QCOMPARE(page(screen), int(TApontamentoFrm::PagePesagem));
        QVERIFY(processHolds(s.printer.stationEnd()));

        // The port goes with the answer, before the window itself is freed.
        s.dialogs.answer({true});
        QVERIFY(click(screen, "sBitBtn17"));
        QCOMPARE(s.dialogs.texts(), (QStringList{TApontamentoFrm::closeQuestion(), TApontamentoFrm::closeQuestion()}));
        QVERIFY2(!processHolds(s.printer.stationEnd()), "no file of this process on the printer's PTY");
        QCOMPARE(TApontamentoFrm::instance(), nullptr);
        QTRY_VERIFY(screen.isNull());
    }

    // An order whose weighings reached its quantity stays on the product page.
    void completeOrderStaysOnProductPage()
    {
        BALVORA_REQUIRE_POSTGRES();
        Station s;
        QString error;
        QVERIFY2(s.prepare(&error), qPrintable(error));
        completeOrder(s);
        if (QTest::currentTestFailed())
            return;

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
