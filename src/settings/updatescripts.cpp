/*
 * Runs the update scripts found in a folder against the local database, one at a time.
 * Lista_Scripts fills m_scripts with the folder's .sql names, and Executa_Scripts then opens a
 * single Connection and hands each name to runOne. runOne moves the file into the archive folder,
 * reads it from there, runs its text and, on failure, renames it with the failure suffix and tells
 * the operator. The ScriptOutcome of each script records what happened, and the list comes back in
 * script order. Lista_Scripts must run first; otherwise m_scripts is empty and nothing runs.
 */
#include "settings/updatescripts.h"

#include "data/connection.h"
#include "data/scriptbatch.h"
#include "foundation/dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringDecoder>

Q_LOGGING_CATEGORY(lcScripts, "balvora.scripts")

namespace balvora {

UpdateScripts::UpdateScripts(Dialogs &dialogs, Clock clock)
    : m_dialogs(dialogs)
    , m_clock(std::move(clock))
{
}

QString UpdateScripts::folderPath(const QString &folder)
{
    // The scripts' test (Sem_Scripts) looks inside the folder whether or not its text ends with a
    // separator; the runner must look at the same files, never at the parent folder's.
    return QDir::cleanPath(QDir::fromNativeSeparators(folder));
}

QString UpdateScripts::archiveFolder(const QString &folder)
{
    // For a folder of "scripts/" this gives "scripts/movido".
    return QDir(folderPath(folder)).filePath(QStringLiteral("movido"));
}

void UpdateScripts::Lista_Scripts(const QString &folder)
{
    // Only files are listed, so the "movido" sub-folder never is. A missing folder gives an empty
    // list, and any earlier list is replaced. Sorting by name puts "01_a.sql" before "02_b.sql".
    m_scripts = QDir(folderPath(folder))
                    .entryList({QStringLiteral("*.sql")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QString UpdateScripts::archivedName(const QString &folder, const QString &name) const
{
    const QDir archive(archiveFolder(folder));
    // The name keeps its ".sql", so "a.sql" becomes "a.sql_" followed by the clock's time in the
    // yyyyMMdd_HHmmss pattern.
    const QString base = name + u'_' + m_clock().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString candidate = archive.filePath(base);
    // A failed script of the same name and second keeps its name with the failure mark; a moved
    // link counts even when it leads nowhere.
    const auto taken = [](const QString &path) { return QFileInfo(path).exists() || QFileInfo(path).isSymLink(); };
    // The counter starts at 2, so the first clash in the same second gives base_2 and the next
    // gives base_3.
    for (int n = 2; taken(candidate) || taken(candidate + failedSuffix()); ++n)
        candidate = archive.filePath(QStringLiteral("%1_%2").arg(base).arg(n));
    return candidate;
}

namespace {

// "15 minutos", "2 segundos": the time limit as the operator reads it.
QString limitText(std::chrono::milliseconds limit)
{
    // duration_cast truncates, so a limit of 1500 ms is shown as "1 segundo".
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
    // Minutes are used only for an exact multiple of 60: 900 s gives "15 minutos" and 90 s gives
    // "90 segundos".
    if (seconds >= 60 && seconds % 60 == 0)
        return seconds == 60 ? QStringLiteral("1 minuto") : QStringLiteral("%1 minutos").arg(seconds / 60);
    return seconds == 1 ? QStringLiteral("1 segundo") : QStringLiteral("%1 segundos").arg(seconds);
}

} // namespace

QList<ScriptOutcome> UpdateScripts::Executa_Scripts(const ScriptDatabase &local, const QString &folder)
{
    QList<ScriptOutcome> outcomes;
    // An empty list opens no connection at all.
    if (m_scripts.isEmpty())
        return outcomes;
    // The connection lives only for this call and is separate from the station's own.
    Connection connection(QStringLiteral("UniQryAtualiza"), local.stationFolder);
    connection.setConnectionText(local.connectionText);
    // The server's own statement bound must not cut a script before its run's limit does.
    connection.setStatementTimeout(int(std::chrono::ceil<std::chrono::seconds>(m_timeLimit).count()) + 1);
    for (const QString &name : std::as_const(m_scripts)) {
        // Opened for the first script, and again after a script was stopped (its session may be cut).
        if (!connection.isConnected() && !connection.open()) {
            qCWarning(lcScripts).noquote() << "update scripts from" << name << "on not run, the local database cannot be opened:"
                                           << connection.lastError();
            m_dialogs.systemMessage(QStringLiteral("Balvora"),
                                    failureText() + QStringLiteral("\r\nNão foi possível conectar-se ao banco de dados local; "
                                                                   "o script %1 e os seguintes não foram executados e continuam na pasta.")
                                                        .arg(name),
                                    SystemIcon::Error);
            // Each earlier name added exactly one outcome, so mid(outcomes.size()) starts at the
            // current name. These scripts are recorded as failed, not run and not archived, so
            // they stay in the folder.
            for (const QString &left : m_scripts.mid(outcomes.size()))
                outcomes.append({left, {}, false, true, QStringLiteral("não foi possível conectar-se ao banco de dados local"),
                                 connection.lastError()});
            break;
        }
        // Outcomes are appended in the same order as m_scripts.
        outcomes.append(runOne(connection, folder, name));
    }
    return outcomes;
}

ScriptOutcome UpdateScripts::runOne(Connection &connection, const QString &folder, const QString &name)
{
    ScriptOutcome outcome;
    outcome.name = name;
    // archive() has already shown its own message, so the failure path below is skipped and no
    // second dialog appears.
    if (!archive(outcome, folder))
        return outcome;
    // When readScript refuses, it has already set failed, and the text is never sent.
    if (const std::optional<QString> text = readScript(outcome))
        runText(outcome, connection, *text);
    if (outcome.failed) {
        // The rename happens before logging so that the log names the final archived path.
        keepAsFailed(outcome);
        qCWarning(lcScripts).noquote() << "update script failed:" << name << "-" << outcome.error << "- archived as" << outcome.archivedAs;
        m_dialogs.systemMessage(QStringLiteral("Balvora"), failureText() + QStringLiteral("\r\nScript %1: %2.").arg(name, outcome.reason),
                                SystemIcon::Error);
    } else {
        qCInfo(lcScripts).noquote() << "update script run:" << name << "archived as" << outcome.archivedAs;
    }
    return outcome;
}

bool UpdateScripts::archive(ScriptOutcome &outcome, const QString &folder)
{
    const QString source = QDir(folderPath(folder)).filePath(outcome.name);
    const QString archive = archiveFolder(folder);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(archive)) {
        outcome.error = QStringLiteral("cannot create the archive folder %1").arg(archive);
    } else {
        // A rename never opens the file, so a FIFO or a link to a device is moved like any other.
        const QString target = archivedName(folder, outcome.name);
        // If the rename fails the file stays in the script folder, and the next Lista_Scripts
        // lists it again.
        if (QFile::rename(source, target)) {
            outcome.archivedAs = target;
            return true;
        }
        outcome.error = QStringLiteral("cannot move %1 to %2").arg(source, target);
    }
    // ran stays false, because nothing was sent to the database.
    outcome.failed = true;
    outcome.reason = QStringLiteral("não pôde ser movido para a pasta %1").arg(QDir::toNativeSeparators(archive));
    qCWarning(lcScripts).noquote() << "script not run:" << outcome.error;
    m_dialogs.systemMessage(QStringLiteral("Balvora"),
                            QStringLiteral("O script %1 não pôde ser movido para a pasta %2 e não foi executado.\r\n"
                                           "Verifique as permissões da pasta e tente novamente.")
                                .arg(outcome.name, QDir::toNativeSeparators(archive)),
                            SystemIcon::Error);
    return false;
}

std::optional<QString> UpdateScripts::readScript(ScriptOutcome &outcome) const
{
    auto refuse = [&outcome](const QString &reason, const QString &error) -> std::optional<QString> {
        outcome.failed = true;
        // The reason then reads, for example, "não é um arquivo comum e não foi executado".
        outcome.reason = reason + QStringLiteral(" e não foi executado");
        outcome.error = error;
        return std::nullopt;
    };
    // Looked at before opening: opening a FIFO waits for a writer, and a device never ends.
    const QFileInfo info(outcome.archivedAs);
    // QFileInfo follows links here, so a link to a regular file passes this check.
    if (!info.isFile())
        return refuse(QStringLiteral("não é um arquivo comum"), QStringLiteral("%1 is not a regular file").arg(outcome.archivedAs));
    // With MaxScriptBytes at 32 MiB, the text reads "tem mais de 32 MB".
    const QString tooLarge = QStringLiteral("tem mais de %1 MB").arg(MaxScriptBytes / (1024 * 1024));
    const QString tooLargeError = QStringLiteral("%1 holds more than %2 bytes").arg(outcome.archivedAs).arg(MaxScriptBytes);
    if (info.size() > MaxScriptBytes)
        return refuse(tooLarge, tooLargeError);
    QFile file(outcome.archivedAs);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("não pôde ser lido"), QStringLiteral("cannot read %1: %2").arg(outcome.archivedAs, file.errorString()));
    // One byte past the limit is read, so a file that grew after the size check still shows up as
    // too large.
    const QByteArray bytes = file.read(MaxScriptBytes + 1);
    if (bytes.size() > MaxScriptBytes)
        return refuse(tooLarge, tooLargeError);
    const QString text = scriptText(bytes);
    // The engines take a NUL as the end of the text: what follows it would be dropped unseen.
    if (text.contains(QChar(u'\0')))
        return refuse(QStringLiteral("contém um caractere nulo"), QStringLiteral("%1 holds a NUL character").arg(outcome.archivedAs));
    return text;
}

void UpdateScripts::runText(ScriptOutcome &outcome, Connection &connection, const QString &text) const
{
    // ran is set before the call, so a refused or stopped script still counts as sent.
    outcome.ran = true;
    const ScriptBatchResult result = runScriptBatch(connection.database(), text, m_timeLimit);
    if (result.ok())
        return;
    outcome.failed = true;
    outcome.error = result.error;
    switch (result.status) {
    case ScriptBatchResult::Status::Done:
        break;
    case ScriptBatchResult::Status::Refused:
        outcome.reason = QStringLiteral("o banco de dados recusou um dos comandos");
        break;
    case ScriptBatchResult::Status::LeftTransactionOpen:
        outcome.reason = QStringLiteral("terminou com uma transação aberta (BEGIN sem COMMIT), que foi desfeita");
        break;
    case ScriptBatchResult::Status::Stopped:
        outcome.reason = QStringLiteral("não terminou em %1 e foi interrompido").arg(limitText(m_timeLimit));
        // After the close, isConnected() is false, and Executa_Scripts opens the connection again
        // for the next script.
        connection.close();   // the next script gets a fresh session
        break;
    }
}

void UpdateScripts::keepAsFailed(ScriptOutcome &outcome) const
{
    // Empty means the file was never moved, so there is nothing to rename.
    if (outcome.archivedAs.isEmpty())
        return;
    const QString target = outcome.archivedAs + failedSuffix();
    // If this rename fails, the file keeps its time-stamped name and the error records both paths.
    if (QFile::rename(outcome.archivedAs, target))
        outcome.archivedAs = target;
    else
        outcome.error += QStringLiteral("; it stays archived as %1, since it could not be renamed to %2").arg(outcome.archivedAs, target);
}

QString scriptText(const QByteArray &bytes)
{
    // Only a byte-order mark selects an encoding here; bytes without one go on to the UTF-8 check.
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);   // drops the mark itself
        return decoder.decode(bytes);
    }
    // Stateless decoding reports invalid sequences through hasError() instead of carrying partial
    // bytes over.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder cp1252("windows-1252");
    // If the codec is not available, Latin-1 is used instead, which maps each byte to one
    // character.
    return cp1252.isValid() ? cp1252.decode(bytes) : QString::fromLatin1(bytes);
}

} // namespace balvora
