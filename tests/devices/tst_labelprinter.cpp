// Printing a screen's label through the real parts: a socat pseudo-terminal pair standing in for
// the serial printer, and the private CUPS scheduler of tools/test-services for the spooler.
#include "devices/labelprinter.h"
#include "devices/zpllabel.h"
#include "shell/auditlog.h"
#include "shell/stationconfig.h"
#include "support/scripteddialogs.h"
#include "cupscapture.h"

#include "support/testservices.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSerialPort>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using balvora::LabelPrinter;
using balvora::ZplLabel;

namespace {

// A label as a screen builds it, with the accented words of the shop floor.
QString accentedLabel(const QString &reference)
{
    ZplLabel label;
    label.Inicia_Etiqueta();
    label.Caixa_ZPL(10, 10, 780, "B", 3, 0, 580);
    label.Texto_ZPL(30, 40, "Produção: SACO VÁLVULA 50X80 ÇÃÉÔ", 30, 30, "0", "N", false);
    label.Texto_ZPL(30, 90, "Operação nº 7 – Tecelagem/Impressão/Laminação", 25, 25, "0", "N", true);
    label.Barras_ZPL(30, 400, 100, "N", false, "N", reference, "C", 3, 2);
    return ZplLabel::labelText(label.Finaliza_Etiqueta(2));
}

} // namespace

class TestLabelPrinter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void serialPrintsLabelsByteExact();
    void serialPortCannotBeOpened_data();
    void serialPortCannotBeOpened();
    void serialStalledPortGivesUp();
    void otherConnectionTypesPrintNothing_data();
    void otherConnectionTypesPrintNothing();

    void spoolerPrintsByteExact_data();
    void spoolerPrintsByteExact();
    void spoolerReportsTruncatedLabel();
    void spoolerUnknownPrinter();
    void spoolerWithoutPrinterName();
    void spoolerSchedulerNotRunning();
    void spoolerSchedulerSilent();

private:
    void configure(int connection, const QString &port = {}, const QString &printer = {});
    bool startPtyPair();
    QByteArray readFromPrinterSim(QSerialPort &sim, qsizetype size);
    bool needCups();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<balvora::test::ScriptedDialogs> m_dialogs;
    std::unique_ptr<balvora::AuditLog> m_log;
    std::unique_ptr<balvora::StationConfig> m_config;
    std::unique_ptr<QProcess> m_socat;
    std::unique_ptr<balvora::test::CupsCapture> m_capture;
};

void TestLabelPrinter::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_dialogs = std::make_unique<balvora::test::ScriptedDialogs>();
    m_log = std::make_unique<balvora::AuditLog>(m_dir->path(), *m_dialogs);
    m_config = std::make_unique<balvora::StationConfig>(m_dir->path(), *m_dialogs, *m_log);
}

void TestLabelPrinter::cleanup()
{
    if (m_socat) {
        m_socat->kill();
        m_socat->waitForFinished(5000);
        m_socat.reset();
    }
    m_capture.reset();
    m_config.reset();
    m_log.reset();
    m_dialogs.reset();
    m_dir.reset();
}

void TestLabelPrinter::configure(int connection, const QString &port, const QString &printer)
{
    QVERIFY(m_config->writeInteger("IMPRESSAO", "Tipo_Conexao", connection));
    if (!port.isNull())
        QVERIFY(m_config->writeString("IMPRESSAO", "PortName", port));
    if (!printer.isNull())
        QVERIFY(m_config->writeString("IMPRESSAO", "Nome_Impressora", printer));
}

bool TestLabelPrinter::startPtyPair()
{
    const QString station = m_dir->filePath("printer");
    const QString sim = m_dir->filePath("printer-sim");
    m_socat = std::make_unique<QProcess>();
    m_socat->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_socat->start("socat", {"pty,raw,echo=0,link=" + station, "pty,raw,echo=0,link=" + sim});
    if (!m_socat->waitForStarted(5000)) {
        qWarning() << "socat did not start:" << m_socat->errorString();
        return false;
    }
    return balvora::test::pollUntil([&] { return QFileInfo::exists(station) && QFileInfo::exists(sim); }, 5000);
}

QByteArray TestLabelPrinter::readFromPrinterSim(QSerialPort &sim, qsizetype size)
{
    QByteArray received;
    QDeadlineTimer deadline(10000);
    while (received.size() < size && !deadline.hasExpired()) {
        if (sim.bytesAvailable() > 0 || sim.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            received += sim.read(size - received.size());
    }
    return received;
}

void TestLabelPrinter::serialPrintsLabelsByteExact()
{
    QVERIFY(startPtyPair());
    configure(0, m_dir->filePath("printer"));
    QSerialPort sim;
    sim.setPortName(m_dir->filePath("printer-sim"));
    QVERIFY2(sim.open(QIODevice::ReadOnly), qPrintable(sim.errorString()));

    // The serial path sends the text unchanged: a backslash is not an escape there.
    const QString first = accentedLabel("ZQ0000001");
    const QString second = QStringLiteral("^XA\r\n^CI28\r\n^FDliteral \\x41 \\065 ç^FS\r\n^XZ");
    LabelPrinter printer(*m_config, *m_dialogs);
    const LabelPrinter::Result r1 = printer.print(first);
    QVERIFY2(r1.printed(), qPrintable(r1.error));
    // The port stays open between labels; each label reopens it all the same.
    QVERIFY(printer.serialPort().isOpen());
    const LabelPrinter::Result r2 = printer.print(second);
    QVERIFY2(r2.printed(), qPrintable(r2.error));

    const QByteArray expected = first.toUtf8() + second.toUtf8();
    QVERIFY(expected.contains("Produ\xc3\xa7\xc3\xa3o: SACO V\xc3\x81LVULA"));
    QCOMPARE(readFromPrinterSim(sim, expected.size()), expected);
    QVERIFY(m_dialogs->shown().isEmpty());
}

void TestLabelPrinter::serialPortCannotBeOpened_data()
{
    QTest::addColumn<QString>("port");
    QTest::newRow("missing device") << "missing";
    QTest::newRow("the configuration's Windows default") << "\\\\.\\COM1";
}

void TestLabelPrinter::serialPortCannotBeOpened()
{
    QFETCH(QString, port);
    const QString portName = port == QLatin1String("missing") ? m_dir->filePath("no-such-port") : port;
    configure(0, portName);
    LabelPrinter printer(*m_config, *m_dialogs);
    const LabelPrinter::Result result = printer.print(accentedLabel("ZQ0000002"));
    QCOMPARE(result.status, LabelPrinter::Result::Failed);
    QVERIFY(result.operatorTold);
    QVERIFY2(result.error.contains(portName), qPrintable(result.error));
    QCOMPARE(m_dialogs->shown().size(), 1);
    const auto &shown = m_dialogs->shown().first();
    QCOMPARE(shown.text, QStringLiteral("Porta não identificada. Verifique as configurações da impressora!"));
    QCOMPARE(shown.kind, QChar(u'I'));
    QCOMPARE(shown.buttons, QList<int>{balvora::BtnOk});
    QVERIFY(!printer.serialPort().isOpen());
}

void TestLabelPrinter::serialStalledPortGivesUp()
{
    // Nobody reads the far end: once the pseudo-terminals' buffers (about 36 KB) are full the port
    // takes nothing more, as a printer holding the line would. The write must give up after the
    // time the label needs at 9600 baud plus a margin (here some 45 s), not wait for ever.
    QVERIFY(startPtyPair());
    configure(0, m_dir->filePath("printer"));
    const QString label = "^XA^FD" + QString(40000, u'x') + "^FS^XZ";
    LabelPrinter printer(*m_config, *m_dialogs);
    const LabelPrinter::Result result = printer.print(label);
    QCOMPARE(result.status, LabelPrinter::Result::Failed);
    QVERIFY(!result.operatorTold);
    QVERIFY2(result.error.contains(m_dir->filePath("printer")), qPrintable(result.error));
    QVERIFY2(result.error.contains("não aceitou"), qPrintable(result.error));
    QVERIFY(m_dialogs->shown().isEmpty());
}

void TestLabelPrinter::otherConnectionTypesPrintNothing_data()
{
    QTest::addColumn<int>("connection");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("Tipo_Conexao 2") << 2 << "no-such-port" << "no-such-printer" << "Tipo_Conexao" << "2";
    QTest::newRow("Tipo_Conexao -1") << -1 << "no-such-port" << "no-such-printer" << "Tipo_Conexao" << "-1";
    QTest::newRow("Tipo_Conexao 7") << 7 << "no-such-port" << "no-such-printer" << "Tipo_Conexao" << "7";
    QTest::newRow("serial without a port") << 0 << "" << "no-such-printer" << "PortName" << "";
    QTest::newRow("spooler without a printer") << 1 << "no-such-port" << "" << "Nome_Impressora" << "";
}

// A label that would go nowhere is refused with the key named, never reported as printed.
void TestLabelPrinter::otherConnectionTypesPrintNothing()
{
    QFETCH(int, connection);
    QFETCH(QString, port);
    QFETCH(QString, printer);
    QFETCH(QString, key);
    QFETCH(QString, value);
    configure(connection);
    QVERIFY(m_config->writeString("IMPRESSAO", "PortName", port.isEmpty() ? QString() : m_dir->filePath(port)));
    QVERIFY(m_config->writeString("IMPRESSAO", "Nome_Impressora", printer));
    LabelPrinter labelPrinter(*m_config, *m_dialogs);
    const LabelPrinter::Result result = labelPrinter.print("^XA^XZ");
    QCOMPARE(result.status, LabelPrinter::Result::Failed);
    QVERIFY(result.operatorTold);
    QCOMPARE(m_dialogs->shown().size(), 1);
    const QString text = m_dialogs->shown().first().text;
    for (const QString &word : {QStringLiteral("IMPRESSAO"), key, u'"' + value + u'"', m_config->filePath()})
        QVERIFY2(text.contains(word), qPrintable(text));
    QVERIFY(!labelPrinter.serialPort().isOpen());
}

bool TestLabelPrinter::needCups()
{
    if (!balvora::test::CupsCapture::available())
        return false;
    m_capture = std::make_unique<balvora::test::CupsCapture>();
    return true;
}

#define NEED_CUPS() \
    do { \
        if (!needCups()) { \
            if (balvora::test::servicesRequired()) \
                QFAIL("the private CUPS scheduler of tools/test-services is not running (BALVORA_TEST_CUPS_QUEUE unset)"); \
            QSKIP("no private CUPS scheduler (run under tools/run-tests or tools/test-services)"); \
        } \
    } while (false)

void TestLabelPrinter::spoolerPrintsByteExact_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    const QString label = accentedLabel("ZQ0000003");
    QTest::newRow("accented label") << label << label.toUtf8();
    QTest::newRow("raw escapes") << "^XA\\x01\\xFF\\065é^XZ" << QByteArray("^XA\x01\xff" "A\xc3\xa9^XZ");
}

void TestLabelPrinter::spoolerPrintsByteExact()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    NEED_CUPS();
    configure(1, {}, balvora::test::CupsCapture::queue());
    LabelPrinter printer(*m_config, *m_dialogs);
    const LabelPrinter::Result result = printer.print(text);
    QVERIFY2(result.printed(), qPrintable(result.error));
    QByteArray others;
    QVERIFY2(m_capture->waitForJob(bytes, &others), others.constData());
    QVERIFY(m_dialogs->shown().isEmpty());
}

void TestLabelPrinter::spoolerReportsTruncatedLabel()
{
    NEED_CUPS();
    configure(1, {}, balvora::test::CupsCapture::queue());
    LabelPrinter printer(*m_config, *m_dialogs);
    const LabelPrinter::Result result = printer.print("^XA^FDok^FS\\xZZ^FDperdido^FS^XZ");
    QCOMPARE(result.status, LabelPrinter::Result::Failed);
    QVERIFY2(result.error.contains("\\xZZ"), qPrintable(result.error));
    QByteArray others;
    QVERIFY2(m_capture->waitForJob("^XA^FDok^FS", &others), others.constData());
}

void TestLabelPrinter::spoolerUnknownPrinter()
{
    NEED_CUPS();
    configure(1, {}, "impressora-inexistente");
    LabelPrinter printer(*m_config, *m_dialogs);
    const LabelPrinter::Result result = printer.print(accentedLabel("ZQ0000004"));
    QCOMPARE(result.status, LabelPrinter::Result::Failed);
    QVERIFY(!result.operatorTold);
    QVERIFY2(result.error.contains("\"impressora-inexistente\""), qPrintable(result.error));
    QVERIFY2(result.error.contains("não encontrada"), qPrintable(result.error));
    QVERIFY(m_dialogs->shown().isEmpty());
}

void TestLabelPrinter::spoolerWithoutPrinterName()
{
    configure(1, {}, "");
    LabelPrinter printer(*m_config, *m_dialogs);
    const LabelPrinter::Result result = printer.print("^XA^XZ");
    QCOMPARE(result.status, LabelPrinter::Result::Failed);
    QVERIFY2(result.error.contains("Nome_Impressora"), qPrintable(result.error));
}

void TestLabelPrinter::spoolerSchedulerNotRunning()
{
    // A port that was free a moment ago: nothing listens there.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const QString server = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    const QByteArray saved = qgetenv("CUPS_SERVER");
    const auto restore = qScopeGuard([&] { qputenv("CUPS_SERVER", saved); });
    qputenv("CUPS_SERVER", server.toUtf8());

    configure(1, {}, "etiquetas");
    LabelPrinter printer(*m_config, *m_dialogs);
    const LabelPrinter::Result result = printer.print("^XA^XZ");
    QCOMPARE(result.status, LabelPrinter::Result::Failed);
    QVERIFY2(result.error.contains(server), qPrintable(result.error));
    QVERIFY2(result.error.contains("\"etiquetas\""), qPrintable(result.error));
}

void TestLabelPrinter::spoolerSchedulerSilent()
{
    // Accepts the connection (the kernel does) and never answers: the job must give up in time.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    const QString server = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());
    const QByteArray saved = qgetenv("CUPS_SERVER");
    const auto restore = qScopeGuard([&] { qputenv("CUPS_SERVER", saved); });
    qputenv("CUPS_SERVER", server.toUtf8());

    configure(1, {}, "etiquetas");
    LabelPrinter printer(*m_config, *m_dialogs);
    const LabelPrinter::Result result = printer.print("^XA^XZ");
    QCOMPARE(result.status, LabelPrinter::Result::Failed);
    QVERIFY2(result.error.contains(server), qPrintable(result.error));
}

QTEST_GUILESS_MAIN(TestLabelPrinter)
#include "tst_labelprinter.moc"
