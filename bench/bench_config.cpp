// The configuration reads of one weighing: what "Pesar" and "Confirmar Pesagem" read from
// BalvoraConfig.ini (the scale keys, then the recording's keys with the tare and the printer, each
// checked against its rule), on the file the station ships and on the same file grown to 1 MB.
//   bench_config [--repeat K]
// Reference, measured in the same run: reading the shipped file's bytes once (open, read, close),
// the least any read that looks at the file anew can cost. The figures that matter: the reads of
// one weighing under 1 ms, and the same at 1 MB as with the shipped file (the file is parsed only
// when it changed). The files are given a modification time of an hour ago, as a station's file
// is when an operator weighs; the row "just saved" shows the two seconds after a save, when the
// reader also compares the file's bytes.
#include "devices/labelprinter.h"
#include "devices/scalesettings.h"
#include "foundation/auditlog.h"
#include "foundation/profilefile.h"
#include "foundation/silentdialogs.h"
#include "foundation/stationconfig.h"
#include "production/recordingsettings.h"

#include "benchoptions.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

using namespace balvora;

namespace {

void backdate(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || !f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime))
        qFatal("cannot set the time of %s", qPrintable(path));
}

// The reads of one weighing, as the station does them.
void oneWeighing(StationConfig &config, LabelPrinter &printer)
{
    const ScaleSettings scale = ScaleSettings::fromConfig(config, ScaleSettings::weighingScreenFallbacks());
    const RecordingSettings recording = RecordingSettings::read(config, printer, QStringLiteral("ZQ"));
    if (scale.refusal || recording.refusal)
        qFatal("the benchmark's configuration was refused");
}

double perWeighingUs(StationConfig &config, LabelPrinter &printer, int repeat)
{
    oneWeighing(config, printer);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < repeat; ++i)
        oneWeighing(config, printer);
    return double(t.nsecsElapsed()) / 1000.0 / repeat;
}

double fileReadUs(const QString &path, int repeat)
{
    QElapsedTimer t;
    t.start();
    qint64 bytes = 0;
    for (int i = 0; i < repeat; ++i) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        bytes += f.readAll().size();
    }
    if (bytes == 0)
        qFatal("empty file");
    return double(t.nsecsElapsed()) / 1000.0 / repeat;
}

struct Station
{
    QTemporaryDir dir;
    SilentDialogs dialogs;
    AuditLog log{dir.path(), dialogs};
    StationConfig config{dir.path(), dialogs, log};
    LabelPrinter printer{config};
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const BenchOptions options = BenchOptions::parse(app.arguments(), 0, 2000);
    const int repeat = options.repeat;

    Station shipped;
    shipped.config.CreateIniFile();
    backdate(shipped.config.filePath());

    Station large;
    large.config.CreateIniFile();
    {
        // Notes a technician might keep in the file, after the station's own keys.
        QFile f(large.config.filePath());
        if (!f.open(QIODevice::Append))
            qFatal("cannot grow the file");
        QByteArray notes("\r\n[NOTAS]\r\n");
        for (int i = 0; notes.size() < 1024 * 1024; ++i)
            notes += QStringLiteral("nota%1=troca da célula de carga, calibração conferida em 12/03 pelo técnico\r\n")
                         .arg(i, 6, 10, QLatin1Char('0'))
                         .toUtf8();
        f.write(notes);
    }
    backdate(large.config.filePath());

    const double reference = fileReadUs(shipped.config.filePath(), repeat);
    const double shippedUs = perWeighingUs(shipped.config, shipped.printer, repeat);
    const double largeUs = perWeighingUs(large.config, large.printer, repeat);

    // A save, then weighings within the two seconds that follow it.
    shipped.config.writeString(QStringLiteral("MAQUINA"), QStringLiteral("CENTRO_CUSTO2"), QStringLiteral("3102"));
    QElapsedTimer saved;
    saved.start();
    const double justSavedUs = perWeighingUs(shipped.config, shipped.printer, qMin(repeat, 200));
    if (saved.elapsed() > 1500)
        out << "  (the \"just saved\" row ran longer than the two seconds it is about)\n";

    // The one parse after a change of the large file.
    large.config.writeString(QStringLiteral("MAQUINA"), QStringLiteral("CENTRO_CUSTO2"), QStringLiteral("3102"));
    backdate(large.config.filePath());
    QElapsedTimer t;
    t.start();
    oneWeighing(large.config, large.printer);
    const double largeChangedUs = double(t.nsecsElapsed()) / 1000.0;

    const qint64 shippedBytes = QFile(shipped.config.filePath()).size();
    const qint64 largeBytes = QFile(large.config.filePath()).size();
    out << "configuration reads of one weighing (scale keys + recording keys, each checked), " << repeat << " weighings\n";
    out << QStringLiteral("reference: reading the shipped file's %1 bytes once: %2 µs\n").arg(shippedBytes).arg(reference, 0, 'f', 1);
    out << QStringLiteral("%1 %2 %3 %4\n")
               .arg(QStringLiteral("file"), -34)
               .arg(QStringLiteral("µs per weighing"), 16)
               .arg(QStringLiteral("/reference"), 11)
               .arg(QStringLiteral("/1 ms"), 8);
    const auto row = [&](const QString &name, double us) {
        out << QStringLiteral("%1 %2 %3 %4\n")
                   .arg(name, -34)
                   .arg(us, 16, 'f', 1)
                   .arg(us / reference, 11, 'f', 2)
                   .arg(us / 1000.0, 8, 'f', 3);
    };
    row(QStringLiteral("shipped (%1 bytes)").arg(shippedBytes), shippedUs);
    row(QStringLiteral("1 MB (%1 bytes)").arg(largeBytes), largeUs);
    row(QStringLiteral("shipped, just saved"), justSavedUs);
    row(QStringLiteral("1 MB, first weighing after a change"), largeChangedUs);
    out << QStringLiteral("1 MB / shipped, per weighing: %1\n").arg(largeUs / shippedUs, 0, 'f', 2);
    return 0;
}
