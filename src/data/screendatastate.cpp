#include "data/screendatastate.h"

#include "data/connection.h"
#include "data/dataerror.h"
#include "data/operatortexts.h"
#include "data/rowreader.h"
#include "data/tdm1.h"
#include "foundation/configrule.h"
#include "foundation/dialogs.h"
#include "foundation/settingscheck.h"
#include "foundation/stationconfig.h"

#include <QLoggingCategory>

namespace balvora {

namespace {
Q_LOGGING_CATEGORY(lcScreenData, "balvora.db.screen")
}

bool readRemoteSwitch(StationConfig &config, Dialogs &dialogs)
{
    SettingsCheck check(config);
    const bool on = check.truth(QStringLiteral("BANCO_DADOS"), QStringLiteral("Conexao_Remota"), true);
    if (!check.ok()) {
        showRefusal(dialogs, *check.refusal());
        return false;
    }
    return on;
}

ScreenDataState::ScreenDataState(TDM1 &dm, QStringList erpQueries, bool remoteSwitch, Indicator indicator)
    : m_dm(dm)
    , m_erpQueries(std::move(erpQueries))
    , m_remoteSwitch(remoteSwitch)
    , m_indicator(std::move(indicator))
    , m_bound(&dm.UniConnection_Local)
{
}

void ScreenDataState::create()
{
    if (m_dm.UniConnection_Remoto.isConnected()) {
        ApontamentoUniQryRemoto();
        m_online = true;
    } else {
        m_online = false;
        ApontamentoUniQryLocal();
    }
    show(m_online);
}

void ScreenDataState::ApontamentoUniQryRemoto()
{
    m_bound = &m_dm.UniConnection_Remoto;
}

void ScreenDataState::ApontamentoUniQryLocal()
{
    m_bound = &m_dm.UniConnection_Local;
}

void ScreenDataState::rebind()
{
    if (m_remoteSwitch)
        ApontamentoUniQryRemoto();
    else
        ApontamentoUniQryLocal();
}

QSqlQuery ScreenDataState::readErp(const Read &read)
{
    RowReader::beginList();
    const auto openBound = [this] {
        if (!m_bound->open())
            throw DataError(m_bound->lastError(), operatortexts::connectFailed(operatortexts::databaseName(m_bound->name())));
    };
    const bool wasOpen = m_bound->isConnected();
    if (!wasOpen)
        openBound();
    try {
        return read(m_bound->database());
    } catch (const DataError &e) {
        // A session that stopped answering is not tried again: the operator would wait as long
        // again. Its connection stays as it is (a SQL Server session survives its query timeout;
        // a PostgreSQL one cut off fails at once at the next list, which then opens a new one).
        if (!wasOpen || e.timedOut())
            throw;
        qCWarning(lcScreenData) << "reading through" << m_bound->name() << "failed, tried again on a new connection:" << e.message();
        m_bound->close();
        openBound();
        return read(m_bound->database());
    }
}

bool ScreenDataState::OnlineRemoto()
{
    Connection &probe = m_dm.UniConnection_Teste_Banco;
    // The test connection stays open between probes and is asked a trivial statement, a round
    // trip instead of a login. It is opened anew only when it is not open or failed at once (the
    // server restarted or stopped under it); one that got no answer within its bound is given up
    // without a second try, so a silent ERP costs one bound.
    bool connected = false;
    if (probe.isConnected()) {
        bool silent = false;
        connected = probe.answers(&silent);
        if (!connected) {
            probe.close();
            if (!silent)
                connected = probe.open();
        }
    } else {
        connected = probe.open();
    }
    m_online = connected;
    show(connected);
    return connected;
}

void ScreenDataState::show(bool connected)
{
    if (m_indicator)
        m_indicator(connected);
}

} // namespace balvora
