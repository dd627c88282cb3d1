#pragma once

#include "data/localschema.h"
#include "data/tdm1.h"
#include "foundation/auditlog.h"
#include "foundation/stationconfig.h"

#include "benchdevices.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

// The station the recording benchmarks measure on: its configuration in a scratch folder, the
// label printer on a drained serial port, the local SQLite database with its schema, and the
// remote database once the local table has been filled.

namespace balvora {

inline void must(QSqlQuery &q, const char *what)
{
    if (!q.exec())
        qFatal("%s: %s", what, qPrintable(q.lastError().text()));
}

// An insert of every column in `columns`, bound by position.
inline QString insertStatement(const QString &table, const QStringList &columns)
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u','));
}

struct BenchStation
{
    explicit BenchStation(const QString &folder)
        : log(folder, dialogs)
        , config(folder, dialogs, log)
        , dm(folder)
    {
        config.CreateIniFile();
        config.writeInteger(QStringLiteral("IMPRESSAO"), QStringLiteral("Tipo_Conexao"), 0);
        config.writeString(QStringLiteral("IMPRESSAO"), QStringLiteral("PortName"), printerPort.name());
        dm.UniConnection_Local.setConnectionText(QStringLiteral("Provider Name=SQLite;Data Source=%1/station.db").arg(folder));
        if (!dm.UniConnection_Local.open())
            qFatal("%s", qPrintable(dm.UniConnection_Local.lastError()));
        QString error;
        QSqlDatabase db = local();
        if (!LocalSchema::ensure(db, &error))
            qFatal("%s", qPrintable(error));
    }

    QSqlDatabase local() { return dm.UniConnection_Local.database(); }

    void openRemote(const QString &remoteText)
    {
        dm.UniConnection_Remoto.setConnectionText(remoteText);
        dm.UniConnection_Teste_Banco.setConnectionText(remoteText);
        if (!dm.UniConnection_Remoto.open())
            qFatal("%s", qPrintable(dm.UniConnection_Remoto.lastError()));
    }

    CountingDialogs dialogs;
    AuditLog log;
    StationConfig config;
    DrainedPrinterPort printerPort;
    TDM1 dm;
};

} // namespace balvora
