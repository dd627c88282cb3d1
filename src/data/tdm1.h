#pragma once

#include "data/connection.h"

#include <QSqlQuery>
#include <QString>

namespace balvora {

// The data module: the station's connections, created once at start-up and kept for the run.
class TDM1
{
public:
    explicit TDM1(QString stationFolder);

    Connection UniConnection_Local;
    Connection UniConnection_Remoto;
    Connection UniConnection_Teste_Banco;   // the remote database, used only to probe it
    Connection UniConnection_Laboratorio;

    // The query that runs the database update scripts, on the local connection.
    QSqlQuery UniQryAtualiza() const { return QSqlQuery(UniConnection_Local.database()); }

    const QString &stationFolder() const { return m_stationFolder; }

private:
    QString m_stationFolder;
};

} // namespace balvora
