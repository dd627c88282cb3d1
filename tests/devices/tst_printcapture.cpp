// End to end as a technician and the demo station use it: balvora-admin print sends a label file
// through the configured printer path; balvora-printer-capture, on the far end of a socat
// pseudo-terminal pair, turns what arrives into label files.
#include "devices/zpllabel.h"
#include "cupscapture.h"

#include "support/ptypair.h"
#include "support/teststation.h"
#include "support/testservices.h"
#include "support/waitfor.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <memory>

namespace {

// On failure it returns a marker naming the path, so a failed QCOMPARE shows which file could not
// be read instead of an empty array.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<cannot read " + path.toUtf8() + ">");
}

// A null pointer is a no-op, so cleanup works even when startCapture never ran. The wait is
// bounded at 5 s.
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

    // balvora-admin reads the configuration beside itself: the station folder holds both.
    std::unique_ptr<balvora::test::TestStation> m_station;
    // Points into m_station and is cleared before m_station is reset.
    balvora::StationConfig *m_config = nullptr;
    std::unique_ptr<balvora::test::PtyPair> m_printer;
    std::unique_ptr<QProcess> m_capture;
};

void TestPrintCapture::init()
{
    m_station = std::make_unique<balvora::test::TestStation>();
    QVERIFY(m_station->dir.isValid());
    // The copy keeps the original's permissions so it stays executable inside the station folder.
    const QString admin = m_station->dir.filePath("balvora-admin");
    QVERIFY(QFile::copy(BALVORA_ADMIN, admin));
    QVERIFY(QFile::setPermissions(admin, QFile::permissions(BALVORA_ADMIN)));
    m_config = &m_station->config;
}

void TestPrintCapture::cleanup()
{
    // The capture process is killed before its pseudo-terminal pair is torn down.
    stop(m_capture);
    m_printer.reset();
    m_config = nullptr;
    m_station.reset();
}

QString TestPrintCapture::writeLabel(const QString &name, const QString &text)
{
    const QString path = m_station->dir.filePath(name);
    QFile file(path);
    // A failed write only warns and still returns the path, so the later print run shows the
    // failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) != text.toUtf8().size())
        qWarning() << "cannot write" << path;
    return path;
}

int TestPrintCapture::runAdminPrint(const QString &file, QByteArray *stderrText)
{
    QProcess admin;
    admin.start(m_station->dir.filePath("balvora-admin"), {"print", file});
    // After 60 s the process is killed and -1 is returned with a marker text in place of its
    // stderr.
    if (!admin.waitForFinished(60000)) {
        admin.kill();
        admin.waitForFinished();
        *stderrText = "<balvora-admin print did not finish>";
        return -1;
    }
    *stderrText = admin.readAllStandardError();
    // A crash counts as -1 rather than as whatever exit code was left.
    return admin.exitStatus() == QProcess::NormalExit ? admin.exitCode() : -1;
}

bool TestPrintCapture::startCapture()
{
    m_printer = std::make_unique<balvora::test::PtyPair>(QStringLiteral("printer"));
    if (!m_printer->start()) {
        qWarning() << m_printer->error();
        return false;
    }
    m_capture = std::make_unique<QProcess>();
    // The capture announces readiness on stderr, so stderr is the channel that is read.
    m_capture->setReadChannel(QProcess::StandardError);
    m_capture->start(BALVORA_PRINTER_CAPTURE, {"--port", m_printer->farEnd(), "--out", m_station->dir.filePath("labels")});
    if (!m_capture->waitForStarted(5000))
        return false;
    // Ready once it says where it reads.
    QByteArray said;
    return balvora::test::waitFor(
        [&] {
            said += m_capture->readAllStandardError();
            // Waiting also ends if the process exits. The check on said after the wait tells an
            // early exit apart from readiness.
            return said.contains("reading") || m_capture->state() != QProcess::Running;
        },
        10000)
        && said.contains("reading");
}

void TestPrintCapture::labelsLandAsFiles()
{
    QVERIFY(startCapture());
    QVERIFY(m_config->writeInteger("IMPRESSAO", "Tipo_Conexao", 0));
    QVERIFY(m_config->writeString("IMPRESSAO", "PortName", m_printer->stationEnd()));

    balvora::ZplLabel builder;
    builder.Inicia_Etiqueta();
    builder.Texto_ZPL(30, 40, "Transferência: BOBINA LAMINAÇÃO ÔNIBUS", 30, 30, "0", "N", false);
    builder.Barras_ZPL(30, 200, 100, "N", false, "N", "ZQ0000010", "C", 3, 2);
    const QString first = balvora::ZplLabel::labelText(builder.Finaliza_Etiqueta(1));
    const QString second = QStringLiteral("^XA\r\n^CI28\r\n^FO1,1^FDsegunda é ç^FS\r\n^XZ");

    QByteArray said;
    // said is overwritten, so only the second run's stderr is checked for the port name.
    QCOMPARE(runAdminPrint(writeLabel("first.zpl", first), &said), 0);
    QCOMPARE(runAdminPrint(writeLabel("second.zpl", second), &said), 0);
    QVERIFY2(said.contains(m_printer->stationEnd().toUtf8()), said.constData());

    const QString labels = m_station->dir.filePath("labels");
    // Only label-0002 is awaited; the comparisons expect the first label in label-0001 and the
    // second in label-0002.
    QVERIFY(balvora::test::waitFor([&] { return QFileInfo::exists(labels + "/label-0002.zpl"); }, 10000));
    QCOMPARE(readFile(labels + "/label-0001.zpl"), first.toUtf8());
    QCOMPARE(readFile(labels + "/label-0002.zpl"), second.toUtf8());
}

void TestPrintCapture::unopenablePortFailsWithItsName()
{
    const QString port = m_station->dir.filePath("no-printer-here");
    QVERIFY(m_config->writeInteger("IMPRESSAO", "Tipo_Conexao", 0));
    QVERIFY(m_config->writeString("IMPRESSAO", "PortName", port));
    QByteArray said;
    // An unopenable port makes balvora-admin exit with 1 and print the operator text together with
    // the port path on stderr.
    QCOMPARE(runAdminPrint(writeLabel("label.zpl", "^XA^XZ"), &said), 1);
    const QString text = QString::fromUtf8(said);
    QVERIFY2(text.contains("Porta não identificada. Verifique as configurações da impressora!"), said.constData());
    QVERIFY2(text.contains(port), said.constData());
}

void TestPrintCapture::spoolerThroughAdmin()
{
    BALVORA_REQUIRE_SERVICE(balvora::test::CupsCapture::missing());
    balvora::test::CupsCapture capture;
    QVERIFY(m_config->writeInteger("IMPRESSAO", "Tipo_Conexao", 1));
    QVERIFY(m_config->writeString("IMPRESSAO", "Nome_Impressora", balvora::test::CupsCapture::queue()));

    const QString text = QStringLiteral("^XA\r\n^CI28\r\n^FO1,1^FDPerda de aparas: 12,5 kg – ção^FS\r\n^XZ");
    QByteArray said;
    QCOMPARE(runAdminPrint(writeLabel("loss.zpl", text), &said), 0);
    QByteArray others;
    // The job must match the UTF-8 bytes exactly. others collects any other jobs for the failure
    // message.
    QVERIFY2(capture.waitForJob(text.toUtf8(), &others), others.constData());
}

QTEST_GUILESS_MAIN(TestPrintCapture)
#include "tst_printcapture.moc"
