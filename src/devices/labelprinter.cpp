/*
 * Reads section IMPRESSAO again for each label and sends the text either to a serial port kept in
 * m_serial or as a raw document to a spooler printer. target() turns the configuration into a
 * connection, a name and any refusal. print() acts on that result, and every failure is returned
 * in a Result rather than shown to the operator.
 */
#include "devices/labelprinter.h"

#include "devices/rawprint.h"
#include "foundation/settingscheck.h"
#include "foundation/stationconfig.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLabelPrinter, "balvora.printer")

namespace balvora {

namespace {
const QString Section = QStringLiteral("IMPRESSAO");
} // namespace

LabelPrinter::LabelPrinter(StationConfig &config)
    : m_config(config)
{
}

LabelPrinter::Target LabelPrinter::target()
{
    SettingsCheck check(m_config);
    Target t;
    // Tipo_Conexao defaults to 0, so a missing key means the serial path.
    t.connection = Connection(check.integer(Section, QStringLiteral("Tipo_Conexao"), 0));
    // The name is read only when the type was valid and printing is on, so an Off target keeps an
    // empty name.
    if (check.ok() && t.connection != Connection::Off) {
        t.name = t.connection == Connection::Serial
            ? check.text(Section, QStringLiteral("PortName"), QStringLiteral("COM7"))
            : check.text(Section, QStringLiteral("Nome_Impressora"), QString());
    }
    // Any refusal the check gathered is carried here, whether it came from the type or from the
    // name.
    t.refusal = check.refusal();
    return t;
}

LabelPrinter::Result LabelPrinter::print(const QString &labelText)
{
    const Target to = target();
    if (to.refusal)
        return {Result::Failed, to.refusal->message(), to.refusal->operatorMessage()};
    if (to.connection == Connection::Off) {
        qCInfo(lcLabelPrinter).noquote() << "etiqueta não impressa: impressão desligada ([IMPRESSAO] Tipo_Conexao 2 em"
                                         << m_config.filePath() << ")";
        return {Result::Off, QString(), {}};
    }
    // A default Result is Printed, so it stays Printed unless the send below fails.
    Result result;
    if (to.connection == Connection::Serial) {
        if (!m_serial.Conecta_Impressora(to.name))
            return {Result::Failed, m_serial.lastError(), OperatorMessage::error(PortMessage)};
        if (!m_serial.send(labelText.toUtf8()))
            result = {Result::Failed, m_serial.lastError(), {}};
    } else {
        QString error;
        if (!Imprime_Raw(to.name, labelText, &error))
            result = {Result::Failed, error, {}};
    }
    if (result.status == Result::Failed)
        qCWarning(lcLabelPrinter).noquote() << "etiqueta não impressa:" << result.error;
    return result;
}

} // namespace balvora
