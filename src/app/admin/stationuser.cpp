#include "admin/stationuser.h"

#ifndef _WIN32
#include <QFile>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace balvora::admin {

namespace {
constexpr char StationUser[] = "balvora";
}

bool actAsStationUser(const QString &stationFolder, QTextStream &err)
{
#ifdef _WIN32
    Q_UNUSED(stationFolder);
    Q_UNUSED(err);
    return true;
#else
    if (geteuid() != 0)
        return true;
    const passwd *user = getpwnam(StationUser);
    struct stat folder {};
    if (!user || stat(QFile::encodeName(stationFolder).constData(), &folder) != 0 || folder.st_gid != user->pw_gid)
        return true;
    const uid_t uid = user->pw_uid;
    const gid_t gid = user->pw_gid;
    // Groups first (dialout, lp: the scale and the printers), then the group, then the user, which
    // gives up root for good.
    if (initgroups(StationUser, gid) != 0 || setgid(gid) != 0 || setuid(uid) != 0 || geteuid() != uid) {
        err << "balvora-admin: não foi possível agir como o usuário " << StationUser << " da estação em "
            << stationFolder << ": " << std::strerror(errno) << '\n';
        return false;
    }
    return true;
#endif
}

} // namespace balvora::admin
