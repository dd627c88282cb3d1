// balvora-admin sync-erp: refreshes the station's local copies of the ERP views from the ERP
// database, as configured in BalvoraConfig.ini beside the program.
#include "admin/admincommand.h"
#include "admin/stationdatabases.h"
#include "data/erpsync.h"

namespace {

constexpr int SyncStatementTimeoutSeconds = 300;

int syncErp(balvora::admin::Context &c)
{
    using namespace balvora;
    QList<const TableLayout *> views;
    for (const QString &name : std::as_const(c.arguments)) {
        const TableLayout *v = tables::erpView(name);
        if (!v) {
            c.err << "sync-erp: \"" << name << "\" não é uma das visões do ERP copiadas pela estação\n";
            return 2;
        }
        views.append(v);
    }
    if (views.isEmpty())
        views = tables::erpViews();

    admin::StationDatabases station(c);
    // A whole view is read in one statement: a large one may take longer than a screen's list.
    station.remote().setStatementTimeout(SyncStatementTimeoutSeconds);
    if (!station.open(QStringLiteral("sync-erp")))
        return 1;
    c.out << "sync-erp: copiando as visões do ERP para o banco local (" << station.describe() << ")\n";
    c.out.flush();
    ErpSync sync(station.remote().database(), station.local().database());
    sync.setViewDone([&](const ErpSync::ViewResult &r) {
        if (r.ok)
            c.out << "  " << r.view.leftJustified(28) << ' ' << r.rows << " linhas\n";
        else
            c.err << "  " << r.view << ": FALHOU: " << r.error << '\n';
        c.out.flush();
        c.err.flush();
    });
    const QList<ErpSync::ViewResult> results = sync.refresh(views);
    int failed = 0;
    for (const ErpSync::ViewResult &r : results)
        failed += r.ok ? 0 : 1;
    if (failed > 0) {
        c.err << "sync-erp: " << failed << " de " << results.size()
              << " visões não foram copiadas; as cópias locais delas ficaram como estavam\n";
        return 1;
    }
    c.out << "sync-erp: " << results.size() << " visões copiadas\n";
    return 0;
}

const balvora::admin::Registration reg{{QStringLiteral("sync-erp"),
                                        QStringLiteral("[VIEW...]  copies the ERP views (all, or those named) from the remote database into the local copies"),
                                        syncErp}};

} // namespace
