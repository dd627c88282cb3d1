// balvora-admin status as a person reads it.
#include "foundation/brazilianformat.h"
#include "operations/stationstatus.h"
#include "operations/statusreport.h"

#include <QLocale>

namespace balvora::statusreport {

namespace {

// Uses SI units (powers of 1000) with one decimal and the Brazilian locale, so the decimal mark is
// a comma; 1500000 gives 1,5 MB.
QString bytesText(qint64 bytes)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

// Day first, 24-hour clock, with seconds.
QString when(const QDateTime &at)
{
    return at.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString outcomeText(ResendJournal::Outcome outcome)
{
    switch (outcome) {
    case ResendJournal::Outcome::Complete: return QStringLiteral("concluído");
    case ResendJournal::Outcome::Incomplete: return QStringLiteral("incompleto");
    case ResendJournal::Outcome::ErpUnreachable: return QStringLiteral("ERP inacessível");
    }
    // This return is reached only by a value outside the listed enumerators.
    return {};
}

QString severityText(StationStatus::Severity severity)
{
    switch (severity) {
    case StationStatus::Severity::Ok: return QStringLiteral("OK");
    case StationStatus::Severity::Skipped: return QStringLiteral("não verificado");
    case StationStatus::Severity::Warning: return QStringLiteral("ATENÇÃO");
    case StationStatus::Severity::Fault: return QStringLiteral("FALHA");
    }
    // As in outcomeText, this return is reached only by a value outside the enumerators.
    return {};
}

// A spooler queue that is present shows its name, state, whether it accepts jobs and the waiting
// count, with any problem after a dash. An absent queue shows only the problem. A port reads
// "presente e livre" only when it is both present and free; otherwise only its problem text is
// shown.
QString portText(const StationStatus::Port &p)
{
    if (p.connection == QLatin1String("spooler")) {
        if (!p.present)
            return p.problem;
        return QStringLiteral("fila \"%1\" (spooler): %2, %3, %4 trabalho(s) esperando%5")
            .arg(p.name, p.queueState, p.accepting ? QStringLiteral("aceita trabalhos") : QStringLiteral("recusa trabalhos"))
            .arg(p.waitingJobs)
            .arg(p.problem.isEmpty() ? QString() : QStringLiteral(" — ") + p.problem);
    }
    if (p.present && p.free)
        return QStringLiteral("porta %1 presente e livre").arg(p.name);
    return p.problem;
}

} // namespace

// Each band truncates. Under 120 s the text is in seconds, under 7200 s in whole minutes, and
// under two days in hours plus zero-padded minutes; beyond that it is days and hours. So 3900
// gives "65 min", 11100 gives "3 h 05 min" and 360000 gives "4 dias e 4 h". A negative value falls
// in the first band.
QString ageText(qint64 seconds)
{
    if (seconds < 120)
        return QStringLiteral("%1 s").arg(seconds);
    if (seconds < 7200)
        return QStringLiteral("%1 min").arg(seconds / 60);
    if (seconds < 2 * 86400)
        return QStringLiteral("%1 h %2 min").arg(seconds / 3600).arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1 dias e %2 h").arg(seconds / 86400).arg((seconds % 86400) / 3600);
}

// Builds the page through the line lambda, one line per part of the status in a fixed order, and
// ends with the list of findings that need attention.
QString text(const StationStatus &s)
{
    QString t;
    const auto line = [&t](const QString &l) { t += l + u'\n'; };
    // A zero PID is read as the station program not running.
    line(QStringLiteral("Balvora %1 — estação %2, filial %3 (%4), %5")
             .arg(s.version, s.idMaquina, s.filial, s.folder,
                  s.stationPid ? QStringLiteral("em execução (PID %1)").arg(s.stationPid) : QStringLiteral("não está em execução")));
    // The date and the severity go in one arg call of two strings; the exit code needs its own
    // call because it is a number.
    line(QStringLiteral("Situação em %1: %2 (saída %3)").arg(when(s.checkedAt), severityText(s.overall())).arg(s.exitCode()));
    // The configuration shows one of three states: file missing, all values valid, or a count of
    // invalid values. Missing keys are appended separately and only when there are any.
    line(QStringLiteral("Configuração: %1: %2%3")
             .arg(s.configFile,
                  !s.configPresent ? QStringLiteral("não existe")
                  : s.configInvalid.isEmpty() ? QStringLiteral("todos os valores válidos")
                                              : QStringLiteral("%1 valor(es) inválido(s)").arg(s.configInvalid.size()),
                  s.configMissing.isEmpty() ? QString()
                                            : QStringLiteral("; %1 chave(s) ausente(s), gravadas com o padrão na próxima partida")
                                                  .arg(s.configMissing.size())));
    // There are three cases. A database that does not open shows its error. When integrity was
    // measured, the line shows integrity, size and schema version. Otherwise it only says the
    // database opened, and integrity and size are left to the server's tools.
    QString local = QStringLiteral("Banco local: %1").arg(s.local.description);
    if (!s.local.opened)
        local += QStringLiteral(": não abre (%1)").arg(s.local.error);
    else if (s.local.integrityOk)
        local += QStringLiteral(": %1, %2, versão %3 do esquema")
                     .arg(*s.local.integrityOk ? QStringLiteral("íntegro (quick_check)") : QStringLiteral("COM PROBLEMAS de integridade"),
                          bytesText(s.local.sizeBytes))
                     .arg(s.local.schemaVersion);
    else
        local += QStringLiteral(": aberto (integridade e tamanho: ferramentas do servidor)");
    line(local);
    line(QStringLiteral("Registros pendentes (alerta após %1):").arg(ageText(s.pendingWarnSeconds)));
    for (const StationStatus::PendingTable &p : s.pending) {
        // A table that could not be read shows its error, an empty table shows "nenhum", and
        // otherwise the line shows the count with the oldest record's time and age.
        if (!p.error.isEmpty())
            line(QStringLiteral("  %1: não lido (%2)").arg(p.table, p.error));
        else if (p.rows == 0)
            line(QStringLiteral("  %1: nenhum").arg(p.table));
        else
            line(QStringLiteral("  %1: %2, o mais antigo de %3 (há %4)").arg(p.table).arg(p.rows).arg(when(p.oldest), ageText(p.oldestAgeSeconds)));
    }
    // Rows left are shown as "?" when the journal does not know them. Without a journal the line
    // shows the error from reading it, or "nenhum registrado" when there was none.
    if (s.lastResend) {
        const ResendJournal &r = *s.lastResend;
        line(QStringLiteral("Último reenvio: %1, %2, %3 enviado(s), %4 restante(s)%5")
                 .arg(when(r.finished), outcomeText(r.outcome))
                 .arg(r.sent())
                 .arg(r.leftKnown ? QString::number(r.left()) : QStringLiteral("?"))
                 .arg(r.error.isEmpty() ? QString() : QStringLiteral(" — ") + r.error));
    } else {
        line(QStringLiteral("Último reenvio: %1").arg(s.lastResendError.isEmpty() ? QStringLiteral("nenhum registrado") : s.lastResendError));
    }
    // The response time is shown to thousandths of a second on success. On failure it is shown to
    // tenths, beside the bound and the error.
    if (!s.erp.checked)
        line(QStringLiteral("ERP: não verificado (Conexao_Remota desligada)"));
    else if (s.erp.up)
        line(QStringLiteral("ERP: respondeu em %1 s (%2)").arg(formatFloat(QStringLiteral("0.000"), s.erp.seconds)).arg(s.erp.description));
    else
        line(QStringLiteral("ERP: NÃO respondeu (%1 s, limite %2 s): %3").arg(formatFloat(QStringLiteral("0.0"), s.erp.seconds)).arg(s.erp.boundSeconds).arg(s.erp.error));
    line(QStringLiteral("Balança: %1").arg(portText(s.scale)));
    line(QStringLiteral("Impressora: %1").arg(portText(s.printer)));
    // When the reader is not used, it is still reported if present; when it is used, its absence
    // reads "NÃO encontrado".
    if (!s.reader.used)
        line(QStringLiteral("Leitor biométrico: não usado (BALANCA/Impressao_Digital=1)%1")
                 .arg(s.reader.present ? QStringLiteral(", presente: ") + s.reader.description : QString()));
    else
        line(QStringLiteral("Leitor biométrico: %1").arg(s.reader.present ? QStringLiteral("presente, ") + s.reader.description
                                                                            : QStringLiteral("NÃO encontrado")));
    // The disk line is written only when the total was measured (above 0).
    if (s.disk.totalBytes > 0)
        line(QStringLiteral("Disco: %1 livres de %2 (%3%) em %4")
                 .arg(bytesText(s.disk.freeBytes), bytesText(s.disk.totalBytes))
                 .arg(formatFloat(QStringLiteral("0.0"), s.disk.freePercent()))
                 .arg(s.disk.path));
    // The heading is written once, just before the first Warning or Fault. Ok and Skipped findings
    // are never listed, so without any Warning or Fault there is no heading at all.
    bool heading = false;
    for (const StationStatus::Finding &f : s.findings) {
        if (f.severity != StationStatus::Severity::Warning && f.severity != StationStatus::Severity::Fault)
            continue;
        if (!heading)
            line(QStringLiteral("A verificar:"));
        heading = true;
        line(QStringLiteral("  [%1] %2").arg(severityText(f.severity), f.text));
    }
    return t;
}

} // namespace balvora::statusreport
