// balvora-admin print FILE: sends the text of FILE as a label through the printer path of the
// stored configuration, exactly as a weighing screen prints its label.
#include "admin/admincommand.h"
#include "admin/stderrdialogs.h"
#include "devices/labelprinter.h"
#include "devices/zpllabel.h"
#include "foundation/auditlog.h"
#include "foundation/stationconfig.h"

#include <QFile>
#include <QLoggingCategory>
#include <QStringDecoder>

namespace {

bool hasNonAscii(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 0x7f; });
}

int printLabel(balvora::admin::Context &c)
{
    using namespace balvora;
    if (c.arguments.size() != 1) {
        c.err << "print: uso: print FILE (o texto ZPL da etiqueta, em UTF-8)\n";
        return 2;
    }
    const QString fileName = c.arguments.first();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        c.err << "print: não foi possível ler \"" << fileName << "\": " << file.errorString() << '\n';
        return 1;
    }
    const QByteArray bytes = file.readAll();
    // A byte that is not UTF-8 would reach the printer as a different character; refuse instead.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        c.err << "print: \"" << fileName << "\" não é texto UTF-8 válido; converta-o para UTF-8 antes de imprimir\n";
        return 1;
    }
    if (hasNonAscii(text) && !text.contains(ZplLabel::Utf8Encoding))
        c.err << "print: aviso: \"" << fileName << "\" tem caracteres acentuados mas não declara "
              << ZplLabel::Utf8Encoding << "; a impressora pode lê-los na página de código que tiver gravada\n";

    // The reason is printed once below, with the port or printer; the log lines would repeat it.
    QLoggingCategory::setFilterRules(QStringLiteral("balvora.printer*.warning=false"));
    admin::StderrDialogs dialogs(c.err);
    AuditLog log(c.stationFolder, dialogs);
    StationConfig config(c.stationFolder, dialogs, log);
    LabelPrinter printer(config);
    const LabelPrinter::Target to = printer.target();
    if (to.refusal) {
        showRefusal(dialogs, *to.refusal);
        return 1;
    }
    if (to.connection == LabelPrinter::Connection::Off) {
        c.err << "print: impressão desligada ([IMPRESSAO] Tipo_Conexao 2 em " << config.filePath() << "): nada enviado\n";
        return 1;
    }
    const QString target = to.connection == LabelPrinter::Connection::Serial
        ? QStringLiteral("porta serial \"%1\"").arg(to.name)
        : QStringLiteral("impressora \"%1\" do spooler").arg(to.name);

    const LabelPrinter::Result result = printer.print(text);
    if (result.printed()) {
        c.err << "print: etiqueta enviada pela " << target << '\n';
        return 0;
    }
    // The printer's own words (the port that did not open) come first; the screens' general
    // message would add nothing to the reason printed below.
    dialogs.tell(result.reason);
    c.err << "print: etiqueta não impressa pela " << target << ": " << result.error << '\n';
    return 1;
}

const balvora::admin::Registration reg{{QStringLiteral("print"),
                                        QStringLiteral("FILE  sends the ZPL text of FILE to the configured label printer"),
                                        printLabel}};

} // namespace
