#pragma once

// The databases of a recording test: the station's local SQLite file with its schema and the ERP
// connections, on a scratch PostgreSQL database or on a server the test stands up itself.

#include "support/enginefixture.h"
#include "data/localschema.h"
#include "data/schemasql.h"
#include "data/tdm1.h"
#include "support/pgscratch.h"

#include <QSqlDatabase>
#include <QString>
#include <QTest>

#include <memory>

namespace balvora::test {

// Opens `file` as the station's local database and brings its schema up to date.
[[nodiscard]] inline bool openLocalStation(TDM1 &dm, const QString &file)
{
    [&] {
        dm.UniConnection_Local.setConnectionText(QStringLiteral("Provider Name=SQLite;Data Source=%1").arg(file));
        QVERIFY2(dm.UniConnection_Local.open(), qPrintable(dm.UniConnection_Local.lastError()));
        QSqlDatabase db = dm.UniConnection_Local.database();
        QString error;
        QVERIFY2(LocalSchema::ensure(db, &error), qPrintable(error));
    }();
    return !QTest::currentTestFailed();
}

// Points both ERP connections at `connectionText` with a short login timeout and opens the remote
// one; whether it opened is for the test to see.
inline void openRemote(TDM1 &dm, const QString &connectionText)
{
    for (Connection *c : {&dm.UniConnection_Remoto, &dm.UniConnection_Teste_Banco}) {
        c->setConnectionText(connectionText);
        c->setLoginTimeout(2);
    }
    dm.UniConnection_Remoto.open();
}

// A scratch PostgreSQL database with the station's tables, opened as the ERP; false (with `pg`'s
// error string) when it could not be made.
[[nodiscard]] inline bool openScratchErp(TDM1 &dm, std::unique_ptr<PgScratch> &pg)
{
    pg = std::make_unique<PgScratch>();
    if (!pg->create() || !pg->runScript(dbScript(QStringLiteral("postgresql"), schemasql::Group::Station)))
        return false;
    openRemote(dm, pg->connectionText());
    return true;
}

} // namespace balvora::test
