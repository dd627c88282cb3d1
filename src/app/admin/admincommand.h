#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

namespace balvora::admin {

// What a command gets: its arguments (after the command name), the station folder (where the
// configuration file lives: the program's folder) and the two output streams.
struct Context
{
    QStringList arguments;
    QString stationFolder;
    QTextStream &out;
    QTextStream &err;
};

struct Command
{
    QString name;
    QString usage;    // one line: arguments and what the command does
    std::function<int(Context &)> run;
    bool drawsPictures = false;   // needs fonts and images: runs under a GUI application, off screen
};

// Each command file registers itself with a file-scope `static const Registration`.
struct Registration
{
    explicit Registration(Command command);
};

const QList<Command> &commands();

} // namespace balvora::admin
