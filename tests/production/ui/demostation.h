#pragma once

// A station with the demo plant, for the tests that open the production screen without the
// scale or the printer: the ERP in its own SQLite file (the remote database), the station's
// local database with the demo operators and its copies of the ERP views.

#include <QPointer>
#include <QSqlDatabase>
#include <QTest>

#include "data/erpsync.h"
#include "data/localschema.h"
#include "data/tdm1.h"
#include "demoplant.h"
#include "devices/indicatorlibrary.h"
#include "production/ui/tapontamentofrm.h"
#include "shell/stationconfig.h"
#include "support/teststation.h"

namespace balvora::test {

struct DemoStation : balvora::test::TestStation
{
    TDM1 dm{dir.path()};
    StationContext context{dir.path(), dialogs, log, config, dm};
    IndicatorLibrary indicator{dir.filePath(QStringLiteral("no-indicator-library"))};
    QPointer<TApontamentoFrm> screen;

    explicit DemoStation(bool remoteUp = true)
    {
        config.CreateIniFile();
        config.writeInteger(QStringLiteral("BALANCA"), QStringLiteral("Impressao_Digital"), 1);
        const QString erpText = QStringLiteral("Provider Name=SQLite;Data Source=%1").arg(dir.filePath(QStringLiteral("erp.db")));
        dm.UniConnection_Remoto.setConnectionText(erpText);
        dm.UniConnection_Teste_Banco.setConnectionText(erpText);
        dm.UniConnection_Local.setConnectionText(
            QStringLiteral("Provider Name=SQLite;Data Source=%1").arg(dir.filePath(QStringLiteral("station.db"))));
        if (!dm.UniConnection_Remoto.open() || !dm.UniConnection_Local.open())
            qFatal("demo databases do not open");
        {
            QSqlDatabase erp = dm.UniConnection_Remoto.database();
            QSqlDatabase local = dm.UniConnection_Local.database();
            QString error;
            if (!LocalSchema::ensure(local, &error))
                qFatal("%s", qPrintable(error));
            demo::createErpSchema(erp);
            demo::fillErp(erp, QDate::currentDate());
            demo::fillOperators(local, QDateTime::currentDateTime());
            if (!ErpSync::allOk(ErpSync(erp, local).refresh()))
                qFatal("local copies of the ERP views not filled");
        }
        if (!remoteUp)
            dm.UniConnection_Remoto.close();
    }

    // A screen still open when the test ends goes before the databases it reads.
    ~DemoStation() { delete screen.data(); }

    void set(const char *section, const char *key, const QString &value)
    {
        config.writeString(QLatin1String(section), QLatin1String(key), value);
    }

    TApontamentoFrm *open(FingerprintEngineFactory fingerprints = {})
    {
        screen = new TApontamentoFrm(context, ProductionScreenDevices{std::move(fingerprints), indicator});
        screen->showFullScreenWindow();
        screen->activateWindow();
        if (!QTest::qWaitForWindowActive(screen))
            qWarning("the screen did not become active");
        return screen.data();
    }
};

} // namespace balvora::test
