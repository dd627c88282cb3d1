// Renders the station's real windows into PNG files for the documentation:
//   balvora-screenshots OUTPUT_FOLDER
// Run with QT_QPA_PLATFORM=offscreen; each window is built on a throwaway station folder, the
// production screen on one filled with the demo plant.
#include "stationwindows.h"
#include "data/erpsync.h"
#include "data/localschema.h"
#include "data/tdm1.h"
#include "demoplant.h"
#include "devices/indicatorlibrary.h"
#include "production/ui/tapontamentofrm.h"
#include "data/dataerror.h"
#include "shell/auditlog.h"
#include "shell/messagelayout.h"
#include "shell/silentdialogs.h"
#include "shell/stationconfig.h"
#include "shell/ui/tfrmmensagens.h"
#include "shell/ui/tprincipalfrm.h"
#include "shell/ui/tsplashfrm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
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

void press(QWidget &screen, const char *button)
{
    if (auto *b = screen.findChild<QAbstractButton *>(QLatin1String(button)))
        b->click();
    QCoreApplication::processEvents();
}

// Each page of "Apontamento de Produção", walked as an operator walks it on the demo plant: an
// extrusion station (Extrusão tare) with the ERP and the local database in SQLite files.
bool productionPages(const QDir &out)
{
    QTemporaryDir station;
    SilentDialogs dialogs;
    AuditLog log(station.path(), dialogs);
    StationConfig config(station.path(), dialogs, log);
    config.CreateIniFile();
    config.writeInteger(QStringLiteral("BALANCA"), QStringLiteral("Impressao_Digital"), 1);
    config.writeInteger(QStringLiteral("MAQUINA"), QStringLiteral("TARA"), 1);
    TDM1 dm(station.path());
    const QString erpText = QStringLiteral("Provider Name=SQLite;Data Source=%1").arg(station.filePath(QStringLiteral("erp.db")));
    dm.UniConnection_Remoto.setConnectionText(erpText);
    dm.UniConnection_Teste_Banco.setConnectionText(erpText);
    dm.UniConnection_Local.setConnectionText(
        QStringLiteral("Provider Name=SQLite;Data Source=%1").arg(station.filePath(QStringLiteral("station.db"))));
    if (!dm.UniConnection_Remoto.open() || !dm.UniConnection_Local.open()) {
        QTextStream(stderr) << "demo databases do not open\n";
        return false;
    }
    try {
        QSqlDatabase erp = dm.UniConnection_Remoto.database();
        QSqlDatabase local = dm.UniConnection_Local.database();
        QString error;
        if (!LocalSchema::ensure(local, &error)) {
            QTextStream(stderr) << error << '\n';
            return false;
        }
        demo::createErpSchema(erp);
        demo::fillErp(erp, QDate::currentDate());
        demo::fillOperators(local, QDateTime::currentDateTime());
        if (!ErpSync::allOk(ErpSync(erp, local).refresh())) {
            QTextStream(stderr) << "local copies of the ERP views not filled\n";
            return false;
        }
    } catch (const DataError &e) {
        QTextStream(stderr) << e.message() << '\n';
        return false;
    }
    StationContext context{station.path(), dialogs, log, config, dm};
    IndicatorLibrary indicator(station.filePath(QStringLiteral("no-indicator-library")));
    bool ok = true;
    {
        TApontamentoFrm screen(context, ProductionScreenDevices{{}, indicator});
        screen.setAttribute(Qt::WA_DeleteOnClose, false);
        screen.resize(1280, 800);
        ok &= save(screen, out, QStringLiteral("production-1-operator.png"));
        press(screen, "sBitBtn1");
        ok &= save(screen, out, QStringLiteral("production-2-cost-centre.png"));
        press(screen, "sBitBtn3");
        ok &= save(screen, out, QStringLiteral("production-3-product.png"));
        press(screen, "sBitBtn5");
        ok &= save(screen, out, QStringLiteral("production-4-resource.png"));
        press(screen, "sBitBtn7");
        press(screen, "sRadioGroup1_Caixa");
        ok &= save(screen, out, QStringLiteral("production-5-tare.png"));
        press(screen, "sBitBtn12");
        if (auto *tubes = screen.findChild<QLineEdit *>(QStringLiteral("sCurrencyEdit1")))
            tubes->setText(QStringLiteral("2"));
        press(screen, "sBitBtn12");
        ok &= save(screen, out, QStringLiteral("production-6-weighing.png"));
        screen.hide();
    }
    return ok;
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
    registerStationWindows(menu);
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

    ok &= productionPages(out);
    return ok ? 0 : 1;
}
