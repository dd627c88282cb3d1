/*
 * Turns SIGTERM into the requested() signal on the Qt event loop through a socket pair. The
 * handler writes one byte to one end. A QSocketNotifier on the other end drains the bytes and
 * emits. On systems without POSIX signals the constructor and destructor do nothing, so
 * requested() never fires.
 */
#include "shell/stoprequest.h"

#include <QLoggingCategory>
#include <QSocketNotifier>

#include <cstring>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(lcStop, "balvora.stop", QtInfoMsg)

namespace balvora {

#ifdef Q_OS_UNIX

namespace {

// The handler may only write to a descriptor; the event loop reads the other end.
int signalPipe[2] = {-1, -1};

extern "C" void onStopSignal(int)
{
    // The handler can interrupt code that is about to read errno, so the value is restored after
    // the write.
    const int saved = errno;
    const char byte = 1;
    // The descriptor is non-blocking, so a full buffer drops the byte instead of stalling the
    // handler.
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
    errno = saved;
}

} // namespace

StopRequest::StopRequest(QObject *parent)
    : QObject(parent)
{
    // SOCK_NONBLOCK keeps both the handler's write and the drain loop from blocking. If this call
    // fails, no handler is installed and SIGTERM keeps its default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) {
        qCWarning(lcStop) << "SIGTERM cannot be caught (socketpair:" << strerror(errno) << "); it ends the program at once";
        return;
    }
    m_notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        // Draining until empty turns several signals that arrived together into one emission per
        // wakeup.
        while (::read(signalPipe[1], bytes, sizeof bytes) > 0) {
        }
        qCInfo(lcStop) << "SIGTERM received: the station stops";
        Q_EMIT requested();
    });
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, nullptr) != 0)
        qCWarning(lcStop) << "SIGTERM cannot be caught (sigaction:" << strerror(errno) << ")";
}

StopRequest::~StopRequest()
{
    // The default action is restored before the descriptors close, so a late signal cannot reach
    // the handler with a closed descriptor.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    for (int &fd : signalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

#else

StopRequest::StopRequest(QObject *parent)
    : QObject(parent)
{
}

StopRequest::~StopRequest() = default;

#endif

} // namespace balvora
