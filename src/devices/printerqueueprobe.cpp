/*
 * Asks the print scheduler about one queue and turns the answer into a PrinterQueueState whose
 * problem text says why labels would not print. On Windows nothing is asked and the state only
 * reports that the queue was not checked. Elsewhere the probe connects to the CUPS server the
 * client library picks and sends one Get-Printer-Attributes request for five attributes. It then
 * fills the fields in order: schedulerAnswered once any response arrives, exists once its status
 * is no error, then state, accepting, waiting jobs and reason. Each early return leaves the later
 * fields at their defaults, so printable() stays false.
 */
#include "devices/printerqueueprobe.h"

#include "devices/spoolerprinteroutput.h"

#ifndef _WIN32
#include <QScopeGuard>
#include <QUrl>

#include <cups/cups.h>
#endif

namespace balvora {

#ifdef _WIN32

// schedulerAnswered and exists stay false here, so printable() is false whatever the queue's real
// state.
PrinterQueueState PrinterQueueState::probe(const QString &printerName)
{
    PrinterQueueState s;
    s.problem = QStringLiteral("estado da fila \"%1\" não verificado nesta plataforma").arg(printerName);
    return s;
}

#else

namespace {

// Timeout callback for httpSetTimeout: returning 0 makes CUPS give up instead of waiting again, so
// a silent server costs one RequestTimeoutMs.
int giveUp(http_t *, void *)
{
    return 0;
}

// Joins every value of a keyword attribute with ", " and drops "none"; a null attribute, or one
// holding only "none", gives an empty text.
QString joinedStrings(ipp_attribute_t *attribute)
{
    QStringList values;
    for (int i = 0; attribute && i < ippGetCount(attribute); ++i)
        values.append(QString::fromUtf8(ippGetString(attribute, i, nullptr)));
    values.removeAll(QStringLiteral("none"));
    return values.join(QStringLiteral(", "));
}

} // namespace

PrinterQueueState PrinterQueueState::probe(const QString &printerName)
{
    PrinterQueueState s;
    // A name of only blanks is refused before any connection is made.
    if (printerName.trimmed().isEmpty()) {
        s.problem = QStringLiteral("nenhuma impressora configurada (IMPRESSAO/Nome_Impressora está vazio)");
        return s;
    }
    // Resetting to the default makes each probe pick the server again from CUPS_SERVER,
    // client.conf or the local one.
    cupsSetServer(nullptr);
    const QString server = QString::fromUtf8(cupsServer());
    // The 1 asks for a blocking connection, bounded by the same connect timeout as a label job.
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                SpoolerPrinterOutput::ConnectTimeoutMs, nullptr);
    if (!http) {
        s.problem = QStringLiteral("o servidor de impressão (CUPS) em %1 não respondeu").arg(server);
        return s;
    }
    // Closes the connection on every return below.
    const auto closeConnection = qScopeGuard([http] { httpClose(http); });
    // httpSetTimeout takes seconds, hence the division of the millisecond bound.
    httpSetTimeout(http, SpoolerPrinterOutput::RequestTimeoutMs / 1000.0, giveUp, nullptr);

    const QByteArray name = printerName.toUtf8();
    char uri[HTTP_MAX_URI];
    // HTTP_URI_CODING_ALL percent-encodes the printer name inside the printer-uri.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     name.constData());
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char *const wanted[] = {"printer-state", "printer-is-accepting-jobs", "queued-job-count",
                                         "printer-state-message", "printer-state-reasons"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(wanted)), nullptr,
                  wanted);
    // The resource path percent-encodes the name the same way as the URI.
    const QByteArray resource = "/printers/" + QUrl::toPercentEncoding(printerName);
    // cupsDoRequest frees the request itself; only the response is freed here.
    ipp_t *response = cupsDoRequest(http, request, resource.constData());
    const auto freeResponse = qScopeGuard([response] { ippDelete(response); });
    if (!response) {
        s.problem = QStringLiteral("o servidor de impressão (CUPS) em %1 não respondeu sobre a impressora \"%2\": %3")
                        .arg(server, printerName, QString::fromUtf8(cupsLastErrorString()));
        return s;
    }
    // Any response counts as an answer, even one that carries an error status.
    s.schedulerAnswered = true;
    // Statuses above IPP_STATUS_OK_CONFLICTING are errors; "not found" gets its own message naming
    // the server.
    if (cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        s.problem = cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND
                        ? QStringLiteral("impressora \"%1\" não existe no servidor de impressão %2").arg(printerName, server)
                        : QStringLiteral("impressora \"%1\": %2").arg(printerName, QString::fromUtf8(cupsLastErrorString()));
        return s;
    }
    s.exists = true;
    const int state = ippGetInteger(ippFindAttribute(response, "printer-state", IPP_TAG_ENUM), 0);
    s.stopped = state == IPP_PSTATE_STOPPED;
    // Any state other than idle or processing is shown as "stopped", while the stopped flag is set
    // only for IPP_PSTATE_STOPPED.
    s.state = state == IPP_PSTATE_IDLE ? QStringLiteral("idle")
              : state == IPP_PSTATE_PROCESSING ? QStringLiteral("processing")
                                                : QStringLiteral("stopped");
    s.accepting = ippGetBoolean(ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN), 0);
    s.waitingJobs = ippGetInteger(ippFindAttribute(response, "queued-job-count", IPP_TAG_INTEGER), 0);
    QStringList reasons;
    // The scheduler's message comes first in reason, then the keyword list, joined by "; ".
    const QString message = QString::fromUtf8(ippGetString(ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT), 0, nullptr));
    if (!message.isEmpty())
        reasons.append(message);
    const QString keywords = joinedStrings(ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD));
    if (!keywords.isEmpty())
        reasons.append(keywords);
    s.reason = reasons.join(QStringLiteral("; "));
    // A queue that is both stopped and refusing jobs reports only the stop.
    if (s.stopped)
        s.problem = QStringLiteral("fila \"%1\" parada: as etiquetas esperam e nada é impresso").arg(printerName);
    else if (!s.accepting)
        s.problem = QStringLiteral("fila \"%1\" recusa novos trabalhos").arg(printerName);
    // The reason is appended in parentheses only to an existing problem.
    if (!s.problem.isEmpty() && !s.reason.isEmpty())
        s.problem += QStringLiteral(" (%1)").arg(s.reason);
    return s;
}

#endif

} // namespace balvora
