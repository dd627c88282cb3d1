#include "data/tdm1.h"

#include "shell/dialogs.h"
#include "shell/stationconfig.h"

namespace balvora {

TDM1::TDM1(QString stationFolder)
    : UniConnection_Local(QStringLiteral("UniConnection_Local"), stationFolder)
    , UniConnection_Remoto(QStringLiteral("UniConnection_Remoto"), stationFolder)
    , UniConnection_Teste_Banco(QStringLiteral("UniConnection_Teste_Banco"), stationFolder)
    , UniConnection_Laboratorio(QStringLiteral("UniConnection_Laboratorio"), stationFolder)
    , m_stationFolder(std::move(stationFolder))
{
}

bool TDM1::openLaboratorio(StationConfig &config, Dialogs &dialogs)
{
    UniConnection_Laboratorio.close();
    UniConnection_Laboratorio.setConnectionText(
        config.readString(QStringLiteral("LABORATORIO"), QStringLiteral("ConnectString_Laboratorio"), QString()));
    if (UniConnection_Laboratorio.open())
        return true;
    dialogs.notice(QStringLiteral("Não foi possível conectar-se ao banco de dados."));
    return false;
}

} // namespace balvora
