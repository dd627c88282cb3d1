/*
 * Maps column names of the station's tables to the titles the resend grids show. Any column not in
 * the table keeps the caller's own title.
 */
#include "settings/ui/resendcolumntitles.h"

#include <QHash>

namespace balvora {

QString resendColumnTitle(const QString &column, const QString &fallback)
{
    // Built on the first call and shared by every later call. Several names map to one title:
    // ETIQUETA_ORV and ETIQUETA both give "Etiqueta", and DTATRANSF and DATA_SOLICITACAO both give
    // "Data". A title alone therefore does not identify its column.
    static const QHash<QString, QString> titles{
        {QStringLiteral("PRODUTO"), QStringLiteral("Produto")},
        {QStringLiteral("DESCPROD"), QStringLiteral("Descrição")},
        {QStringLiteral("CCUSTO"), QStringLiteral("Centro de Custo")},
        {QStringLiteral("ETIQUETA_ORV"), QStringLiteral("Etiqueta")},
        {QStringLiteral("ETIQUETA"), QStringLiteral("Etiqueta")},
        {QStringLiteral("STATUS_BD"), QStringLiteral("Situação")},
        {QStringLiteral("DTATRANSF"), QStringLiteral("Data")},
        {QStringLiteral("HORATRANSF"), QStringLiteral("Hora")},
        {QStringLiteral("DESC_ARMAZEM"), QStringLiteral("Armazém")},
        {QStringLiteral("OPERADOR"), QStringLiteral("Operador")},
        {QStringLiteral("DATAINI"), QStringLiteral("Data Início")},
        {QStringLiteral("HORAINI"), QStringLiteral("Hora Início")},
        {QStringLiteral("DATAFIM"), QStringLiteral("Data Fim")},
        {QStringLiteral("HORAFIM"), QStringLiteral("Hora Fim")},
        {QStringLiteral("COD_RECURSO"), QStringLiteral("Recurso")},
        {QStringLiteral("DESC_RECURSO"), QStringLiteral("Descrição Recurso")},
        {QStringLiteral("DESC_MOTIVO"), QStringLiteral("Motivo")},
        {QStringLiteral("DATA_SOLICITACAO"), QStringLiteral("Data")},
        {QStringLiteral("HORA_SOLICITACAO"), QStringLiteral("Hora")},
        {QStringLiteral("CODBEM"), QStringLiteral("Bem")},
        {QStringLiteral("NOME_BEM"), QStringLiteral("Nome do Bem")},
        {QStringLiteral("CODTAREFA"), QStringLiteral("Tarefa")},
        {QStringLiteral("DESCRICAO_TAREFA"), QStringLiteral("Descrição Tarefa")},
        {QStringLiteral("TIPO_MANUTENCAO"), QStringLiteral("Tipo Manutenção")},
    };
    // The lookup is exact and case-sensitive. For example "status_bd" is not found and gives the
    // fallback, and so does an empty name.
    return titles.value(column, fallback);
}

} // namespace balvora
