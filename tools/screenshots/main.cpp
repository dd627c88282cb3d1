// Renders the station's real windows into PNG files for the documentation:
//   balvora-screenshots OUTPUT_FOLDER
// Run with QT_QPA_PLATFORM=offscreen; each window is built on a throwaway station folder.
#include "data/tdm1.h"
#include "shell/auditlog.h"
#include "shell/messagelayout.h"
#include "shell/silentdialogs.h"
#include "shell/stationconfig.h"
#include "shell/ui/tfrmmensagens.h"
#include "shell/ui/tprincipalfrm.h"
#include "shell/ui/tsplashfrm.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

using namespace balvora;

namespace {

bool save(QWidget &widget, const QDir &out, const QString &name)
{
    widget.show();
    QCoreApplication::processEvents();
    const QString file = out.filePath(name);
    if (!widget.grab().save(file)) {
        QTextStream(stderr) << "cannot write " << file << '\n';
        return false;
    }
    QTextStream(stdout) << file << '\n';
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: balvora-screenshots OUTPUT_FOLDER\n";
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    out.mkpath(QStringLiteral("."));
    QTemporaryDir station;
    SilentDialogs dialogs;
    AuditLog log(station.path(), dialogs);
    StationConfig config(station.path(), dialogs, log);
    TDM1 dm(station.path());
    StationContext context{station.path(), dialogs, log, config, dm};

    bool ok = true;
    TPrincipalFrm menu(context);
    menu.resize(1130, 700);
    ok &= save(menu, out, QStringLiteral("main-menu.png"));

    TSplashFrm splash;
    splash.status(QStringLiteral("Carregando Base de Dados..."));
    splash.advance(35);
    ok &= save(splash, out, QStringLiteral("splash.png"));

    TfrmMensagens message;
    message.apply(QStringLiteral("Não foi possível conectar ao Banco Remoto (NerbNE)!\rOs dados serão consultados e salvos localmente!"),
                  MessageLayout::forMessage(u'C', {BtnOk}, MessageLayout::initialCaption()));
    ok &= save(message, out, QStringLiteral("message-dialog.png"));
    return ok ? 0 : 1;
}
