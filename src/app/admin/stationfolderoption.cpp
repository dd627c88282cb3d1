/*
 * Scans a command's arguments for the station-folder option, checks that the folder exists and
 * stores its absolute path in the context.
 */
#include "admin/stationfolderoption.h"

#include <QDir>
#include <QFileInfo>

namespace balvora::admin {

bool takeFolderOption(Context &c, const QString &command)
{
    const QString option = QStringLiteral("--folder");
    // Only the first occurrence is taken: ["--json","--folder","/srv/st"] leaves ["--json"]. A
    // trailing "--folder" with no value is passed over and stays in the arguments.
    for (qsizetype i = 0; i < c.arguments.size(); ++i) {
        QString folder;
        if (c.arguments[i] == option && i + 1 < c.arguments.size()) {
            folder = c.arguments[i + 1];
            c.arguments.remove(i, 2);
        } else if (c.arguments[i].startsWith(option + u'=')) {
            folder = c.arguments[i].mid(option.size() + 1);
            c.arguments.remove(i);
        } else {
            continue;
        }
        if (!QFileInfo(folder).isDir()) {
            c.err << command << ": a pasta da estação \"" << folder << "\" não existe\n";
            return false;
        }
        c.stationFolder = QDir(folder).absolutePath();
        return true;
    }
    return true;
}

} // namespace balvora::admin
