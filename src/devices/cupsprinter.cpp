// The spooler path through CUPS: one raw job per label.
#ifndef _WIN32

#include "devices/spoolerprinteroutput.h"

#include <QLoggingCategory>
#include <QScopeGuard>
#include <QUrl>

#include <cups/cups.h>

#include <cerrno>

Q_LOGGING_CATEGORY(lcCupsPrinter, "balvora.printer.cups", QtWarningMsg)

namespace balvora {

namespace {

// Called by libcups when a request has waited RequestTimeoutMs: give up instead of waiting on.
int giveUp(http_t *, void *)
{
    return 0;
}

// What went wrong with the last request on http: the scheduler's own words when it answered,
// otherwise the connection's error.
QString lastCupsError(http_t *http)
{
    const int connectionError = http ? httpError(http) : 0;
    if (connectionError == ETIMEDOUT || connectionError == EAGAIN)
        return QStringLiteral("sem resposta em %1 s").arg(SpoolerPrinterOutput::RequestTimeoutMs / 1000);
    if (connectionError != 0)
        return qt_error_string(connectionError);
    return QString::fromUtf8(cupsLastErrorString());
}

// Create-Job on this connection only. libcups' cupsCreateJob first looks the printer up through
// its shared default connection, whose waits this connection's time limit does not cover.
int createJob(http_t *http, const QByteArray &printer, const QByteArray &resource)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     printer.constData());
    ipp_t *request = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, printer.constData());
    ipp_t *response = cupsDoRequest(http, request, resource.constData());   // frees the request
    int job = 0;
    if (response && cupsLastError() <= IPP_STATUS_OK_CONFLICTING) {
        if (ipp_attribute_t *id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER))
            job = ippGetInteger(id, 0);
    }
    ippDelete(response);
    return job;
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

    // libcups leaves no reliable reason behind a failed connect (errno is overwritten while it
    // cleans up), so the message says what is known.
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, ConnectTimeoutMs,
                                nullptr);
    if (!http) {
        m_error = QStringLiteral("o servidor de impressão (CUPS) em %1 não está no ar (conexão recusada ou sem "
                                 "resposta em %2 s); a impressora \"%3\" não foi alcançada")
                      .arg(server).arg(ConnectTimeoutMs / 1000).arg(m_printer);
        qCWarning(lcCupsPrinter).noquote() << m_error;
        return false;
    }
    const auto closeConnection = qScopeGuard([http] { httpClose(http); });
    httpSetTimeout(http, RequestTimeoutMs / 1000.0, giveUp, nullptr);

    const auto fail = [&](const QString &what) {
        m_error = QStringLiteral("impressora \"%1\" no servidor de impressão %2: %3: %4")
                      .arg(m_printer, server, what, lastCupsError(http));
        qCWarning(lcCupsPrinter).noquote() << m_error;
        return false;
    };

    const QByteArray resource = "/printers/" + QUrl::toPercentEncoding(m_printer);
    const int job = createJob(http, name, resource);
    if (job == 0) {
        if (httpError(http) == 0 && cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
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
