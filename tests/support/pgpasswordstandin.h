#pragma once

#include <QByteArray>
#include <QMutex>
#include <QStringList>

#include <atomic>
#include <thread>

namespace balvora::test {

// A stand-in PostgreSQL server on 127.0.0.1 that records what a client sends to log in: it
// accepts any connection, declines SSL and GSS encryption, asks for the password in clear text,
// records the password message and refuses the login with an error that quotes the password back
// (so a test sees whether the client's error text would carry it). It runs on a thread of its own,
// because the station's connect blocks the thread that asks for it.
class PgPasswordStandIn
{
public:
    PgPasswordStandIn();
    ~PgPasswordStandIn();

    bool listening() const { return m_listener >= 0; }
    int port() const { return m_port; }

    // Every connection the stand-in accepted, and every password it received, in order.
    int connections() const { return m_connections.load(); }
    QStringList passwords() const;

    // The text quoted in the error the stand-in answers with.
    static QByteArray refusalText() { return QByteArrayLiteral("password authentication failed, received: "); }

private:
    void serve();
    void answer(int client);

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    mutable QMutex m_mutex;
    QStringList m_passwords;
    std::thread m_thread;
};

} // namespace balvora::test
