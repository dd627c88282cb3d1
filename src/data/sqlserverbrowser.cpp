/*
 * Finds the TCP port of a named SQL Server instance by asking the host's SQL Server Browser over
 * UDP directly. sqlServerInstancePort resolves the host, sends one unicast request for the
 * instance, and waits up to the deadline for a response datagram. portOf then scans the response
 * body for that instance's tcp entry.
 */
#include "data/sqlserverbrowser.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace balvora {

namespace {

constexpr quint16 BrowserPort = 1434;
constexpr char UnicastInstanceRequest = 0x04;
constexpr char ServerResponse = 0x05;

// The answer lists instances as "ServerName;S;InstanceName;I;IsClustered;No;Version;V;tcp;1433;;".
std::optional<int> portOf(const QByteArray &answer, const QString &instance)
{
    // Every field is read as a key with the next field as its value. `ours` is set at each
    // InstanceName and holds until the next one, so a tcp entry counts only for the matching
    // instance. For "InstanceName;SQLEXPRESS;tcp;1433;;" with instance "sqlexpress", the result is
    // 1433.
    const QList<QByteArray> records = answer.split(';');
    bool ours = false;
    for (qsizetype i = 0; i + 1 < records.size(); i += 1) {
        const QString key = QString::fromLatin1(records[i]);
        if (key.compare(QLatin1String("InstanceName"), Qt::CaseInsensitive) == 0)
            ours = QString::fromLatin1(records[i + 1]).compare(instance, Qt::CaseInsensitive) == 0;
        if (ours && key.compare(QLatin1String("tcp"), Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const int port = records[i + 1].toInt(&ok);
            if (ok && port > 0 && port < 65536)
                return port;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<int> sqlServerInstancePort(const QString &host, const QString &instance, int timeoutMs, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::optional<int>();
    };
    QHostAddress address(host);
    if (address.isNull()) {
        // "(local)" and "." name the local machine; the lookup blocks, and its first address is
        // used.
        const QHostInfo info = QHostInfo::fromName(host.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0
                                                           || host == QLatin1String(".")
                                                       ? QStringLiteral("localhost")
                                                       : host);
        if (info.addresses().isEmpty())
            return fail(QStringLiteral("host \"%1\" not found").arg(host));
        address = info.addresses().constFirst();
    }
    QUdpSocket socket;
    const QByteArray request = UnicastInstanceRequest + instance.toLatin1();
    if (socket.writeDatagram(request, address, BrowserPort) != request.size())
        return fail(QStringLiteral("cannot ask the SQL Server Browser of %1: %2").arg(host, socket.errorString()));
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // Waits only the time left, but at least 1 ms, since 0 would not wait.
        if (!socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        while (socket.hasPendingDatagrams()) {
            const QByteArray answer = socket.receiveDatagram().data();
            // Datagrams of three bytes or fewer, or with another first byte, are ignored; mid(3)
            // drops the three header bytes.
            if (answer.size() > 3 && answer[0] == ServerResponse) {
                if (const auto port = portOf(answer.mid(3), instance))
                    return port;
                // The first response decides: without a matching tcp port, the call fails at once
                // rather than waiting for more.
                return fail(QStringLiteral("the SQL Server Browser of %1 knows no instance \"%2\" on TCP").arg(host, instance));
            }
        }
    }
    // The bound is shown in seconds with its fraction: 2500 ms reads as 2.5.
    return fail(QStringLiteral("the SQL Server Browser of %1 (UDP %2) did not answer for instance \"%3\" within %4 s")
                    .arg(host)
                    .arg(BrowserPort)
                    .arg(instance)
                    .arg(timeoutMs / 1000.0));
}

} // namespace balvora
