#include "devices/labelprinter.h"

#include "devices/rawprint.h"
#include "shell/dialogs.h"
#include "shell/stationconfig.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLabelPrinter, "balvora.printer")

namespace balvora {

namespace {
const QString Section = QStringLiteral("IMPRESSAO");
} // namespace

LabelPrinter::LabelPrinter(StationConfig &config, Dialogs &dialogs)
    : m_config(config)
    , m_dialogs(dialogs)
{
}

bool LabelPrinter::Conecta_Impressora()
{
    const QString port = m_config.readString(Section, QStringLiteral("PortName"), QStringLiteral("COM7"));
    if (m_serial.Conecta_Impressora(port))
        return true;
    m_dialogs.notice(PortMessage);
    return false;
}

LabelPrinter::Result LabelPrinter::print(const QString &labelText)
{
    const int connection = m_config.readInteger(Section, QStringLiteral("Tipo_Conexao"), 0);
    Result result;
    switch (connection) {
    case int(Connection::Serial):
        if (!Conecta_Impressora())
            return {Result::Failed, m_serial.lastError(), true};
        if (!m_serial.send(labelText.toUtf8()))
            result = {Result::Failed, m_serial.lastError(), false};
        break;
    case int(Connection::Spooler): {
        const QString printer = m_config.readString(Section, QStringLiteral("Nome_Impressora"), QString());
        QString error;
        if (!Imprime_Raw(printer, labelText, &error))
            result = {Result::Failed, error, false};
        break;
    }
    default:
        result = {Result::NotPrinted,
                  QStringLiteral("nada impresso: IMPRESSAO/Tipo_Conexao é %1 (0 serial, 1 spooler)").arg(connection),
                  false};
        break;
    }
    if (result.status == Result::Failed)
        qCWarning(lcLabelPrinter).noquote() << "etiqueta não impressa:" << result.error;
    return result;
}

} // namespace balvora
