// Printing a screen's label through the real parts: a socat pseudo-terminal pair standing in for
// the serial printer, and the private CUPS scheduler of tools/test-services for the spooler.
#include "devices/labelprinter.h"
#include "devices/zpllabel.h"
#include "cupscapture.h"

#include "support/ptypair.h"
#include "support/teststation.h"
#include "support/testservices.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTest>

#include <memory>

using balvora::LabelPrinter;
using balvora::OperatorMessage;
using balvora::ZplLabel;

namespace {

// What a screen shows for a label that failed without a reason of the printer's own.
const OperatorMessage PrintFailed = OperatorMessage::error(QStringLiteral("Erro ao tentar imprimir! Favor verificar a conexão."));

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
    void printingSwitchedOffIsNoFailure();

    void spoolerPrintsByteExact_data();
    void spoolerPrintsByteExact();
    void spoolerSendsNothingOfALabelWithABadEscape();
    void spoolerUnknownPrinter();
    void spoolerWithoutPrinterName();
    void spoolerSchedulerNotRunning();
    void spoolerSchedulerSilent();

private:
    // False when the configuration refused a value.
    [[nodiscard]] bool configure(int connection, const QString &port = {}, const QString &printer = {});

    std::unique_ptr<balvora::test::TestStation> m_station;
    balvora::StationConfig *m_config = nullptr;
    balvora::test::ScriptedDialogs *m_dialogs = nullptr;
};

void TestLabelPrinter::init()
{
    m_station = std::make_unique<balvora::test::TestStation>();
    QVERIFY(m_station->dir.isValid());
    m_config = &m_station->config;
    m_dialogs = &m_station->dialogs;
}

void TestLabelPrinter::cleanup()
{
    m_config = nullptr;
    m_dialogs = nullptr;
    m_station.reset();
}

bool TestLabelPrinter::configure(int connection, const QString &port, const QString &printer)
{
    return m_config->writeInteger("IMPRESSAO", "Tipo_Conexao", connection)
        && (port.isNull() || m_config->writeString("IMPRESSAO", "PortName", port))
        && (printer.isNull() || m_config->writeString("IMPRESSAO", "Nome_Impressora", printer));
}

void TestLabelPrinter::serialPrintsLabelsByteExact()
{
    balvora::test::PrinterPty sim;
    QVERIFY2(sim.start(), qPrintable(sim.error()));
    QVERIFY(configure(0, sim.stationEnd()));

    // The serial path sends the text unchanged: a backslash is not an escape there.
    const QString first = accentedLabel("ZQ0000001");
    const QString second = QStringLiteral("^XA\r\n^CI28\r\n^FDliteral \\x41 \\065 ç^FS\r\n^XZ");
    LabelPrinter printer(*m_config);
    const LabelPrinter::Result r1 = printer.print(first);
    QVERIFY2(r1.printed(), qPrintable(r1.error));
    // The port stays open between labels; each label reopens it all the same.
    QVERIFY(printer.serialPort().isOpen());
    const LabelPrinter::Result r2 = printer.print(second);
    QVERIFY2(r2.printed(), qPrintable(r2.error));

    const QByteArray expected = first.toUtf8() + second.toUtf8();
    QVERIFY(expected.contains("Produ\xc3\xa7\xc3\xa3o: SACO V\xc3\x81LVULA"));
    QCOMPARE(sim.read(expected.size()), expected);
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
    const QString portName = port == QLatin1String("missing") ? m_station->dir.filePath("no-such-port") : port;
    QVERIFY(configure(0, portName));
    LabelPrinter printer(*m_config);
    const LabelPrinter::Result result = printer.print(accentedLabel("ZQ0000002"));
    QCOMPARE(result.status, LabelPrinter::Result::Failed);
    QVERIFY(!result.reason.isEmpty());
    QVERIFY2(result.error.contains(portName), qPrintable(result.error));
    // The printer opens no dialog; the screen shows the outcome.
    QVERIFY(m_dialogs->shown().isEmpty());
    m_dialogs->tell(result.operatorMessage());
    QCOMPARE(m_dialogs->shown().size(), 1);
    const auto &shown = m_dialogs->shown().first();
    QCOMPARE(shown.text, QStringLiteral("Porta não identificada. Verifique as configurações da impressora!"));
    QCOMPARE(shown.kind, QChar(u'E'));
    QCOMPARE(shown.buttons, QList<int>{balvora::BtnOk});
    QVERIFY(!printer.serialPort().isOpen());
}

void TestLabelPrinter::serialStalledPortGivesUp()
{
    // Nobody reads the far end: once the pseudo-terminals' buffers (about 36 KB) are full the port
    // takes nothing more, as a printer holding the line would. The write must give up after the
    // time the label needs at 9600 baud plus a margin (here some 45 s), not wait for ever.
    balvora::test::PtyPair pair(QStringLiteral("printer"));
    QVERIFY2(pair.start(), qPrintable(pair.error()));
    QVERIFY(configure(0, pair.stationEnd()));
    const QString label = "^XA^FD" + QString(40000, u'x') + "^FS^XZ";
    LabelPrinter printer(*m_config);
    const LabelPrinter::Result result = printer.print(label);
    QCOMPARE(result.status, LabelPrinter::Result::Failed);
    QVERIFY(result.reason.isEmpty());
    QCOMPARE(result.operatorMessage(), PrintFailed);
    QVERIFY2(result.error.contains(pair.stationEnd()), qPrintable(result.error));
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
    QTest::newRow("Tipo_Conexao 3") << 3 << "no-such-port" << "no-such-printer" << "Tipo_Conexao" << "3";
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
    QVERIFY(configure(connection, port.isEmpty() ? QStringLiteral("") : m_station->dir.filePath(port), printer));
    LabelPrinter labelPrinter(*m_config);
    const LabelPrinter::Result result = labelPrinter.print("^XA^XZ");
    QCOMPARE(result.status, LabelPrinter::Result::Failed);
    QVERIFY(!result.reason.isEmpty());
    QVERIFY(m_dialogs->shown().isEmpty());
    m_dialogs->tell(result.operatorMessage());
    QCOMPARE(m_dialogs->shown().size(), 1);
    QCOMPARE(m_dialogs->shown().first().kind, QChar(u'E'));
    const QString text = m_dialogs->shown().first().text;
    for (const QString &word : {QStringLiteral("IMPRESSAO"), key, u'"' + value + u'"', m_config->filePath()})
        QVERIFY2(text.contains(word), qPrintable(text));
    QVERIFY(!labelPrinter.serialPort().isOpen());
}

// Tipo_Conexao 2 switches printing off: nothing goes out, nobody is told, the weighing goes on.
void TestLabelPrinter::printingSwitchedOffIsNoFailure()
{
    QVERIFY(configure(2, m_station->dir.filePath("no-such-port"), "no-such-printer"));
    LabelPrinter printer(*m_config);
    QVERIFY(!printer.target().refusal);
    QCOMPARE(printer.target().connection, LabelPrinter::Connection::Off);
    const LabelPrinter::Result result = printer.print(accentedLabel("ZQ0000004"));
    QCOMPARE(result.status, LabelPrinter::Result::Off);
    QVERIFY(!result.printed());
    QVERIFY(result.error.isEmpty());
    QVERIFY(result.operatorMessage().isEmpty());
    QVERIFY(m_dialogs->shown().isEmpty());
    QVERIFY(!printer.serialPort().isOpen());
}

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
    BALVORA_REQUIRE_SERVICE(balvora::test::CupsCapture::missing());
    balvora::test::CupsCapture capture;
    QVERIFY(configure(1, {}, balvora::test::CupsCapture::queue()));
    LabelPrinter printer(*m_config);
    const LabelPrinter::Result result = printer.print(text);
    QVERIFY2(result.printed(), qPrintable(result.error));
    QByteArray others;
    QVERIFY2(capture.waitForJob(bytes, &others), others.constData());
    QVERIFY(m_dialogs->shown().isEmpty());
}

// A label whose escape cannot be read is not sent cut short ("^XA..." without "^XZ", which the
// printer would merge with the next label): nothing of it goes out, and the error says why. The
// next label arrives alone.
void TestLabelPrinter::spoolerSendsNothingOfALabelWithABadEscape()
{
    BALVORA_REQUIRE_SERVICE(balvora::test::CupsCapture::missing());
    balvora::test::CupsCapture capture;
    QVERIFY(configure(1, {}, balvora::test::CupsCapture::queue()));
    LabelPrinter printer(*m_config);
    const QByteArray marker = "escape-ruim-" + QByteArray::number(QCoreApplication::applicationPid());
    const LabelPrinter::Result result = printer.print(QString::fromLatin1("^XA^FD" + marker + "^FS\\xZZ^FDperdido^FS^XZ"));
    QCOMPARE(result.status, LabelPrinter::Result::Failed);
    QCOMPARE(result.operatorMessage(), PrintFailed);   // the screen shows the general printing error
    QVERIFY2(result.error.contains("\\xZZ") && result.error.contains("nada foi enviado"), qPrintable(result.error));

    const QByteArray next = "^XA^FDseguinte-" + QByteArray::number(QCoreApplication::applicationPid()) + "^FS^XZ";
    QVERIFY2(printer.print(QString::fromLatin1(next)).printed(), "the next label");
    QByteArray others;
    QVERIFY2(capture.waitForJob(next, &others), others.constData());
    for (const QByteArray &job : capture.newJobs())
        QVERIFY2(!job.contains(marker), job.constData());
}

void TestLabelPrinter::spoolerUnknownPrinter()
{
    BALVORA_REQUIRE_SERVICE(balvora::test::CupsCapture::missing());
    QVERIFY(configure(1, {}, "impressora-inexistente"));
    LabelPrinter printer(*m_config);
    const LabelPrinter::Result result = printer.print(accentedLabel("ZQ0000004"));
    QCOMPARE(result.status, LabelPrinter::Result::Failed);
    QCOMPARE(result.operatorMessage(), PrintFailed);
    QVERIFY2(result.error.contains("\"impressora-inexistente\""), qPrintable(result.error));
    QVERIFY2(result.error.contains("não encontrada"), qPrintable(result.error));
    QVERIFY(m_dialogs->shown().isEmpty());
}

void TestLabelPrinter::spoolerWithoutPrinterName()
{
    QVERIFY(configure(1, {}, ""));
    LabelPrinter printer(*m_config);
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

    QVERIFY(configure(1, {}, "etiquetas"));
    LabelPrinter printer(*m_config);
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

    QVERIFY(configure(1, {}, "etiquetas"));
    LabelPrinter printer(*m_config);
    const LabelPrinter::Result result = printer.print("^XA^XZ");
    QCOMPARE(result.status, LabelPrinter::Result::Failed);
    QVERIFY2(result.error.contains(server), qPrintable(result.error));
}

QTEST_GUILESS_MAIN(TestLabelPrinter)
#include "tst_labelprinter.moc"
