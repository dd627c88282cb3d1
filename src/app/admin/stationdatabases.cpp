/*
 * Builds, for a maintenance command, the station's dialogs, audit log and configuration over the
 * error stream, and two connections whose texts come from BANCO_DADOS. Callers open both with
 * open(), or one with openRemote/openLocal, and then use the accessors; describe() names both for
 * a progress line.
 */
#include "admin/stationdatabases.h"

#include "data/connectiontext.h"
#include "data/localschema.h"

namespace balvora::admin {

// Members are built in their declaration order: the log takes the dialogs and the config takes
// both, so the header must keep them in that order.
StationDatabases::StationDatabases(Context &c)
    : m_c(c)
    , m_dialogs(c.err)
    , m_log(c.stationFolder, m_dialogs)
    , m_config(c.stationFolder, m_dialogs, m_log)
    , m_remote(QStringLiteral("UniConnection_Remoto"), c.stationFolder)
    , m_local(QStringLiteral("UniConnection_Local"), c.stationFolder)
{
}

bool StationDatabases::open(const QString &command)
{
    // This short-circuits: the local database is not opened when the ERP fails.
    return openRemote(command) && openLocal(command);
}

bool StationDatabases::openRemote(const QString &command)
{
    // The text is read again at each open; a missing key gives an empty text.
    m_remote.setConnectionText(m_config.readString(QStringLiteral("BANCO_DADOS"), QStringLiteral("ConnectString_Remoto"), QString()));
    if (!m_remote.open()) {
        m_c.err << command << ": não foi possível abrir o banco de dados remoto (ERP): " << m_remote.lastError() << '\n';
        return false;
    }
    return true;
}

bool StationDatabases::openLocal(const QString &command)
{
    m_local.setConnectionText(m_config.readString(QStringLiteral("BANCO_DADOS"), QStringLiteral("ConnectString_Local"), QString()));
    if (!m_local.open()) {
        m_c.err << command << ": não foi possível abrir o banco de dados local: " << m_local.lastError() << '\n';
        return false;
    }
    // The station tables are made sure only on SQLite; other engines are used as they are.
    if (m_local.engine() == Engine::SQLite) {
        QString error;
        QSqlDatabase db = m_local.database();
        if (!LocalSchema::ensure(db, &error)) {
            m_c.err << command << ": banco de dados local sem as tabelas da estação: " << error << '\n';
            return false;
        }
    }
    return true;
}

QString StationDatabases::describe() const
{
    // describe() never shows the password; a text not opened may not parse.
    const auto named = [](const QString &text) {
        QString ignored;
        // A parse error is dropped, and a text that does not parse shows "(não aberto)".
        const auto parsed = ConnectionText::parse(text, &ignored);
        return parsed ? parsed->describe() : QStringLiteral("(não aberto)");
    };
    return QStringLiteral("ERP: %1; local: %2").arg(named(m_remote.connectionText()), named(m_local.connectionText()));
}

} // namespace balvora::admin
