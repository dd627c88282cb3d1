// balvora-admin: maintenance commands for a technician at a station terminal. It reads the same
// BalvoraConfig.ini beside the program as the station itself.
#include "admin/admincommand.h"
#include "admin/stationuser.h"
#include "foundation/privatefiles.h"
#include "foundation/secrettext.h"

#include "balvoraversion.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

#include <cstdio>

namespace balvora::admin {

namespace {
QList<Command> &registry()
{
    static QList<Command> list;
    return list;
}
} // namespace

Registration::Registration(Command command)
{
    registry().append(std::move(command));
}

const QList<Command> &commands()
{
    return registry();
}

} // namespace balvora::admin

int main(int argc, char *argv[])
{
    using namespace balvora::admin;
    // The same files as the station's, under the same rules: nothing it creates is for other
    // users, an older file it owns is closed to them, and no output line carries a password.
    balvora::privatefiles::restrictNewFiles();
    balvora::secrettext::installLogFilter();
    // Commands that draw need Qt's fonts, which come with a GUI application; off screen, so they
    // run where no display is.
    bool drawsPictures = false;
    for (const Command &c : commands())
        drawsPictures = drawsPictures || (argc > 1 && c.drawsPictures && c.name == QLatin1String(argv[1]));
    std::unique_ptr<QCoreApplication> application;
    if (drawsPictures) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication &app = *application;
    QCoreApplication::setApplicationVersion(QStringLiteral(BALVORA_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    const auto usage = [&](QTextStream &s) {
        s << "usage: balvora-admin COMMAND [ARGUMENTS] | --version\n";
        for (const Command &c : commands())
            s << "  " << c.name << ' ' << c.usage << '\n';
    };
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        usage(args.isEmpty() ? err : out);
        return args.isEmpty() ? 2 : 0;
    }
    if (args.first() == QLatin1String("--version")) {
        out << "balvora-admin " << QCoreApplication::applicationVersion() << '\n';
        return 0;
    }
    const QString name = args.takeFirst();
    for (const Command &c : commands()) {
        if (c.name == name) {
            if (!actAsStationUser(QCoreApplication::applicationDirPath(), err))
                return 1;
            balvora::privatefiles::tightenStationFolder(QCoreApplication::applicationDirPath());
            Context context{args, QCoreApplication::applicationDirPath(), out, err};
            const int status = c.run(context);
            out.flush();
            err.flush();
            return status;
        }
    }
    err << "balvora-admin: unknown command \"" << name << "\"\n";
    usage(err);
    return 2;
}
