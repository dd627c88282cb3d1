#pragma once

#include <QSqlDatabase>
#include <QString>

namespace balvora {

// The maintenance call flag of one station in CHAMADO_MANUTENCAO (remote database): "0" no call
// open, "1" a call open. The station's row is created with "0" the first time it is looked for.
class MaintenanceCall
{
public:
    MaintenanceCall(QSqlDatabase db, QString filial, QString idMaquina);

    // Reads the flag, inserting the station's row when it is missing. Throws DataError.
    bool isOpen();
    void setOpen(bool open);
    // Opens a closed call or closes an open one; the new state.
    bool toggle();

    // What "Solicitar Suporte" tells while the ERP is off line; each screen breaks the line as it
    // always has.
    static QString offlineMessage(const QString &lineBreak)
    {
        return QStringLiteral("O Banco de Dados da Nerb encontra-se off-line.") + lineBreak
            + QStringLiteral("Não será possível Solicitar Manutenção!");
    }

private:
    QSqlDatabase m_db;
    QString m_filial;
    QString m_idMaquina;
};

} // namespace balvora
