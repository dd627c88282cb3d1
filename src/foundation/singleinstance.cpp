/*
 * Keeps one copy of a station program per computer with a QLockFile in the temporary folder and a
 * QLocalServer, both named after the same instance name with blanks turned into dashes. The
 * starting copy calls tryAcquire() first; only when it takes the lock does it open the server,
 * which emits raiseRequested() whenever a read from a client contains "raise". A refused copy
 * calls refuseSecondInstance(), which tells the operator, writes the log entries and connects as a
 * client through requestRaise(). runningProcess() only reads the lock's information and never
 * takes it.
 */
#include "foundation/singleinstance.h"

#include "foundation/auditlog.h"
#include "foundation/dialogs.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QSysInfo>

#ifndef _WIN32
#include <cerrno>
#include <csignal>
#endif

Q_LOGGING_CATEGORY(lcInstance, "balvora.instance")

namespace balvora {

namespace {

QString socketName(const QString &name)
{
    // "Balvora 1.0" becomes "Balvora-1.0.socket".
    return QString(name).replace(u' ', u'-') + QStringLiteral(".socket");
}

QString lockPath(const QString &name)
{
    return QDir(QDir::tempPath()).filePath(QString(name).replace(u' ', u'-') + QStringLiteral(".lock"));
}

} // namespace

SingleInstance::SingleInstance(QString name, QObject *parent)
    : QObject(parent)
    , m_name(std::move(name))
    , m_lock(lockPath(m_name))
{
    // A lock whose process is gone is taken over at once; a live one is never stale.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryAcquire()
{
    if (!m_lock.tryLock(0))
        return false;
    m_server = std::make_unique<QLocalServer>();
    QLocalServer::removeServer(socketName(m_name));   // left by a copy that crashed; we hold the lock
    if (!m_server->listen(socketName(m_name))) {
        qCWarning(lcInstance).noquote() << "cannot listen for other copies on" << socketName(m_name) << ":"
                                        << m_server->errorString();
        // Returning true keeps the lock: this copy still runs alone, and only later copies cannot
        // bring it forward.
        return true;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains("raise")) {
                    qCInfo(lcInstance) << "a second copy asked this one to come forward";
                    Q_EMIT raiseRequested();
                }
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return true;
}

qint64 SingleInstance::runningProcess(const QString &name)
{
    qint64 pid = 0;
    QString host;
    QString application;
    // A missing or unreadable lock, or one without a positive process id, means no copy runs.
    if (!QLockFile(lockPath(name)).getLockInfo(&pid, &host, &application) || pid <= 0)
        return 0;
    // A lock written on another host is not counted; an empty host name is accepted as this one.
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return 0;
#ifdef _WIN32
    return pid;
#else
    // A lock left by a copy that crashed names a process that is gone.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM ? pid : 0;
#endif
}

bool SingleInstance::requestRaise(int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(socketName(m_name));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write("raise\n");
    // The result says only whether the bytes left this socket, not that the running copy acted on
    // them.
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return written;
}

void refuseSecondInstance(Dialogs &dialogs, AuditLog &log, const SingleInstance &instance)
{
    dialogs.systemMessage(QStringLiteral("Atenção!"),
                          QStringLiteral("ORV Software\rO Aplicativo \"Balvora v1.0\" já está sendo executado.\rVerifique!"),
                          SystemIcon::Information);
    log.error(QStringLiteral("Tentativa de Abertura de mais de uma Instância \"Balvora v1.0\"."),
              QStringLiteral("O Aplicativo \"Balvora v1.0\" já está sendo executado."));
    if (!instance.requestRaise())
        qCWarning(lcInstance) << "the running copy could not be asked to come forward";
}

} // namespace balvora
