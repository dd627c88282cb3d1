/*
 * Implements PgPasswordStandIn with plain POSIX sockets. The constructor binds a listener on the
 * loopback address at a port the system picks and runs serve on its own thread. serve polls every
 * 50 ms so it sees the destructor's stop flag, and it handles one client at a time through answer.
 * answer carries the PostgreSQL startup and cleartext-password exchange only as far as capturing
 * the password, which passwords() copies out under the mutex.
 */
#include "support/pgpasswordstandin.h"

#include <QMutexLocker>
#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace balvora::test {

namespace {

constexpr int IoTimeoutMs = 5000;

// Reads exactly `size` bytes within the timeout.
bool readExactly(int fd, char *into, qsizetype size)
{
    qsizetype got = 0;
    while (got < size) {
        pollfd p{fd, POLLIN, 0};
        // Each wait for data is bounded by IoTimeoutMs, so a silent client cannot hold the server
        // thread for long.
        if (::poll(&p, 1, IoTimeoutMs) <= 0)
            return false;
        const ssize_t n = ::recv(fd, into + got, size_t(size - got), 0);
        // Zero means the peer closed the socket and a negative value means an error; both end the
        // read with false.
        if (n <= 0)
            return false;
        got += n;
    }
    return true;
}

bool writeAll(int fd, const QByteArray &data)
{
    // MSG_NOSIGNAL stops a client that already hung up from raising SIGPIPE; a partial send counts
    // as failure.
    return ::send(fd, data.constData(), size_t(data.size()), MSG_NOSIGNAL) == data.size();
}

QByteArray int32(qint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// A length-prefixed message without a type byte (the startup packets).
bool readStartup(int fd, QByteArray *payload)
{
    char length[4];
    if (!readExactly(fd, length, 4))
        return false;
    const qint32 n = qFromBigEndian<qint32>(length);
    // The length includes its own four bytes, so below 8 there is no room for a code; the upper
    // bound keeps a bad length from sizing a huge buffer.
    if (n < 8 || n > 10000)
        return false;
    payload->resize(n - 4);
    return readExactly(fd, payload->data(), n - 4);
}

} // namespace

PgPasswordStandIn::PgPasswordStandIn()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, and getsockname then reads it back for m_port.
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
        if (fd >= 0)
            ::close(fd);
        // On failure m_listener stays -1, so listening() reports false and no thread is started.
        return;
    }
    m_listener = fd;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

PgPasswordStandIn::~PgPasswordStandIn()
{
    // serve checks m_stop at least every 50 ms, so the join returns soon after.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

QStringList PgPasswordStandIn::passwords() const
{
    QMutexLocker lock(&m_mutex);
    return m_passwords;
}

void PgPasswordStandIn::serve()
{
    while (!m_stop) {
        pollfd p{m_listener, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        ++m_connections;
        answer(client);
        ::close(client);
    }
}

void PgPasswordStandIn::answer(int client)
{
    constexpr qint32 SslRequest = 80877103;
    constexpr qint32 GssRequest = 80877104;
    QByteArray startup;
    for (;;) {
        if (!readStartup(client, &startup))
            return;
        // A client may ask for SSL or GSS encryption first. Each such request is declined with
        // 'N', and the next startup packet is read.
        const qint32 code = startup.size() >= 4 ? qFromBigEndian<qint32>(startup.constData()) : 0;
        if (code != SslRequest && code != GssRequest)
            break;
        if (!writeAll(client, "N"))
            return;
    }
    // AuthenticationCleartextPassword.
    if (!writeAll(client, "R" + int32(8) + int32(3)))
        return;
    char type = 0;
    char length[4];
    if (!readExactly(client, &type, 1) || type != 'p' || !readExactly(client, length, 4))
        return;
    const qint32 n = qFromBigEndian<qint32>(length);
    if (n < 5 || n > 10000)
        return;
    QByteArray password(n - 4, '\0');
    if (!readExactly(client, password.data(), password.size()))
        return;
    // The password arrives null-terminated, and the terminator is dropped before the password is
    // recorded.
    if (password.endsWith('\0'))
        password.chop(1);
    {
        QMutexLocker lock(&m_mutex);
        m_passwords.append(QString::fromUtf8(password));
    }
    // The error body is a list of typed fields, each ending in a null, and a final null closes the
    // list. The message field quotes the received password back.
    const QByteArray fields = "SFATAL" + QByteArray(1, '\0') + "C28P01" + QByteArray(1, '\0') + "M" + refusalText() + password
                              + QByteArray(1, '\0') + QByteArray(1, '\0');
    // The length counts itself and the fields but not the 'E' type byte.
    writeAll(client, "E" + int32(qint32(fields.size() + 4)) + fields);
}

} // namespace balvora::test
