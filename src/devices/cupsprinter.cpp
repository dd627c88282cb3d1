// The spooler path through CUPS: one raw job per label.
#ifndef _WIN32

#include "devices/spoolerprinteroutput.h"

#include <QLoggingCategory>
#include <QScopeGuard>

#include <cups/cups.h>

Q_LOGGING_CATEGORY(lcCupsPrinter, "balvora.printer.cups")

namespace balvora {

namespace {

// Called by libcups when a request has waited RequestTimeoutMs: give up instead of waiting on.
int giveUp(http_t *, void *)
{
    return 0;
}

QString lastCupsError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

QString serverName()
{
    const QString server = QString::fromUtf8(cupsServer());
    if (server.startsWith(u'/'))
        return server;
    return server + u':' + QString::number(ippPort());
}

} // namespace

bool SpoolerPrinterOutput::send(const QByteArray &bytes)
{
    if (m_printer.trimmed().isEmpty()) {
        m_error = QStringLiteral("nenhuma impressora configurada para o spooler (IMPRESSAO/Nome_Impressora está vazio)");
        return false;
    }
    // Forget a server chosen earlier so CUPS_SERVER (or client.conf, or the local scheduler) is
    // looked up anew for each label, as every other setting is.
    cupsSetServer(nullptr);
    const QString server = serverName();
    const QByteArray name = m_printer.toUtf8();

    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, ConnectTimeoutMs,
                                nullptr);
    if (!http) {
        m_error = QStringLiteral("o servidor de impressão (CUPS) em %1 não responde; a impressora \"%2\" não foi alcançada: %3")
                      .arg(server, m_printer, lastCupsError());
        qCWarning(lcCupsPrinter).noquote() << m_error;
        return false;
    }
    const auto closeConnection = qScopeGuard([http] { httpClose(http); });
    httpSetTimeout(http, RequestTimeoutMs / 1000.0, giveUp, nullptr);

    const auto fail = [&](const QString &what) {
        m_error = QStringLiteral("impressora \"%1\" no servidor de impressão %2: %3: %4")
                      .arg(m_printer, server, what, lastCupsError());
        qCWarning(lcCupsPrinter).noquote() << m_error;
        return false;
    };

    const int job = cupsCreateJob(http, name.constData(), name.constData(), 0, nullptr);
    if (job == 0) {
        if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
            return fail(QStringLiteral("impressora não encontrada"));
        return fail(QStringLiteral("o trabalho não foi aceito"));
    }
    if (cupsStartDocument(http, name.constData(), job, name.constData(), CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
        const bool result = fail(QStringLiteral("o documento não pôde ser iniciado"));
        cupsCancelJob2(http, name.constData(), job, 0);
        return result;
    }
    if (!bytes.isEmpty() && cupsWriteRequestData(http, bytes.constData(), size_t(bytes.size())) != HTTP_STATUS_CONTINUE) {
        const bool result = fail(QStringLiteral("falha ao enviar os dados da etiqueta"));
        cupsFinishDocument(http, name.constData());
        cupsCancelJob2(http, name.constData(), job, 0);
        return result;
    }
    if (cupsFinishDocument(http, name.constData()) > IPP_STATUS_OK_CONFLICTING)
        return fail(QStringLiteral("o documento não foi concluído"));

    qCDebug(lcCupsPrinter) << "job" << job << "on" << m_printer << bytes.size() << "bytes";
    m_error.clear();
    return true;
}

} // namespace balvora

#endif // !_WIN32
