#pragma once

#include <Qt>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

#include <functional>

namespace balvora {

class Connection;
class Dialogs;
class StationConfig;
class TDM1;

// BANCO_DADOS / Conexao_Remota. A value other than 0 or 1 is shown (key, value and file) and
// counts as off: nothing is written to a database nobody chose, and the records stay local and
// pending until the value is corrected and they are resent.
bool readRemoteSwitch(StationConfig &config, Dialogs &dialogs);

// What a screen that reads ERP data knows about the remote database for its lifetime: the remote
// switch, whether the remote database answered at the last look, and to which connection its set
// of ERP queries is bound. The screen shows the state through `indicator`.
class ScreenDataState
{
public:
    // Receives true for "Conectado", false for "Desconectado".
    using Indicator = std::function<void(bool connected)>;

    ScreenDataState(TDM1 &dm, QStringList erpQueries, bool remoteSwitch, Indicator indicator);

    // The screen's creation: bound to the remote connection and on line when it is connected at
    // this moment, else bound to the local one and off line.
    void create();

    void ApontamentoUniQryRemoto();
    void ApontamentoUniQryLocal();

    // Before a query of the set is reopened: remote when the switch is on, local otherwise.
    void rebind();

    // Probes the remote database through the test connection (kept open and asked a trivial
    // statement, reopened when that fails; either bounded by its login timeout), shows the result
    // and keeps it as the online flag. Never reports an error.
    bool OnlineRemoto();

    // Where the screen's ERP queries run now.
    Connection &erpConnection() const { return *m_bound; }

    // Opens a query of the screen's ERP set where it runs now. A connection closed by an outage is
    // opened first (bounded by its login timeout), as a query opened on a closed connection opens
    // it, so the lists come back with the ERP without a restart. A read that fails on a connection
    // that was open is run once more on a new one: the server may have restarted under it, and a
    // read changes nothing; one that ran out of time is not, as the operator would wait as long
    // again. Throws DataError (the technical account and the operator's Portuguese text) when it
    // still fails. Each call opens a new list for the NULL log of RowReader.
    using Read = std::function<QSqlQuery(const QSqlDatabase &)>;
    QSqlQuery readErp(const Read &read);
    const QStringList &erpQueries() const { return m_erpQueries; }
    bool online() const { return m_online; }
    bool remoteSwitch() const { return m_remoteSwitch; }

private:
    void show(bool connected);

    TDM1 &m_dm;
    QStringList m_erpQueries;
    bool m_remoteSwitch;
    Indicator m_indicator;
    Connection *m_bound;
    bool m_online = false;
};

} // namespace balvora
