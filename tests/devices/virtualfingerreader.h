#pragma once

// The far side of libfprint's virtual storage reader: a finger laid on the reader, an error, an
// unplugged cable. libfprint reads these commands only while one of its calls runs on the main
// thread, so they are sent from a thread of their own, one command per connection, each confirmed
// by the driver closing the connection, all under one deadline.

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace balvora::test {

class VirtualFingerReader
{
public:
    // The reader with storage, which identifies; the plain one only verifies.
    static constexpr const char *Identifying = "FP_VIRTUAL_DEVICE_STORAGE";
    static constexpr const char *VerifyOnly = "FP_VIRTUAL_DEVICE";

    // Sets the variable that announces the reader, which libfprint reads each time an engine
    // enumerates its readers.
    explicit VirtualFingerReader(QString socketPath, const char *kind = Identifying)
        : m_path(std::move(socketPath))
        , m_variable(kind)
    {
        qputenv(m_variable, m_path.toLocal8Bit());
    }
    ~VirtualFingerReader()
    {
        finish();
        qunsetenv(m_variable);
    }
    VirtualFingerReader(const VirtualFingerReader &) = delete;
    VirtualFingerReader &operator=(const VirtualFingerReader &) = delete;

    const QString &path() const { return m_path; }

    // Starts sending the commands in order; returns at once. The reader's socket appears when an
    // engine opens the reader, so each command waits for it until the deadline.
    void send(const QStringList &commands, std::chrono::milliseconds deadline = std::chrono::seconds(20))
    {
        finish();
        m_delivered = 0;
        std::vector<std::string> list;
        for (const QString &c : commands)
            list.push_back(c.toStdString());
        const std::string path = m_path.toStdString();
        const auto until = std::chrono::steady_clock::now() + deadline;
        m_thread = std::thread([this, list, path, until] {
            for (const std::string &command : list) {
                if (!deliver(path, command, until))
                    return;
                ++m_delivered;
            }
        });
    }

    // A finger the driver's store knows (INSERT) laid on the reader (SCAN). In a fresh engine the
    // store is empty, so both go together.
    void touch(const QString &finger) { send({QStringLiteral("INSERT ") + finger, QStringLiteral("SCAN ") + finger}); }

    // The number of commands the driver has taken so far, without waiting.
    int delivered() const { return m_delivered; }

    // Waits for the sending thread; the number of commands the driver took.
    int finish()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_delivered;
    }

private:
    static bool deliver(const std::string &path, const std::string &command,
                        std::chrono::steady_clock::time_point until)
    {
        while (std::chrono::steady_clock::now() < until) {
            if (tryOnce(path, command, until))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Connect, write, shut the write side, read to EOF. A connection the driver never took
    // (socket not there yet, or the listener went away with it) is not a delivery.
    static bool tryOnce(const std::string &path, const std::string &command,
                        std::chrono::steady_clock::time_point until)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
        bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0;
        if (ok) {
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(until - std::chrono::steady_clock::now());
            timeval tv{};
            tv.tv_sec = std::max<long>(0, long(left.count() / 1000000));
            tv.tv_usec = std::max<long>(1000, long(left.count() % 1000000));
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
            ok = ::write(fd, command.data(), command.size()) == ssize_t(command.size());
            ok = ok && ::shutdown(fd, SHUT_WR) == 0;
            char buffer[256];
            ssize_t n = 0;
            while (ok && (n = ::read(fd, buffer, sizeof(buffer))) > 0) {
            }
            ok = ok && n == 0;
        }
        ::close(fd);
        return ok;
    }

    QString m_path;
    const char *m_variable;
    std::thread m_thread;
    std::atomic<int> m_delivered{0};
};

} // namespace balvora::test
