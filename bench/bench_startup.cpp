// Start-up to the main menu on the embedded default, and the remote probe against a server that
// never answers. Figures are printed next to their references measured in the same run:
//   start-up: against opening the same SQLite file and showing an empty window with bare Qt;
//   probe, and start-up with the remote database silent: against the login timeout that bounds
//   them.
#include "data/screendatastate.h"
#include "data/stationcontext.h"
#include "data/tdm1.h"
#include "foundation/auditlog.h"
#include "foundation/silentdialogs.h"
#include "foundation/stationconfig.h"
#include "shell/stationstartup.h"
#include "shell/ui/tprincipalfrm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTextStream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace balvora;

namespace {

struct NoProgress : StartupProgress
{
    void status(const QString &) override {}
    void advance(int) override {}
};

double startupMs(const QString &folder)
{
    QElapsedTimer t;
    t.start();
    SilentDialogs dialogs;
    AuditLog log(folder, dialogs);
    StationConfig config(folder, dialogs, log);
    TDM1 dm(folder);
    NoProgress progress;
    StationStartup startup(config, dm, dialogs, progress);
    startup.run();
    StationContext context{folder, dialogs, log, config, dm};
    TPrincipalFrm menu(context);
    startup.finish();
    menu.showFullScreenMenu();
    QCoreApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}

double bareMs(const QString &folder)
{
    QElapsedTimer t;
    t.start();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
        db.setDatabaseName(folder + QStringLiteral("/station.db"));
        db.open();
        QWidget window;
        window.resize(1130, 700);
        window.show();
        QCoreApplication::processEvents();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bare"));
    return t.nsecsElapsed() / 1e6;
}

// The station's configuration in `folder`: the embedded local database and the remote one.
void configure(const QString &folder, const QString &remoteText, bool remoteSwitch)
{
    SilentDialogs dialogs;
    AuditLog log(folder, dialogs);
    StationConfig config(folder, dialogs, log);
    config.writeString(QStringLiteral("BANCO_DADOS"), QStringLiteral("ConnectString_Local"),
                       QStringLiteral("Provider Name=SQLite;Data Source=station.db"));
    config.writeString(QStringLiteral("BANCO_DADOS"), QStringLiteral("ConnectString_Remoto"), remoteText);
    config.writeBool(QStringLiteral("BANCO_DADOS"), QStringLiteral("Conexao_Remota"), remoteSwitch);
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    configure(dir.path(), QString(), false);
    QList<double> station, bare;
    for (int i = 0; i < 15; ++i) {
        station.append(startupMs(dir.path()));
        bare.append(bareMs(dir.path()));
    }
    out << QStringLiteral("start-up to the main menu (SQLite, remote off): %1 ms; bare Qt open+show: %2 ms; ratio %3\n")
               .arg(median(station), 0, 'f', 1)
               .arg(median(bare), 0, 'f', 1)
               .arg(median(station) / median(bare), 0, 'f', 2);

    // A listener whose connections the kernel accepts and nobody ever answers.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(fd, 16);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    const int port = ntohs(address.sin_port);

    for (const QString &provider : {QStringLiteral("PostgreSQL"), QStringLiteral("SQL Server")}) {
        TDM1 dm(dir.path());
        dm.UniConnection_Teste_Banco.setConnectionText(
            QStringLiteral("Provider Name=%1;Data Source=127.0.0.1;Port=%2;Initial Catalog=erp;User ID=sa;Password=x").arg(provider).arg(port));
        ScreenDataState state(dm, {}, true, {});
        QElapsedTimer t;
        t.start();
        const bool online = state.OnlineRemoto();
        const double ms = t.nsecsElapsed() / 1e6;
        const double bound = Connection::DefaultLoginTimeoutSeconds * 1000.0;
        out << QStringLiteral("OnlineRemoto against a silent %1 server: %2 ms (%3); bound %4 ms; ratio %5\n")
                   .arg(provider)
                   .arg(ms, 0, 'f', 0)
                   .arg(online ? QStringLiteral("on line?!") : QStringLiteral("off line"))
                   .arg(bound, 0, 'f', 0)
                   .arg(ms / bound, 0, 'f', 2);
    }
    // Start-up with the remote switch on and the remote database silent: it must give up within
    // the login timeout and go on with local data.
    {
        QTemporaryDir silentDir;
        configure(silentDir.path(),
                  QStringLiteral("Provider Name=PostgreSQL;Data Source=127.0.0.1;Port=%1;Initial Catalog=erp;User ID=sa;Password=x").arg(port),
                  true);
        SilentDialogs dialogs;
        AuditLog log(silentDir.path(), dialogs);
        StationConfig config(silentDir.path(), dialogs, log);
        TDM1 dm(silentDir.path());
        NoProgress progress;
        StationStartup startup(config, dm, dialogs, progress);
        QElapsedTimer t;
        t.start();
        startup.run();
        startup.finish();
        const double ms = t.nsecsElapsed() / 1e6;
        const double bound = Connection::DefaultLoginTimeoutSeconds * 1000.0;
        out << QStringLiteral("start-up with a silent remote PostgreSQL server: %1 ms (%2); bound %3 ms; ratio %4\n")
                   .arg(ms, 0, 'f', 0)
                   .arg(dm.UniConnection_Remoto.isConnected() ? QStringLiteral("remote open?!") : QStringLiteral("went on locally"))
                   .arg(bound, 0, 'f', 0)
                   .arg(ms / bound, 0, 'f', 2);
    }
    ::close(fd);
    return 0;
}
