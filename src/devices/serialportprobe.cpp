/*
 * Resolves a port name to its device and checks it without configuring it. Outside Windows, probe
 * checks that the path exists and is a character device, opens it without waiting, reads the
 * exclusive mark where the platform offers one, and closes it at once. Each failing step returns
 * immediately with a problem text, and present and free are set only as far as the checks got. On
 * Windows only the location and a problem are given.
 */
#include "devices/serialportprobe.h"

#include <QFileInfo>

#ifndef _WIN32
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace balvora {

QString serialPortLocation(const QString &portName)
{
#ifdef _WIN32
    return portName;
#else
    // "ttyUSB0" becomes "/dev/ttyUSB0", and "/dev/ttyS0" stays as it is.
    return portName.startsWith(u'/') ? portName : QStringLiteral("/dev/") + portName;
#endif
}

SerialPortState SerialPortState::probe(const QString &portName)
{
    SerialPortState s;
    s.location = serialPortLocation(portName);
#ifdef _WIN32
    s.problem = QStringLiteral("verificação de porta serial não disponível nesta plataforma");
    return s;
#else
    const QByteArray path = QFileInfo(s.location).absoluteFilePath().toLocal8Bit();
    struct stat st = {};
    // A blank name counts as a missing port instead of being looked up under /dev/.
    if (portName.trimmed().isEmpty() || ::stat(path.constData(), &st) != 0) {
        s.problem = QStringLiteral("porta %1 não existe").arg(s.location);
        return s;
    }
    if (!S_ISCHR(st.st_mode)) {
        s.problem = QStringLiteral("%1 não é uma porta serial (não é um dispositivo de caracteres)").arg(s.location);
        return s;
    }
    s.present = true;
    // O_NONBLOCK keeps the open from waiting on the line, and O_NOCTTY keeps the port from
    // becoming this process's controlling terminal.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        // Only EBUSY is reported as in use; any other error is reported with the system's text for
        // it.
        s.problem = e == EBUSY ? QStringLiteral("porta %1 em uso por outro programa").arg(s.location)
                               : QStringLiteral("porta %1 não abre: %2").arg(s.location, QString::fromLocal8Bit(std::strerror(e)));
        return s;
    }
    // root opens a port another program holds exclusively; the exclusive mark tells.
    int exclusive = 0;
#ifdef TIOCGEXCL
    // If the query fails, the port is treated as not exclusive.
    if (::ioctl(fd, TIOCGEXCL, &exclusive) != 0)
        exclusive = 0;
#endif
    ::close(fd);
    if (exclusive) {
        s.problem = QStringLiteral("porta %1 em uso por outro programa").arg(s.location);
        return s;
    }
    s.free = true;
    return s;
#endif
}

} // namespace balvora
