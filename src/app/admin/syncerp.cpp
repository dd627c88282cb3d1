// balvora-admin sync-erp: refreshes the station's local copies of the ERP views from the ERP
// database, as configured in BalvoraConfig.ini beside the program.
#include "app/admin/admincommand.h"
#include "app/admin/stderrdialogs.h"
#include "data/connection.h"
#include "data/erpsync.h"
#include "data/localschema.h"
#include "shell/auditlog.h"
#include "shell/stationconfig.h"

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

    admin::StderrDialogs dialogs(c.err);
    AuditLog log(c.stationFolder, dialogs);
    StationConfig config(c.stationFolder, dialogs, log);
    const QString remoteText = config.readString(QStringLiteral("BANCO_DADOS"), QStringLiteral("ConnectString_Remoto"), QString());
    const QString localText = config.readString(QStringLiteral("BANCO_DADOS"), QStringLiteral("ConnectString_Local"), QString());

    Connection remote(QStringLiteral("UniConnection_Remoto"), c.stationFolder);
    remote.setConnectionText(remoteText);
    // A whole view is read in one statement: a large one may take longer than a screen's list.
    remote.setStatementTimeout(SyncStatementTimeoutSeconds);
    if (!remote.open()) {
        c.err << "sync-erp: não foi possível abrir o banco de dados remoto (ERP): " << remote.lastError() << '\n';
        return 1;
    }
    Connection local(QStringLiteral("UniConnection_Local"), c.stationFolder);
    local.setConnectionText(localText);
    if (!local.open()) {
        c.err << "sync-erp: não foi possível abrir o banco de dados local: " << local.lastError() << '\n';
        return 1;
    }
    QSqlDatabase localDb = local.database();
    if (local.engine() == Engine::SQLite) {
        QString error;
        if (!LocalSchema::ensure(localDb, &error)) {
            c.err << "sync-erp: banco de dados local sem as tabelas da estação: " << error << '\n';
            return 1;
        }
    }

    // Both texts opened, so both parse; describe() never shows the password.
    QString ignored;
    c.out << "sync-erp: copiando de " << ConnectionText::parse(remoteText, &ignored)->describe() << '\n'
          << "          para " << ConnectionText::parse(localText, &ignored)->describe() << '\n';
    c.out.flush();
    ErpSync sync(remote.database(), localDb);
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
