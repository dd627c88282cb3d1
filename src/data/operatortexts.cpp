/*
 * Composes the Portuguese messages the operator sees when data access fails. Tables and statements
 * map to a subject phrase, and connection names map to a database name. readFailed, saveFailed and
 * connectFailed join these into one sentence followed by a request to check the connection.
 * statementFailed picks the read or save form for a connection and subject, and DataError falls
 * back to the general failure when it carries no operator text of its own.
 */
#include "data/operatortexts.h"

#include "data/dataerror.h"
#include "data/tablelayout.h"

#include <QHash>

namespace balvora {

QString DataError::operatorText() const
{
    // An empty operator text means none was given, so the general failure is shown.
    return m_operatorText.isEmpty() ? operatortexts::generalFailure() : m_operatorText;
}

namespace operatortexts {

namespace {
// Starts with CRLF so the request always sits on its own line after the sentence.
const QString Retry = QStringLiteral("\r\nFavor verificar a conexão.");
}

QString subjectOfTable(const QString &table)
{
    // Built once; several tables and views share one phrase, such as USUARIO and the operators'
    // view.
    static const QHash<QString, QString> subjects{
        {QStringLiteral("PESAGEM_ORV"), QStringLiteral("as pesagens de produção")},
        {QStringLiteral("PESAGEM_PERDAS_ORV"), QStringLiteral("as pesagens de perdas")},
        {QStringLiteral("TRANSFERENCIA_ORV"), QStringLiteral("as transferências de produto")},
        {QStringLiteral("HORAS_IMPRODUTIVAS_ORV"), QStringLiteral("as horas improdutivas")},
        {QStringLiteral("SOLICITACAOSERVICO_ORV"), QStringLiteral("as solicitações de serviço")},
        {QStringLiteral("CHAMADO_MANUTENCAO"), QStringLiteral("o chamado de manutenção")},
        {QStringLiteral("USUARIO"), QStringLiteral("os operadores")},
        {QStringLiteral("VW_USUARIO_INTEGRACAOBALANCA"), QStringLiteral("os operadores")},
        {QStringLiteral("VW_CTT010_CCUSTO_ORV"), QStringLiteral("os centros de custo")},
        {QStringLiteral("VW_SC2010_ORDEMPRODUCAO_ORV"), QStringLiteral("as ordens de produção")},
        {QStringLiteral("VW_SB1010_PRODUTOS_ORV"), QStringLiteral("os produtos")},
        {QStringLiteral("VW_SH1010_RECURSOS_ORV"), QStringLiteral("os recursos")},
        {QStringLiteral("VW_ZAS010_TARA_ORV"), QStringLiteral("os itens de tara")},
        {QStringLiteral("ZAS010"), QStringLiteral("os itens de tara")},
        {QStringLiteral("VW_ZAG010_ORV"), QStringLiteral("os motivos")},
        {QStringLiteral("VW_SX5010_MOTIVO_ORV"), QStringLiteral("as descrições dos motivos")},
        {QStringLiteral("VW_ZAK010_DESTINO_ORV"), QStringLiteral("os destinos")},
        {QStringLiteral("VW_SD4010_COMPONENTES_ORV"), QStringLiteral("os componentes")},
        {QStringLiteral("VW_ZAX010_ARMAZEM_ORV"), QStringLiteral("os armazéns")},
        {QStringLiteral("VW_NNR010_ORV"), QStringLiteral("os armazéns")},
        {QStringLiteral("VW_STD010_AREA_ORV"), QStringLiteral("as áreas")},
        {QStringLiteral("VW_ST9010_BENS_ORV"), QStringLiteral("os bens")},
        {QStringLiteral("VW_ST4010_SERVICO_ORV"), QStringLiteral("os serviços")},
        {QStringLiteral("VW_ST5010_TAREFA_ORV"), QStringLiteral("as tarefas")},
        {QStringLiteral("VW_TORVAL_SZE010"), QStringLiteral("as pesagens liberadas pelo laboratório")},
    };
    // The name is trimmed and upper-cased before the lookup, so " pesagem_orv" finds as pesagens
    // de produção; an unknown name gives the neutral os dados.
    return subjects.value(table.trimmed().toUpper(), QStringLiteral("os dados"));
}

QString subjectOf(Stmt id)
{
    // Statements that touch the same data share a phrase. The label-number reads, including the
    // perdas code and label lookups, all report o número da última etiqueta.
    switch (id) {
    case Stmt::OperatorsByName:
    case Stmt::Operators: return QStringLiteral("a lista de operadores");
    case Stmt::CostCentres:
    case Stmt::CostCentresLoss:
    case Stmt::CostCentresTransfer: return QStringLiteral("a lista de centros de custo");
    case Stmt::Warehouses: return QStringLiteral("a lista de armazéns");
    case Stmt::Resources:
    case Stmt::ResourcesOfReason: return QStringLiteral("a lista de recursos");
    case Stmt::TareCaixa: return QStringLiteral("a lista de caixas");
    case Stmt::TareTubete: return QStringLiteral("a lista de tubetes");
    case Stmt::TarePallet: return QStringLiteral("a lista de pallets");
    case Stmt::TareDivisoria: return QStringLiteral("a lista de divisórias");
    case Stmt::TarePaleteira: return QStringLiteral("a lista de paleteiras");
    case Stmt::MaintenanceCallRead:
    case Stmt::MaintenanceCallUpdate:
    case Stmt::MaintenanceCallInsert: return QStringLiteral("o chamado de manutenção");
    case Stmt::WeighedTotal: return QStringLiteral("o total já pesado da ordem de produção");
    case Stmt::PesagemMaxCode:
    case Stmt::PesagemHighestLabelOfStation:
    case Stmt::PerdasMaxCode:
    case Stmt::PerdasLabelOfCode:
    case Stmt::PerdasHighestLabelOfStation:
    case Stmt::PerdasNewestCodeOfLabel: return QStringLiteral("o número da última etiqueta");
    case Stmt::PesagemStatusByLabel:
    case Stmt::PesagemResent:
    case Stmt::PerdasStatusByLabel:
    case Stmt::PerdasStatusByCode: return QStringLiteral("a situação da pesagem");
    case Stmt::PesagemByCode:
    case Stmt::PesagemByLabel:
    case Stmt::PesagemPending:
    case Stmt::PesagemPendingOfStation: return QStringLiteral("as pesagens de produção");
    case Stmt::PerdasByLabel:
    case Stmt::PerdasPendingOfStation: return QStringLiteral("as pesagens de perdas");
    case Stmt::LossMotives: return QStringLiteral("a lista de motivos de perda");
    case Stmt::LossDestinations: return QStringLiteral("a lista de destinos");
    case Stmt::LossComponents: return QStringLiteral("a lista de componentes");
    case Stmt::StopReasons: return QStringLiteral("a lista de motivos de parada");
    case Stmt::Areas: return QStringLiteral("a lista de áreas");
    case Stmt::Assets: return QStringLiteral("a lista de bens");
    case Stmt::Services: return QStringLiteral("a lista de serviços");
    case Stmt::Tasks: return QStringLiteral("a lista de tarefas");
    case Stmt::Laboratory: return QStringLiteral("as pesagens liberadas pelo laboratório");
    case Stmt::TransferenciaMomentTaken:
    case Stmt::TransferenciaByIdentity:
    case Stmt::TransferenciaCopied:
    case Stmt::TransferenciaPendingOfStation: return QStringLiteral("as transferências de produto");
    case Stmt::HorasImprodMomentTaken:
    case Stmt::HorasImprodByIdentity:
    case Stmt::HorasImprodCopied:
    case Stmt::HorasImprodPendingOfStation: return QStringLiteral("as horas improdutivas");
    case Stmt::SolicitacaoMomentTaken:
    case Stmt::SolicitacaoByIdentity:
    case Stmt::SolicitacaoCopied:
    case Stmt::SolicitacaoPendingOfStation: return QStringLiteral("as solicitações de serviço");
    }
    // Reached only for a value the switch does not list.
    return QStringLiteral("os dados");
}

bool writes(Stmt id)
{
    // True for the nine statements that change data: the maintenance-call update and insert, the
    // status and resend marks, and the three copied marks. Every other statement counts as a read.
    switch (id) {
    case Stmt::MaintenanceCallUpdate:
    case Stmt::MaintenanceCallInsert:
    case Stmt::PesagemStatusByLabel:
    case Stmt::PesagemResent:
    case Stmt::PerdasStatusByLabel:
    case Stmt::PerdasStatusByCode: return true;
    case Stmt::TransferenciaCopied:
    case Stmt::HorasImprodCopied:
    case Stmt::SolicitacaoCopied: return true;
    default: return false;
    }
}

// The operator's database name comes from the Qt connection name, not from the driver or file.
QString databaseName(const QSqlDatabase &db)
{
    // The Qt connection carries the station's name of the connection (Connection).
    return databaseName(db.connectionName());
}

QString databaseName(const QString &name)
{
    // Prefix matches, so a connection name with a suffix still maps. The remote and test
    // connections share one name, and an unmatched name gives an empty string.
    if (name.startsWith(QLatin1String("UniConnection_Local")))
        return QStringLiteral("Banco de Dados Local");
    if (name.startsWith(QLatin1String("UniConnection_Remoto")) || name.startsWith(QLatin1String("UniConnection_Teste_Banco")))
        return QStringLiteral("Banco de Dados Remoto");
    if (name.startsWith(QLatin1String("UniConnection_Laboratorio")))
        return QStringLiteral("Banco de Dados do Laboratório");
    return {};
}

QString readFailed(const QString &subject, const QString &database)
{
    // With an empty database the generic "do banco de dados" is used; otherwise "do " is prefixed.
    // For example, os produtos and Banco de Dados Local give "Não foi possível ler os produtos do
    // Banco de Dados Local." plus the retry line.
    return QStringLiteral("Não foi possível ler %1 %2.").arg(subject, database.isEmpty() ? QStringLiteral("do banco de dados") : QStringLiteral("do ") + database)
        + Retry;
}

QString saveFailed(const QString &subject, const QString &database)
{
    // Same shape as readFailed, with "no" in place of "do" because the text is about saving into
    // the database.
    return QStringLiteral("Não foi possível gravar %1 %2.").arg(subject, database.isEmpty() ? QStringLiteral("no banco de dados") : QStringLiteral("no ") + database)
        + Retry;
}

QString connectFailed(const QString &database)
{
    // An empty name falls back to banco de dados.
    return QStringLiteral("Não foi possível conectar-se ao %1.").arg(database.isEmpty() ? QStringLiteral("banco de dados") : database) + Retry;
}

QString invalidValue(const QString &subject)
{
    // No retry line here: the text asks the operator to check the data in the ERP instead of the
    // connection.
    return QStringLiteral("Não foi possível ler %1: o banco de dados trouxe um valor inválido.\r\nFavor verificar os dados no ERP.").arg(subject);
}

QString generalFailure()
{
    return QStringLiteral("Não foi possível acessar o banco de dados.") + Retry;
}

QString statementFailed(const QSqlDatabase &db, const QString &subject, bool writing)
{
    // An empty subject becomes os dados; writing picks saveFailed, otherwise readFailed, each
    // naming the database by its connection.
    const QString what = subject.isEmpty() ? QStringLiteral("os dados") : subject;
    return writing ? saveFailed(what, databaseName(db)) : readFailed(what, databaseName(db));
}

} // namespace operatortexts

} // namespace balvora
