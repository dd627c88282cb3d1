// balvora: the station program. Its configuration, its log and (by default) its local database
// live beside the program file.
#include "data/stationcontext.h"
#include "data/tdm1.h"
#include "foundation/auditlog.h"
#include "foundation/privatefiles.h"
#include "foundation/secrettext.h"
#include "foundation/singleinstance.h"
#include "foundation/stationconfig.h"
#include "kit/tfrmmensagens.h"
#include "shell/stationstartup.h"
#include "shell/ui/stationstop.h"
#include "shell/ui/tprincipalfrm.h"
#include "shell/ui/tsplashfrm.h"
#include "stationwindows.h"

#include "balvoraversion.h"

#include <QApplication>
#include <QLoggingCategory>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace balvora;

// The kiosk service and its test wait for the first line; the journal keeps both.
Q_LOGGING_CATEGORY(lcStation, "balvora.station", QtInfoMsg)

int main(int argc, char *argv[])
{
    // Answered before any window system is asked for, so it works on a terminal without one.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("balvora %s\n", BALVORA_VERSION);
        return 0;
    }
    // Passwords and fingerprint templates live in the files the station writes: none of them is
    // for other users, and no log line carries a password.
    privatefiles::restrictNewFiles();
    secrettext::installLogFilter();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(BALVORA_VERSION));
    const QString folder = QCoreApplication::applicationDirPath();
    qCInfo(lcStation).noquote() << "balvora" << QCoreApplication::applicationVersion() << "starting in" << folder;
    privatefiles::tightenStationFolder(folder);
    WidgetDialogs dialogs;
    // From here on a stop from the service manager ends the station with status 0, during the
    // start-up's dialogs as well.
    StationStop stop(dialogs);
    AuditLog log(folder, dialogs);

    SingleInstance instance;
    if (!instance.tryAcquire()) {
        refuseSecondInstance(dialogs, log, instance);
        return 0;
    }

    auto splash = std::make_unique<TSplashFrm>();
    if (app.arguments().value(1) != QLatin1String("ns"))
        splash->show();
    splash->repaint();
    QCoreApplication::processEvents();

    // No display name: Qt would append " — Balvora" to every window's title ("Informação —
    // Balvora"), and the titles are the station's own captions.
    QApplication::setApplicationName(QStringLiteral("Balvora"));

    TDM1 dm(folder);
    StationConfig config(folder, dialogs, log);
    StationStartup startup(config, dm, dialogs, *splash);
    startup.run();

    StationContext context{folder, dialogs, log, config, dm};
    context.stopping = stop.requested();
    QObject::connect(&stop, &StationStop::stopping, &stop, [&context] { context.stopping = true; });
    TPrincipalFrm menu(context);
    registerStationWindows(menu);
    startup.finish();
    splash.reset();

    QObject::connect(&instance, &SingleInstance::raiseRequested, &menu, &TPrincipalFrm::bringForward);
    // Closing the menu ends the program, service windows still open included; closing a service
    // window only returns to the menu.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&menu, &TPrincipalFrm::closed, &app, &QApplication::quit);
    int status = 0;
    if (!stop.requested()) {
        menu.showFullScreenMenu();
        qCInfo(lcStation).noquote() << "main menu shown on" << QGuiApplication::platformName() << "in" << folder;
        status = app.exec();
    }
    if (stop.requested()) {
        // Every window closes as by its own "Fechar", without its question: ports and readers are
        // released before the databases they wrote to go.
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        status = 0;
        qCInfo(lcStation) << "stopped from outside: the station ends with status" << status;
        return status;
    }
    qCInfo(lcStation) << "main menu closed: the station ends with status" << status;
    return status;
}
