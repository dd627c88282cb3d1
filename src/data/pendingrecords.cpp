/*
 * Counts the station's records still waiting for the ERP by running each resend list statement
 * against the local database with its select list turned into count(*), summing the five counts.
 * The station's FILIAL, ID_MAQUINA and three cost centres are read once from section MAQUINA and
 * bound only where a statement names them. Any failing statement ends the count with nullopt
 * rather than a partial sum.
 */
#include "data/pendingrecords.h"

#include "data/dataerror.h"
#include "data/dbdescription.h"
#include "data/erpqueries.h"
#include "data/sqlexec.h"
#include "data/statements.h"
#include "foundation/stationconfig.h"

#include <QLoggingCategory>
#include <QRegularExpression>

namespace balvora {

Q_LOGGING_CATEGORY(lcPendingRecords, "balvora.pending", QtInfoMsg)

std::optional<int> pendingRecordCount(const QSqlDatabase &local, StationConfig &config)
{
    const QString section = QStringLiteral("MAQUINA");
    const auto read = [&](const char *key) { return config.readString(section, QLatin1String(key), QString()); };
    // Every parameter any of the five lists might use, read before the loop so the configuration
    // is read once for all of them.
    const SqlParams station{{QStringLiteral("CCUSTO1"), erp::centreParameter(read("CENTRO_CUSTO1"))},
                            {QStringLiteral("CCUSTO2"), erp::centreParameter(read("CENTRO_CUSTO2"))},
                            {QStringLiteral("CCUSTO3"), erp::centreParameter(read("CENTRO_CUSTO3"))},
                            {QStringLiteral("FILIAL"), read("FILIAL")},
                            {QStringLiteral("ID_MAQUINA"), read("ID_MAQUINA")}};
    static const QRegularExpression selectAll(QStringLiteral("^select \\*"), QRegularExpression::CaseInsensitiveOption);
    int count = 0;
    for (const Stmt list : {Stmt::PesagemPendingOfStation, Stmt::PerdasPendingOfStation, Stmt::TransferenciaPendingOfStation,
                            Stmt::HorasImprodPendingOfStation, Stmt::SolicitacaoPendingOfStation}) {
        // The resend's own list, counted: the rows it would list are the pending ones.
        QString sql = statements::text(list, engineOf(local));
        // Only a text that begins with "select *" is rewritten; the count then comes back as the
        // single value of the first row.
        sql.replace(selectAll, QStringLiteral("select count(*)"));
        SqlParams bound;
        for (const auto &p : station) {
            // A statement gets only the parameters its text names, so a list filtering by fewer
            // fields is not handed values it has no placeholder for.
            if (sql.contains(u':' + p.first))
                bound.append(p);
        }
        try {
            QSqlQuery q = runSql(local, sql, SqlPurpose(QStringLiteral("the count of records waiting for the ERP")), bound);
            if (q.next())
                count += q.value(0).toInt();
        } catch (const DataError &e) {
            qCWarning(lcPendingRecords).noquote() << "records waiting for the ERP not counted:" << e.message();
            // One unanswered list makes the whole count unknown: a smaller sum would understate
            // what is waiting.
            return std::nullopt;
        }
    }
    return count;
}

} // namespace balvora
