/*
 * Finds the row a reprint window works on and builds its label. search() reads the field, runs the
 * lookup for the window's kind and keeps the row in m_row; labelLines() later turns that kept row
 * into lines, so search must run first. Production and loss look the row up in the local database,
 * by numeric weighing code and by label number respectively. The laboratory's release looks it up
 * by label and branch over the connection that openLaboratory sets up.
 */
#include "options/labelreprintsearch.h"

#include "data/perdastable.h"
#include "data/pesagemtable.h"
#include "data/sqlexec.h"
#include "data/stationcontext.h"
#include "data/tdm1.h"
#include "foundation/dialogs.h"
#include "foundation/settingscheck.h"
#include "foundation/stationconfig.h"
#include "options/labelreprint.h"

namespace balvora {

namespace {

// MAQUINA is the settings section that holds ID_MAQUINA and FILIAL.
const QString Maquina = QStringLiteral("MAQUINA");

} // namespace

LabelReprintSearch::LabelReprintSearch(Kind kind, StationContext &context)
    : m_kind(kind)
    , m_context(context)
{
}

// Closing first means each call reopens the connection with the current setting. A missing key
// gives an empty connect text, which then fails to open and is reported.
bool LabelReprintSearch::openLaboratory(StationContext &context)
{
    Connection &laboratory = context.dm.UniConnection_Laboratorio;
    laboratory.close();
    laboratory.setConnectionText(context.config.readString(QStringLiteral("LABORATORIO"),
                                                           QStringLiteral("ConnectString_Laboratorio"), QString()));
    if (laboratory.open())
        return true;
    context.dialogs.error(QStringLiteral("Não foi possível conectar-se ao banco de dados."));
    return false;
}

QString LabelReprintSearch::caption(Kind kind)
{
    return kind == Kind::Laboratory ? QStringLiteral("Impressão Etiqueta Laboratório") : QStringLiteral("2ª Via Etiqueta");
}

QString LabelReprintSearch::initialField() const
{
    if (m_kind == Kind::Production)
        return {};
    // For a label number, the field starts with the trimmed station identifier.
    return m_context.config.readString(Maquina, QStringLiteral("ID_MAQUINA"), QString()).trimmed();
}

std::optional<LabelReprintSearch::Panel> LabelReprintSearch::search(const QString &field, bool *notANumber)
{
    // The previous row is cleared first, so after a failed search hasRow() is false and
    // labelLines() returns nothing.
    m_row.reset();
    if (notANumber)
        *notANumber = false;
    const QString key = field.trimmed();
    switch (m_kind) {
    case Kind::Production: {
        bool ok = false;
        // The whole trimmed field must parse as an integer; an empty field or one like "12a" sets
        // notANumber and finds nothing.
        const qint64 code = key.toLongLong(&ok);
        if (!ok) {
            if (notANumber)
                *notANumber = true;
            return std::nullopt;
        }
        m_row = PesagemTable(m_context.dm.UniConnection_Local.database()).byCode(code);
        break;
    }
    case Kind::Loss: {
        const QList<RowReader> rows = PerdasTable(m_context.dm.UniConnection_Local.database()).byLabel(key);
        // One row per component of the loss, all with the same label.
        if (!rows.isEmpty())
            m_row = rows.first();
        break;
    }
    case Kind::Laboratory: {
        const QString filial = m_context.config.readString(Maquina, QStringLiteral("FILIAL"), QString());
        QSqlQuery q = runStatement(m_context.dm.UniConnection_Laboratorio.database(), Stmt::Laboratory,
                                   {{QStringLiteral("ETIQUETA"), key}, {QStringLiteral("FILIAL"), filial}});
        // Only the first row of the result is used.
        if (q.next())
            m_row = RowReader(q.record(), QStringLiteral("VW_TORVAL_SZE010"));
        break;
    }
    }
    if (!m_row)
        return std::nullopt;
    // The panel reads the ZE_ columns for the laboratory and trims every value for display,
    // whereas the label keeps the stored blanks.
    const bool lab = m_kind == Kind::Laboratory;
    Panel p;
    p.codigo = m_row->text(lab ? QStringLiteral("ZE_PRODUTO") : QStringLiteral("PRODUTO")).trimmed();
    p.produto = m_row->text(lab ? QStringLiteral("ZE_DESCPRO") : QStringLiteral("DESCPROD")).trimmed();
    p.etiqueta = m_row->text(lab ? QStringLiteral("ZE_ETIQUET") : QStringLiteral("ETIQUETA_ORV")).trimmed();
    return p;
}

QStringList LabelReprintSearch::labelLines(std::optional<ConfigRefusal> *refusal) const
{
    if (refusal)
        refusal->reset();
    if (!m_row)
        return {};
    SettingsCheck check(m_context.config);
    const QString copiesKey = m_kind == Kind::Loss ? QStringLiteral("Qtd_Etiquetas_Perdas") : QStringLiteral("Qtd_Etiquetas");
    // The copy count comes from section IMPRESSAO, with a default of 1; loss labels use their own
    // key. An invalid value returns the refusal and no lines.
    const int copies = check.integer(QStringLiteral("IMPRESSAO"), copiesKey, 1);
    if (!check.ok()) {
        if (refusal)
            *refusal = check.refusal();
        return {};
    }
    switch (m_kind) {
    case Kind::Production:
        return LabelReprint::production(*m_row, copies);
    case Kind::Laboratory:
        return LabelReprint::laboratoryRelease(*m_row, copies);
    case Kind::Loss:
        return LabelReprint::loss(*m_row, copies);
    }
    // This return is reached only by a kind outside the enumeration.
    return {};
}

} // namespace balvora
