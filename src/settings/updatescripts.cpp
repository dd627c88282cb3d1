#include "settings/updatescripts.h"

#include "data/scriptbatch.h"
#include "shell/dialogs.h"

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
    return QDir(folderPath(folder)).filePath(QStringLiteral("movido"));
}

void UpdateScripts::Lista_Scripts(const QString &folder)
{
    m_scripts = QDir(folderPath(folder))
                    .entryList({QStringLiteral("*.sql")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QString UpdateScripts::archivedName(const QString &folder, const QString &name) const
{
    const QDir archive(archiveFolder(folder));
    const QString base = name + u'_' + m_clock().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString candidate = archive.filePath(base);
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = archive.filePath(QStringLiteral("%1_%2").arg(base).arg(n));
    return candidate;
}

QList<ScriptOutcome> UpdateScripts::Executa_Scripts(const QSqlDatabase &db, const QString &folder)
{
    QList<ScriptOutcome> outcomes;
    for (const QString &name : std::as_const(m_scripts))
        outcomes.append(runOne(db, folder, name));
    return outcomes;
}

ScriptOutcome UpdateScripts::runOne(const QSqlDatabase &db, const QString &folder, const QString &name)
{
    ScriptOutcome outcome;
    outcome.name = name;
    const QString source = QDir(folderPath(folder)).filePath(name);
    const QString archive = archiveFolder(folder);

    if (!QDir().mkpath(archive)) {
        outcome.failed = true;
        outcome.error = QStringLiteral("cannot create the archive folder %1").arg(archive);
    } else {
        const QString target = archivedName(folder, name);
        if (QFile::rename(source, target))
            outcome.archivedAs = target;
        else {
            outcome.failed = true;
            outcome.error = QStringLiteral("cannot move %1 to %2").arg(source, target);
        }
    }
    if (outcome.archivedAs.isEmpty()) {
        qCWarning(lcScripts).noquote() << "script not run:" << outcome.error;
        m_dialogs.systemMessage(QStringLiteral("Balvora"),
                                QStringLiteral("O script %1 não pôde ser movido para a pasta %2 e não foi executado.\r\n"
                                               "Verifique as permissões da pasta e tente novamente.")
                                    .arg(name, QDir::toNativeSeparators(archive)),
                                SystemIcon::Error);
        return outcome;
    }

    QFile file(outcome.archivedAs);
    if (!file.open(QIODevice::ReadOnly)) {
        outcome.failed = true;
        outcome.error = QStringLiteral("cannot read %1: %2").arg(outcome.archivedAs, file.errorString());
    } else {
        outcome.ran = true;
        QString error;
        if (!runScriptBatch(db, scriptText(file.readAll()), &error)) {
            outcome.failed = true;
            outcome.error = QStringLiteral("%1: %2").arg(name, error);
        }
    }
    if (outcome.failed) {
        qCWarning(lcScripts).noquote() << "update script failed:" << outcome.error;
        m_dialogs.systemMessage(QStringLiteral("Balvora"), failureText(), SystemIcon::Error);
    } else {
        qCInfo(lcScripts).noquote() << "update script run:" << name << "archived as" << outcome.archivedAs;
    }
    return outcome;
}

QString scriptText(const QByteArray &bytes)
{
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);   // drops the mark itself
        return decoder.decode(bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder cp1252("windows-1252");
    return cp1252.isValid() ? cp1252.decode(bytes) : QString::fromLatin1(bytes);
}

} // namespace balvora
