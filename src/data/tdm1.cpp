/*
 * Creates the data module, naming each of its four connections after its member and giving each
 * the station folder.
 */
#include "data/tdm1.h"

namespace balvora {

TDM1::TDM1(QString stationFolder)
    : UniConnection_Local(QStringLiteral("UniConnection_Local"), stationFolder)
    , UniConnection_Remoto(QStringLiteral("UniConnection_Remoto"), stationFolder)
    , UniConnection_Teste_Banco(QStringLiteral("UniConnection_Teste_Banco"), stationFolder)
    , UniConnection_Laboratorio(QStringLiteral("UniConnection_Laboratorio"), stationFolder)
    , m_stationFolder(std::move(stationFolder))
{
}

} // namespace balvora
