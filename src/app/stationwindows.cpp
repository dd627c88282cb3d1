#include "stationwindows.h"

#include "devices/fprintengine.h"
#include "devices/indicatorlibrary.h"
#include "losses/ui/tapontamentoperdasfrm.h"
#include "data/tdm1.h"
#include "options/ui/talterarfrm.h"
#include "production/ui/tapontamentofrm.h"
#include "settings/scheduledupdate.h"
#include "settings/updatescripts.h"
#include "settings/ui/tconfigfrm.h"
#include "settings/ui/tloginfrm.h"
#include "records/ui/thorasimprodfrm.h"
#include "records/ui/tsolicitservicosfrm.h"
#include "records/ui/ttransferenciafrm.h"
#include "shell/ui/tprincipalfrm.h"

#include <memory>

namespace balvora {

void registerStationWindows(TPrincipalFrm &menu)
{
    // One indicator library for the whole station, loaded by the scale reading when first needed;
    // the menu's factories keep it alive as long as the menu lives.
    auto indicator = std::make_shared<IndicatorLibrary>(IndicatorLibrary::defaultFileName());

    // The label printer is the screen's own: it reads IMPRESSAO at each label and its serial port
    // closes with the screen. Both weighing screens open the options window over themselves.
    menu.setServiceWindow(TPrincipalFrm::Producao, [indicator](StationContext &context) -> QWidget * {
        auto *window = new TApontamentoFrm(
            context, ProductionScreenDevices{FprintEngine::factory(), *indicator, {}, &TAlterarFrm::openOver});
        window->showFullScreenWindow();
        return window;
    });

    menu.setServiceWindow(TPrincipalFrm::Perdas, [indicator](StationContext &context) -> QWidget * {
        auto *window = new TApontamentoPerdasFrm(
            context, WeighingScreenDevices{FprintEngine::factory(), *indicator, {}, &TAlterarFrm::openOver});
        window->showFullScreenWindow();
        return window;
    });
    // "Configurações": the login first, then the settings screen.
    menu.setSettingsLogin([](StationContext &context) {
        TLoginFrm login(context);
        login.exec();
    });
    menu.setServiceWindow(TPrincipalFrm::Configuracoes, [indicator](StationContext &context) -> QWidget * {
        auto *window = new TConfigFrm(context, SettingsScreenDevices{FprintEngine::factory(), *indicator});
        window->showFullScreenWindow();
        return window;
    });
    // The scheduled update check stays stopped (Timer1 is never started); its handler is wired
    // so that starting it is the only step left.
    auto scheduled = std::make_shared<std::unique_ptr<ScheduledUpdateCheck>>();
    menu.setScheduledUpdate([scheduled](StationContext &context) {
        if (!*scheduled)
            *scheduled = std::make_unique<ScheduledUpdateCheck>(context.config, context.dialogs);
        return (*scheduled)->tick(context.clock(), {context.dm.UniConnection_Local.connectionText(), context.dm.stationFolder()});
    });
    menu.setServiceWindow(TPrincipalFrm::Transferencia, [](StationContext &context) -> QWidget * {
        auto *window = new TTransferenciaFrm(context, FprintEngine::factory());
        window->showFullScreenWindow();
        return window;
    });
    menu.setServiceWindow(TPrincipalFrm::HorasImprodutivas, [](StationContext &context) -> QWidget * {
        auto *window = new THorasImprodFrm(context, FprintEngine::factory());
        window->showFullScreenWindow();
        return window;
    });
    menu.setServiceWindow(TPrincipalFrm::SolicitacaoServicos, [](StationContext &context) -> QWidget * {
        auto *window = new TSolicitServicosFrm(context, FprintEngine::factory());
        window->showFullScreenWindow();
        return window;
    });

    // The other services' windows are registered here as they are built; until then their
    // buttons stay disabled on the menu.
}

} // namespace balvora
