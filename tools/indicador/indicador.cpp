// Our stand-in for the indicator library "Indicador": the three functions the station loads by
// name, speaking the line protocol of README.md on the serial port it opens. Tests and the demo
// station use it with the scale simulator.
#include "devices/indicadorabi.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#endif

#if defined(_WIN32)
#define INDICADOR_EXPORT extern "C" __declspec(dllexport)
#else
#define INDICADOR_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

constexpr int MaxWeight = 31;       // longest weight text returned; a longer reply is refused
constexpr int ReplyTimeoutMs = 400; // the indicator answers a request well within a read cycle

int g_fd = -1;
[[maybe_unused]] char g_weight[MaxWeight + 1];

#ifndef _WIN32
void closePort()
{
    if (g_fd >= 0)
        ::close(g_fd);
    g_fd = -1;
}

speed_t speedOf(int baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 9600: return B9600;
    case 19200: return B19200;
    default: return B4800;
    }
}

// Waits for and collects one reply line; false on timeout, a too long line or a lost port.
[[maybe_unused]] bool readReply(char *out)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ReplyTimeoutMs);
    int length = 0;
    bool tooLong = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{g_fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) {
            closePort();
            return false;
        }
        char buffer[64];
        const ssize_t n = ::read(g_fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0) {
            closePort();
            return false;
        }
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (c == '\n') {
                if (tooLong)
                    return false;
                out[length] = '\0';
                return true;
            }
            if (c == '\r')
                continue;
            if (length < MaxWeight)
                out[length++] = c;
            else
                tooLong = true;
        }
    }
}
#endif

} // namespace

INDICADOR_EXPORT bool INDICADOR_CALL openSerial(const char *port, int baud)
{
#ifdef _WIN32
    (void)port;
    (void)baud;
    return false;   // the stations on Windows use the vendor's library
#else
    closePort();
    if (!port)
        return false;
    const int fd = ::open(port, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        ::close(fd);
        return false;
    }
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS | CSIZE);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    ::cfsetispeed(&tio, speedOf(baud));
    ::cfsetospeed(&tio, speedOf(baud));
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        ::close(fd);
        return false;
    }
    ::tcflush(fd, TCIOFLUSH);
    g_fd = fd;
    return true;
#endif
}

INDICADOR_EXPORT bool INDICADOR_CALL isOpen(void)
{
#ifndef _WIN32
    // A port whose device went away (cable pulled, PTY closed) is not open any more.
    if (g_fd >= 0) {
        pollfd p{g_fd, 0, 0};
        if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
            closePort();
    }
#endif
    return g_fd >= 0;
}

#ifdef INDICADOR_FAULT_UNTERMINATED
// A broken build for the station's tests: the weight text has no terminator.
INDICADOR_EXPORT const char *INDICADOR_CALL getPeso(void)
{
    static char unterminated[256];
    std::memset(unterminated, '9', sizeof unterminated);
    return unterminated;
}
#elif !defined(INDICADOR_FAULT_NO_GETPESO)
INDICADOR_EXPORT const char *INDICADOR_CALL getPeso(void)
{
    g_weight[0] = '\0';
#ifndef _WIN32
    if (g_fd < 0)
        return g_weight;
    // Whatever waited in the port is older than this request: only the reply counts.
    ::tcflush(g_fd, TCIFLUSH);
    static const char request[] = "P\r\n";
    if (::write(g_fd, request, sizeof request - 1) != static_cast<ssize_t>(sizeof request - 1)) {
        if (errno == EIO || errno == EBADF)
            closePort();
        return g_weight;
    }
    char reply[MaxWeight + 1];
    if (readReply(reply))
        std::memcpy(g_weight, reply, sizeof reply);
#endif
    return g_weight;
}
#endif
