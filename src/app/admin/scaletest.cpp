// balvora-admin scale-test: the settings screen's "Checar Balança" on a terminal, with the stored
// configuration. Prints every decoded weight, one per line.
#include "admin/admincommand.h"
#include "admin/stderrdialogs.h"
#include "devices/indicatorlibrary.h"
#include "devices/scalereader.h"
#include "devices/scalesettings.h"
#include "foundation/auditlog.h"
#include "foundation/stationconfig.h"

namespace {

// Maps Modelo_Balanca 0 to 3 to a name for the messages; any other value, such as -1 or 4, reads
// "desconhecido".
QString modelName(int model)
{
    static const QStringList names{QStringLiteral("P03"), QStringLiteral("P03_Z"), QStringLiteral("Lider"),
                                   QStringLiteral("Weightech")};
    return model >= 0 && model < names.size() ? names.at(model) : QStringLiteral("desconhecido");
}

int scaleTest(balvora::admin::Context &c)
{
    using namespace balvora;
    // Stays -1 when --cycles is not given, so the stored Num_Leitura is kept.
    int cycles = -1;
    for (int i = 0; i < c.arguments.size(); ++i) {
        const QString &arg = c.arguments.at(i);
        bool ok = false;
        if (arg == QLatin1String("--cycles") && i + 1 < c.arguments.size()) {
            cycles = c.arguments.at(++i).toInt(&ok);
        } else if (arg.startsWith(QLatin1String("--cycles="))) {
            cycles = arg.mid(9).toInt(&ok);
        }
        // ok is reset for every argument, so anything but the two --cycles forms is refused, as is
        // "--cycles" with no value after it; "--cycles=5" gives mid(9) = "5", while "--cycles=0"
        // or "--cycles=abc" exit 2.
        if (!ok || cycles < 1) {
            c.err << "scale-test: argumento inválido \"" << arg
                  << "\"; uso: scale-test [--cycles N] com N a partir de 1\n";
            return 2;
        }
    }

    admin::StderrDialogs dialogs(c.err);
    AuditLog log(c.stationFolder, dialogs);
    StationConfig config(c.stationFolder, dialogs, log);
    ScaleSettings settings = ScaleSettings::fromConfig(config, ScaleSettings::settingsScreenFallbacks());
    // A refusal ends the command before the library is loaded or the port is read.
    if (settings.refusal) {
        // Nothing is read with a value the station would refuse at a weighing.
        c.err << "scale-test: " << settings.refusal->message().replace(QStringLiteral("\r\n"), QStringLiteral(" ")) << '\n';
        return 1;
    }
    settings.tipoPesagem = 0;   // the settings test reads the indicator whatever the weighing mode
    // Only a count given on the command line replaces the stored one.
    if (cycles > 0)
        settings.cycles = cycles;

    // An empty factor is shown as "nenhum", with the raw Precisao value.
    const QString factor = precisaoFactorText(settings.precisao);
    c.err << "scale-test: modelo " << settings.model << " (" << modelName(settings.model) << "), porta "
          << settings.portName << ", " << settings.cycles << " leituras, fator "
          << (factor.isEmpty() ? QStringLiteral("nenhum (Precisao %1)").arg(settings.precisao) : factor) << '\n';
    c.err.flush();

    IndicatorLibrary library(IndicatorLibrary::defaultFileName());
    ScaleReader reader(library, ScaleReaderOptions::settingsTest());
    // Each weight goes to standard output and is flushed at once, so it appears while the reading
    // is still going on; the header and reasons go to the error stream.
    QObject::connect(&reader, &ScaleReader::weightDecoded, [&c](double weight) {
        c.out << weightText(weight) << '\n';
        c.out.flush();
    });
    const ScaleReading reading = reader.press(settings);
    dialogs.tell(reading.messages);
    // One decoded line is enough for success, whatever failure text the reading also carries.
    if (reading.decodedLines > 0)
        return 0;

    // The reader's own failure text wins; otherwise the first matching cause is given. A missing
    // factor only counts for models 0 and 1, so model 2 with no factor falls through to the byte
    // count.
    QString why = reading.failure;
    if (why.isEmpty() && settings.cycles < 1)
        why = QStringLiteral("Num_Leitura é %1: nenhuma leitura feita").arg(settings.cycles);
    else if (why.isEmpty() && (settings.model < 0 || settings.model > 3))
        why = QStringLiteral("Modelo_Balanca %1 não é um modelo conhecido").arg(settings.model);
    else if (why.isEmpty() && factor.isEmpty() && settings.model <= 1)
        why = QStringLiteral("Precisao %1 não tem fator").arg(settings.precisao);
    else if (why.isEmpty() && reading.bytesReceived == 0)
        why = QStringLiteral("o indicador não enviou dados em %1 leituras").arg(settings.cycles);
    else if (why.isEmpty())
        why = QStringLiteral("%1 bytes recebidos, nenhuma linha reconhecida como peso do modelo %2")
                  .arg(reading.bytesReceived)
                  .arg(modelName(settings.model));
    c.err << "scale-test: nenhum peso lido da porta " << settings.portName << ": " << why << '\n';
    return 1;
}

const balvora::admin::Registration reg{{QStringLiteral("scale-test"),
                                        QStringLiteral("[--cycles N]  reads the scale as \"Checar Balança\" does and prints each weight"),
                                        scaleTest}};

} // namespace
