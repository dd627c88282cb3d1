#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

namespace balvora {

// One station program per computer: a lock held for the life of the process (a crashed copy's
// lock is recognised as stale) and a local socket through which a second copy asks the running
// one to bring its window forward. Both live in the system's temporary folder.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(QString name = QStringLiteral("Balvora 1.0"), QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this copy is the only one; it then listens for requests of later copies.
    bool tryAcquire();

    // The process id of the copy that runs now, 0 when none does: read from its lock without
    // taking it, so a copy starting at that moment is never refused because somebody looked.
    static qint64 runningProcess(const QString &name = QStringLiteral("Balvora 1.0"));

    // From a refused copy: asks the running one to come forward. False when it could not be told.
    bool requestRaise(int timeoutMs = 2000) const;

Q_SIGNALS:
    void raiseRequested();

private:
    QString m_name;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
};

class AuditLog;
class Dialogs;

// What a refused second copy does before it ends: tells the operator, writes the two log entries
// and brings the running copy forward.
void refuseSecondInstance(Dialogs &dialogs, AuditLog &log, const SingleInstance &instance);

} // namespace balvora
