// End to end as a technician and the demo station use it: balvora-admin print sends a label file
// through the configured printer path; balvora-printer-capture, on the far end of a socat
// pseudo-terminal pair, turns what arrives into label files.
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
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<cannot read " + path.toUtf8() + ">");
}

void stop(std::unique_ptr<QProcess> &process)
{
    if (!process)
        return;
    process->kill();
    process->waitForFinished(5000);
    process.reset();
}

} // namespace

class TestPrintCapture : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void labelsLandAsFiles();
    void unopenablePortFailsWithItsName();
    void spoolerThroughAdmin();

private:
    QString writeLabel(const QString &name, const QString &text);
    int runAdminPrint(const QString &file, QByteArray *stderrText);
    bool startCapture();

    std::unique_ptr<QTemporaryDir> m_dir;
    balvora::test::ScriptedDialogs m_dialogs;
    std::unique_ptr<balvora::AuditLog> m_log;
    std::unique_ptr<balvora::StationConfig> m_config;
    QString m_station;
    std::unique_ptr<QProcess> m_socat;
    std::unique_ptr<QProcess> m_capture;
};

void TestPrintCapture::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // balvora-admin reads the configuration beside itself: give it a station folder of its own.
    m_station = m_dir->filePath("station");
    QVERIFY(QDir().mkpath(m_station));
    const QString admin = m_station + "/balvora-admin";
    QVERIFY(QFile::copy(BALVORA_ADMIN, admin));
    QVERIFY(QFile::setPermissions(admin, QFile::permissions(BALVORA_ADMIN)));
    m_log = std::make_unique<balvora::AuditLog>(m_station, m_dialogs);
    m_config = std::make_unique<balvora::StationConfig>(m_station, m_dialogs, *m_log);
}

void TestPrintCapture::cleanup()
{
    stop(m_capture);
    stop(m_socat);
    m_config.reset();
    m_log.reset();
    m_dir.reset();
}

QString TestPrintCapture::writeLabel(const QString &name, const QString &text)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) != text.toUtf8().size())
        qWarning() << "cannot write" << path;
    return path;
}

int TestPrintCapture::runAdminPrint(const QString &file, QByteArray *stderrText)
{
    QProcess admin;
    admin.start(m_station + "/balvora-admin", {"print", file});
    if (!admin.waitForFinished(60000)) {
        admin.kill();
        admin.waitForFinished();
        *stderrText = "<balvora-admin print did not finish>";
        return -1;
    }
    *stderrText = admin.readAllStandardError();
    return admin.exitStatus() == QProcess::NormalExit ? admin.exitCode() : -1;
}

bool TestPrintCapture::startCapture()
{
    const QString station = m_dir->filePath("printer");
    const QString sim = m_dir->filePath("printer-sim");
    m_socat = std::make_unique<QProcess>();
    m_socat->start("socat", {"pty,raw,echo=0,link=" + station, "pty,raw,echo=0,link=" + sim});
    if (!m_socat->waitForStarted(5000)
        || !balvora::test::pollUntil([&] { return QFileInfo::exists(station) && QFileInfo::exists(sim); }, 5000))
        return false;
    m_capture = std::make_unique<QProcess>();
    m_capture->setReadChannel(QProcess::StandardError);
    m_capture->start(BALVORA_PRINTER_CAPTURE, {"--port", sim, "--out", m_dir->filePath("labels")});
    // Ready once it says where it reads.
    QByteArray said;
    QDeadlineTimer deadline(10000);
    while (!said.contains("reading") && !deadline.hasExpired()) {
        if (m_capture->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            said += m_capture->readAllStandardError();
        else if (m_capture->state() != QProcess::Running)
            break;
    }
    return said.contains("reading");
}

void TestPrintCapture::labelsLandAsFiles()
{
    QVERIFY(startCapture());
    QVERIFY(m_config->writeInteger("IMPRESSAO", "Tipo_Conexao", 0));
    QVERIFY(m_config->writeString("IMPRESSAO", "PortName", m_dir->filePath("printer")));

    balvora::ZplLabel builder;
    builder.Inicia_Etiqueta();
    builder.Texto_ZPL(30, 40, "Transferência: BOBINA LAMINAÇÃO ÔNIBUS", 30, 30, "0", "N", false);
    builder.Barras_ZPL(30, 200, 100, "N", false, "N", "ZQ0000010", "C", 3, 2);
    const QString first = balvora::ZplLabel::labelText(builder.Finaliza_Etiqueta(1));
    const QString second = QStringLiteral("^XA\r\n^CI28\r\n^FO1,1^FDsegunda é ç^FS\r\n^XZ");

    QByteArray said;
    QCOMPARE(runAdminPrint(writeLabel("first.zpl", first), &said), 0);
    QCOMPARE(runAdminPrint(writeLabel("second.zpl", second), &said), 0);
    QVERIFY2(said.contains(m_dir->filePath("printer").toUtf8()), said.constData());

    const QString labels = m_dir->filePath("labels");
    QVERIFY(balvora::test::pollUntil([&] { return QFileInfo::exists(labels + "/label-0002.zpl"); }, 10000));
    QCOMPARE(readFile(labels + "/label-0001.zpl"), first.toUtf8());
    QCOMPARE(readFile(labels + "/label-0002.zpl"), second.toUtf8());
}

void TestPrintCapture::unopenablePortFailsWithItsName()
{
    const QString port = m_dir->filePath("no-printer-here");
    QVERIFY(m_config->writeInteger("IMPRESSAO", "Tipo_Conexao", 0));
    QVERIFY(m_config->writeString("IMPRESSAO", "PortName", port));
    QByteArray said;
    QCOMPARE(runAdminPrint(writeLabel("label.zpl", "^XA^XZ"), &said), 1);
    const QString text = QString::fromUtf8(said);
    QVERIFY2(text.contains("Porta não identificada. Verifique as configurações da impressora!"), said.constData());
    QVERIFY2(text.contains(port), said.constData());
}

void TestPrintCapture::spoolerThroughAdmin()
{
    if (!balvora::test::CupsCapture::available()) {
        if (qEnvironmentVariable("BALVORA_REQUIRE_SERVICES") == QLatin1String("1"))
            QFAIL("the private CUPS scheduler of tools/test-services is not running");
        QSKIP("no private CUPS scheduler (run under tools/run-tests or tools/test-services)");
    }
    balvora::test::CupsCapture capture;
    QVERIFY(m_config->writeInteger("IMPRESSAO", "Tipo_Conexao", 1));
    QVERIFY(m_config->writeString("IMPRESSAO", "Nome_Impressora", balvora::test::CupsCapture::queue()));

    const QString text = QStringLiteral("^XA\r\n^CI28\r\n^FO1,1^FDPerda de aparas: 12,5 kg – ção^FS\r\n^XZ");
    QByteArray said;
    QCOMPARE(runAdminPrint(writeLabel("loss.zpl", text), &said), 0);
    QByteArray others;
    QVERIFY2(capture.waitForJob(text.toUtf8(), &others), others.constData());
}

QTEST_GUILESS_MAIN(TestPrintCapture)
#include "tst_printcapture.moc"
