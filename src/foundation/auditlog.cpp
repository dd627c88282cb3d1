/*
 * Appends audit lines to a file named per month, under the given folder. currentFileName derives
 * the name from the injected clock, and Grava_Log builds one line and appends it in a single
 * write, adding header lines first when the file does not exist yet. error writes a two-line entry
 * through Grava_Log. No state is kept between lines beyond the folder, the dialogs and the clock,
 * so each call opens, writes and closes the file on its own.
 */
#include "foundation/auditlog.h"

#include "foundation/dialogs.h"
#include "foundation/textutils.h"

#include <QDir>
#include <QFile>

namespace balvora {

namespace {
const QString ContinuationPrefix = QStringLiteral("                  - ");
}

AuditLog::AuditLog(QString folder, Dialogs &dialogs, Clock clock)
    : m_folder(std::move(folder))
    , m_dialogs(dialogs)
    , m_clock(std::move(clock))
{
}

QString AuditLog::currentFileName() const
{
    // mid(2) below drops the "dd" part and leaves "/MM/yyyy" for Remove_Caractere, so the name
    // depends only on the month and year of the clock.
    const QString date = m_clock().date().toString(QStringLiteral("dd/MM/yyyy"));
    return QDir(m_folder).filePath(QStringLiteral("ORVLog") + Remove_Caractere(u'/', date.mid(2)) + QStringLiteral(".log"));
}

void AuditLog::Grava_Log(const QString &message, bool firstLine)
{
    const QDateTime now = m_clock();
    const QString fileName = currentFileName();
    QByteArray data;
    // Existence is tested before the Append open, which creates the file. A new file gets its
    // header in the same write as its first line.
    const bool isNew = !QFile::exists(fileName);
    if (isNew)
        data = ".LOG\r\nORV Software\r\nArquivo de LOG - Auditoria\r\n \r\n";
    const QString line = firstLine ? now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral(" - ") + message
                                   : ContinuationPrefix + message;
    data += line.toLocal8Bit() + "\r\n";

    QFile file(fileName);
    // The audit trail is the station's own: a new month's file is created private.
    const QFileDevice::Permissions privateMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    // A failed open, a short write or a failed flush each lead to the message; the line is not
    // retried.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, privateMode) || file.write(data) != data.size() || !file.flush()) {
        m_dialogs.systemMessage(QStringLiteral("Atenção"),
                                QStringLiteral("Erro ao tentar gravar registro de LOG no arquivo: \r") + QDir::toNativeSeparators(fileName),
                                SystemIcon::Error);
    }
}

void AuditLog::error(const QString &error, const QString &message)
{
    Grava_Log(QStringLiteral("Erro :: ") + error, true);
    Grava_Log(QStringLiteral("Msg  :: ") + message, false);
}

} // namespace balvora
