/*
 * Runs the station's start-up. Status texts and progress steps go to the StartupProgress.
 * Connection texts come from the BANCO_DADOS section of the configuration and are set on the data
 * module's connections. The local connection is opened first and the remote one only when the
 * remote switch is on. A failure is logged under the startup category and shown to the operator,
 * and start-up carries on with localOpen or remoteOpen left false.
 */
#include "shell/stationstartup.h"

#include "data/localschema.h"
#include "data/screendatastate.h"
#include "data/tdm1.h"
#include "foundation/dialogs.h"
#include "foundation/settingscheck.h"
#include "foundation/stationconfig.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcStartup, "balvora.startup")

namespace balvora {

StationStartup::StationStartup(StationConfig &config, TDM1 &dm, Dialogs &dialogs, StartupProgress &progress)
    : m_config(config)
    , m_dm(dm)
    , m_dialogs(dialogs)
    , m_progress(progress)
{
}

void StationStartup::run()
{
    m_progress.status(QStringLiteral("Carregando Aplicativo..."));
    // The steps add up to 100 over the whole start-up: 20 and 15 here, 15 in prepareLocal, 30 at
    // the end of run and 20 in finish.
    m_progress.advance(20);
    m_progress.status(QStringLiteral("Carregando Base de Dados..."));
    m_progress.advance(15);

    const QString section = QStringLiteral("BANCO_DADOS");
    const QString remoteText = m_config.readString(section, QStringLiteral("ConnectString_Remoto"), QString());
    // The switch only decides whether openRemote runs. The local connection and all three
    // connection texts are prepared either way.
    const bool remoteSwitch = readRemoteSwitch(m_config, m_dialogs);
    const QString localText = m_config.readString(section, QStringLiteral("ConnectString_Local"), QString());

    prepareLocal(localText, remoteText);
    if (remoteSwitch)
        openRemote();

    m_progress.status(QStringLiteral("Carregando Telas do Sistema..."));
    m_progress.advance(30);
}

void StationStartup::finish()
{
    m_progress.status(QStringLiteral("Finalizando..."));
    m_progress.advance(20);
}

void StationStartup::prepareLocal(const QString &localText, const QString &remoteText)
{
    // Closing all three first means the new texts take effect on closed connections, and running
    // start-up again starts from the same state.
    for (Connection *c : {&m_dm.UniConnection_Local, &m_dm.UniConnection_Remoto, &m_dm.UniConnection_Teste_Banco})
        c->close();
    // The test connection gets the same text as the remote one.
    m_dm.UniConnection_Teste_Banco.setConnectionText(remoteText);
    m_dm.UniConnection_Local.setConnectionText(localText);
    m_dm.UniConnection_Remoto.setConnectionText(remoteText);
    m_progress.status(QStringLiteral("Testando Base de Dados..."));
    m_progress.advance(15);
    m_localOpen = m_dm.UniConnection_Local.open();
    // The driver's error is kept here so that a schema failure below can overwrite it through
    // &reason, and the warning reports whichever step failed.
    QString reason = m_dm.UniConnection_Local.lastError();
    // The embedded local database is the station's own: it creates and upgrades its tables.
    if (m_localOpen && m_dm.UniConnection_Local.engine() == Engine::SQLite) {
        QSqlDatabase db = m_dm.UniConnection_Local.database();
        // Only the SQLite engine gets its tables created or upgraded; any other engine is used as
        // it opened.
        m_localOpen = LocalSchema::ensure(db, &reason);
        // On a schema failure the connection is closed, so a false m_localOpen always goes with a
        // closed local connection.
        if (!m_localOpen)
            m_dm.UniConnection_Local.close();
    }
    if (!m_localOpen) {
        qCWarning(lcStartup).noquote() << "local database:" << reason;
        m_dialogs.systemMessage(QStringLiteral("Atenção!"), QStringLiteral("Não foi possível conectar-se ao banco de dados local."),
                                SystemIcon::Information);
        // This returns before the "Conectando" status. run still calls openRemote afterwards when
        // the switch is on.
        return;
    }
    m_progress.status(QStringLiteral("Base de Dados Local :: Conectando..."));
}

void StationStartup::openRemote()
{
    m_progress.status(QStringLiteral("Base de Dados Remoto :: Conectando..."));
    // Without the remote switch this line never runs and m_remoteOpen stays false.
    m_remoteOpen = m_dm.UniConnection_Remoto.open();
    if (!m_remoteOpen) {
        qCWarning(lcStartup).noquote() << "remote database:" << m_dm.UniConnection_Remoto.lastError();
        m_dialogs.mensagem(QStringLiteral("Não foi possível conectar ao Banco Remoto (NerbNE)!\rOs dados serão consultados e salvos localmente!"),
                           u'C', {BtnOk});
    }
}

} // namespace balvora
