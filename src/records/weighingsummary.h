#pragma once

#include "data/statements.h"
#include "foundation/configrule.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace balvora {

class StationConfig;

// The weighing summary of a period and the station's machine: the net weight weighed per product
// and cost centre, from the production weighings ("Resumo Apontamento") or the loss weighings
// ("Resumo Apontamento Perdas"), and its summary labels. Plain: the window only shows it.
class WeighingSummary
{
public:
    enum class Kind { Production, Loss };

    static inline const QString Todos = QStringLiteral("Todos");
    static constexpr int RowsPerLabel = 15;

    struct Row
    {
        QString codigo;
        QString descricao;
        double peso = 0;
        QString ccusto;
    };

    // A weighing counts when its date and start time lie between the start date and time and the
    // end date and time (see searchedPeriod).
    struct Period
    {
        QDate dataIni;
        QDate dataFim;
        QTime horaIni;
        QTime horaFim;
    };

    // MAQUINA's keys the summary reads.
    struct Station
    {
        QString filial;
        QString idMaquina;
        QString centro[3];   // CENTRO_CUSTO1 to 3 as written
    };

    static QString caption(Kind kind);
    static QString labelTitle(Kind kind);

    // The period a window opens with: the first of the month to today, 00:00 to 23:59.
    static Period openingPeriod(const QDate &today);

    // Reads MAQUINA's keys; `refusal` when one breaks its rule.
    static Station readStation(StationConfig &config, std::optional<ConfigRefusal> *refusal);
    // "Todos", then each configured cost centre in order.
    static QStringList choices(const Station &station);

    // The period a search covers: as given when its end is after its start; otherwise a shift
    // across midnight (22:00 to 06:00), which ends at the end time on the day after its start.
    static Period searchedPeriod(const Period &period);

    // Runs the summary on `db` for the chosen option ("Todos": the three cost centres, an empty
    // second or third as "0"). Throws DataError when the statement fails.
    static QList<Row> search(const QSqlDatabase &db, Kind kind, const Period &period, const QString &choice,
                             const Station &station);
    static double total(const QList<Row> &rows);

    // GerarEtiquetaResumo: one summary label of up to 15 rows, one ZPL command per line.
    static QStringList GerarEtiquetaResumo(Kind kind, const QList<Row> &rows, const QString &periodStart,
                                           const QString &periodEnd, const QString &filial, const QString &choice);
    // Every label of a result, always from its first row: 15 rows a label, and one label with the
    // heads alone for a result without rows. The period printed is the one searched.
    static QList<QStringList> labels(Kind kind, const QList<Row> &rows, const Period &period, const QString &filial,
                                     const QString &choice);
    // "DD/MM/YYYY HH:MM" of a period's end.
    static QString periodText(const QDate &date, const QTime &time);
};

} // namespace balvora
