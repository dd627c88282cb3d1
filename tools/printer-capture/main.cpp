// balvora-printer-capture --port DEVICE --out FOLDER
//
// Stands in for a ZPL label printer on a serial port: reads DEVICE (typically one end of a socat
// pseudo-terminal pair whose other end is the station's IMPRESSAO/PortName) and writes every
// label it receives, from ^XA to ^XZ, to FOLDER/label-NNNN.zpl, numbering on from the files
// already there. Each file appears whole (written under another name, then renamed) and its path
// is printed on standard output. Runs until stopped.
#include "devices/serialprinteroutput.h"
#include "devices/zpllabelsplitter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSerialPort>
#include <QTextStream>

namespace {

int highestLabelNumber(const QDir &folder)
{
    static const QRegularExpression pattern(QStringLiteral("^label-(\\d+)\\.zpl$"));
    int highest = 0;
    for (const QString &name : folder.entryList({QStringLiteral("label-*.zpl")}, QDir::Files)) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (match.hasMatch())
            highest = qMax(highest, match.captured(1).toInt());
    }
    return highest;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes each ZPL label received on a serial port to a file."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("serial device to read"),
                                        QStringLiteral("DEVICE"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("folder for the label files"),
                                       QStringLiteral("FOLDER"));
    parser.addOption(portOption);
    parser.addOption(outOption);
    parser.process(app);
    if (!parser.isSet(portOption) || !parser.isSet(outOption)) {
        err << "balvora-printer-capture: --port DEVICE and --out FOLDER are required\n";
        return 2;
    }

    const QString portName = parser.value(portOption);
    QDir folder(parser.value(outOption));
    if (!folder.mkpath(QStringLiteral("."))) {
        err << "balvora-printer-capture: cannot create the folder \"" << folder.path() << "\"\n";
        return 1;
    }

    QSerialPort port;
    port.setPortName(portName);
    port.setBaudRate(balvora::SerialPrinterOutput::BaudRate);
    port.setFlowControl(QSerialPort::NoFlowControl);
    if (!port.open(QIODevice::ReadOnly)) {
        err << "balvora-printer-capture: cannot open \"" << portName << "\": " << port.errorString() << '\n';
        return 1;
    }

    int number = highestLabelNumber(folder);
    balvora::ZplLabelSplitter splitter;
    QObject::connect(&port, &QSerialPort::readyRead, [&] {
        for (const QByteArray &label : splitter.feed(port.readAll())) {
            const QString path = folder.absoluteFilePath(QStringLiteral("label-%1.zpl").arg(++number, 4, 10, QLatin1Char('0')));
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(label) != label.size() || !file.commit()) {
                err << "balvora-printer-capture: cannot write \"" << path << "\": " << file.errorString() << '\n';
                err.flush();
                QCoreApplication::exit(1);
                return;
            }
            out << path << '\n';
            out.flush();
        }
    });
    QObject::connect(&port, &QSerialPort::errorOccurred, [&](QSerialPort::SerialPortError error) {
        if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError)
            return;
        err << "balvora-printer-capture: \"" << portName << "\" failed: " << port.errorString() << '\n';
        err.flush();
        QCoreApplication::exit(1);
    });

    err << "balvora-printer-capture: reading " << portName << ", labels go to " << folder.absolutePath() << '\n';
    err.flush();
    return app.exec();
}
