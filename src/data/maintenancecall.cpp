/*
 * Reads and flips a station's maintenance-call flag, keyed by branch and station identifier.
 * isOpen creates the missing row, setOpen only runs the update, and toggle reads and then writes.
 */
#include "data/maintenancecall.h"

#include "data/dataerror.h"
#include "data/rowreader.h"
#include "data/sqlexec.h"
#include "data/tablelayout.h"

namespace balvora {

MaintenanceCall::MaintenanceCall(QSqlDatabase db, QString filial, QString idMaquina)
    : m_db(std::move(db))
    , m_filial(std::move(filial))
    , m_idMaquina(std::move(idMaquina))
{
}

bool MaintenanceCall::isOpen()
{
    const SqlParams key{{QStringLiteral("FILIAL"), m_filial}, {QStringLiteral("ID_MAQUINA"), m_idMaquina}};
    QSqlQuery q = runStatement(m_db, Stmt::MaintenanceCallRead, key);
    if (!q.next()) {
        // The missing row is inserted closed, so the first look reports no call open.
        runStatement(m_db, Stmt::MaintenanceCallInsert, key + SqlParams{{QStringLiteral("STATUS"), QStringLiteral("0")}});
        return false;
    }
    const QString status = RowReader(q.record(), tables::chamadoManutencao().name).text(QStringLiteral("STATUS")).trimmed();
    if (status == QLatin1String("1"))
        return true;
    if (status == QLatin1String("0"))
        return false;
    // Any other status, after trimming, is an error rather than a guess at closed.
    throw DataError(QStringLiteral("CHAMADO_MANUTENCAO.STATUS of station %1/%2 is \"%3\", neither \"0\" nor \"1\"").arg(m_filial, m_idMaquina, status));
}

void MaintenanceCall::setOpen(bool open)
{
    runStatement(m_db, Stmt::MaintenanceCallUpdate,
                 {{QStringLiteral("STATUS"), open ? QStringLiteral("1") : QStringLiteral("0")},
                  {QStringLiteral("FILIAL"), m_filial},
                  {QStringLiteral("ID_MAQUINA"), m_idMaquina}});
}

bool MaintenanceCall::toggle()
{
    // Runs two separate statements: the read (which may insert the row) and then the update.
    const bool open = !isOpen();
    setOpen(open);
    return open;
}

} // namespace balvora
