/*
 * Supplies the weighing summary's logic without widgets: the opening period, the station's
 * settings, the cost-centre choices, the summary query and the printed labels. searchedPeriod
 * first normalises the period the operator typed, and both search and labels use that normalised
 * form, so the query and the printed period agree. search returns Rows; total sums their weights,
 * and labels splits them into groups of RowsPerLabel rows, each rendered by GerarEtiquetaResumo.
 */
#include "records/weighingsummary.h"

#include "data/dbdescription.h"
#include "data/erpqueries.h"
#include "data/sqlexec.h"
#include "devices/zpllabel.h"
#include "foundation/brazilianformat.h"
#include "foundation/settingscheck.h"

#include <QSqlQuery>
#include <QVariant>

namespace balvora {

namespace {

const QString Maquina = QStringLiteral("MAQUINA");
// Passed in the last position of every text call and used as the font of the header texts.
const QString R = QStringLiteral("R");

statements::SummaryTable tableOf(WeighingSummary::Kind kind)
{
    // Loss selects the loss table; every other kind uses the production table.
    return kind == WeighingSummary::Kind::Loss ? statements::SummaryTable::Loss : statements::SummaryTable::Production;
}

} // namespace

QString WeighingSummary::caption(Kind kind)
{
    return kind == Kind::Loss ? QStringLiteral("Resumo Apontamento Perdas") : QStringLiteral("Resumo Apontamento");
}

QString WeighingSummary::labelTitle(Kind kind)
{
    return kind == Kind::Loss ? QStringLiteral("NERB  -  RESUMO: PERDAS") : QStringLiteral("NERB  -  RESUMO: APONTAMENTO");
}

WeighingSummary::Period WeighingSummary::openingPeriod(const QDate &today)
{
    // Runs from the first of the current month at 00:00 to today at 23:59.
    return {QDate(today.year(), today.month(), 1), today, QTime(0, 0), QTime(23, 59)};
}

WeighingSummary::Station WeighingSummary::readStation(StationConfig &config, std::optional<ConfigRefusal> *refusal)
{
    // Centres are trimmed, but FILIAL and ID_MAQUINA are taken as read. SettingsCheck's refusal is
    // reported only when the caller passes a pointer.
    SettingsCheck check(config);
    Station s;
    s.filial = check.text(Maquina, QStringLiteral("FILIAL"), QString());
    s.idMaquina = check.text(Maquina, QStringLiteral("ID_MAQUINA"), QString());
    for (int i = 0; i < 3; ++i)
        s.centro[i] = check.text(Maquina, QStringLiteral("CENTRO_CUSTO%1").arg(i + 1), QString()).trimmed();
    if (refusal)
        *refusal = check.refusal();
    return s;
}

QStringList WeighingSummary::choices(const Station &station)
{
    QStringList list{Todos};
    for (const QString &centre : station.centro) {
        if (!centre.isEmpty())
            list << centre;
    }
    return list;
}

WeighingSummary::Period WeighingSummary::searchedPeriod(const Period &period)
{
    const QDateTime start(period.dataIni, period.horaIni);
    // A period whose end is after its start is searched as entered.
    if (QDateTime(period.dataFim, period.horaFim) > start)
        return period;
    // A shift across midnight: it ends at the end time on the first day after its start.
    QDate end = period.dataIni;
    // Only the times pick the end day. Day D 22:00 to day D 06:00 becomes D 22:00 to D+1 06:00,
    // while day D 08:00 to day D-1 17:00 becomes D 08:00 to D 17:00.
    if (period.horaFim <= period.horaIni)
        end = end.addDays(1);
    return {period.dataIni, end, period.horaIni, period.horaFim};
}

QList<WeighingSummary::Row> WeighingSummary::search(const QSqlDatabase &db, Kind kind, const Period &asked,
                                                    const QString &choice, const Station &station)
{
    const bool all = choice == Todos;
    const Period period = searchedPeriod(asked);
    SqlParams params{
        {QStringLiteral("DataIni"), period.dataIni.toString(QStringLiteral("yyyyMMdd"))},
        {QStringLiteral("DataFim"), period.dataFim.toString(QStringLiteral("yyyyMMdd"))},
        {QStringLiteral("HORAINI"), period.horaIni.toString(QStringLiteral("HH:mm"))},
        {QStringLiteral("HORAFIM"), period.horaFim.toString(QStringLiteral("HH:mm"))},
        {QStringLiteral("FILIAL"), station.filial},
        {QStringLiteral("ID_MAQUINA"), station.idMaquina},
    };
    if (all) {
        // CENTRO_CUSTO1 as written; an empty second or third matches no weighing as "0".
        params << qMakePair(QStringLiteral("CCUSTO1"), QVariant(station.centro[0]))
               << qMakePair(QStringLiteral("CCUSTO2"), QVariant(erp::centreParameter(station.centro[1])))
               << qMakePair(QStringLiteral("CCUSTO3"), QVariant(erp::centreParameter(station.centro[2])));
    } else {
        params << qMakePair(QStringLiteral("CCUSTO"), QVariant(choice));
    }
    const QString sql = statements::summaryLines(tableOf(kind), all, engineOf(db)).join(QLatin1Char('\n'));
    QSqlQuery q = runSql(db, sql,
                         SqlPurpose(QStringLiteral("the weighing summary"), QStringLiteral("o resumo das pesagens")),
                         params);
    // Columns are read by position, so the statement must select code, description, weight and
    // cost centre in that order.
    QList<Row> rows;
    while (q.next()) {
        Row r;
        r.codigo = q.value(0).toString().trimmed();
        r.descricao = q.value(1).toString().trimmed();
        r.peso = q.value(2).toDouble();
        r.ccusto = q.value(3).toString().trimmed();
        rows << r;
    }
    return rows;
}

double WeighingSummary::total(const QList<Row> &rows)
{
    // An empty list totals 0.
    double sum = 0;
    for (const Row &r : rows)
        sum += r.peso;
    return sum;
}

QString WeighingSummary::periodText(const QDate &date, const QTime &time)
{
    return date.toString(QStringLiteral("dd/MM/yyyy")) + u' ' + time.toString(QStringLiteral("HH:mm"));
}

QStringList WeighingSummary::GerarEtiquetaResumo(Kind kind, const QList<Row> &rows, const QString &periodStart,
                                                 const QString &periodEnd, const QString &filial, const QString &choice)
{
    ZplLabel zpl;
    const auto text = [&zpl](int x, int y, const QString &value, int size, const QString &font) {
        zpl.Texto_ZPL(x, y, value, size, size, font, R, false);
    };
    zpl.Inicia_Etiqueta();
    zpl.Caixa_ZPL(530, 21, 50, QStringLiteral("B"), 8, 0, 1120);
    text(540, 50, labelTitle(kind), 15, R);
    text(480, 50, QStringLiteral("PERIODO: ") + periodStart + QStringLiteral(" A ") + periodEnd, 15, R);
    text(480, 650, QStringLiteral("CENTRO DE CUSTO: ") + choice, 15, R);
    text(480, 1010, QStringLiteral("FILIAL: ") + filial, 15, R);
    text(420, 50, QStringLiteral("CODIGO       PRODUTO"), 15, R);
    text(420, 850, QStringLiteral("PESO TOTAL (KG)"), 15, R);
    zpl.Caixa_ZPL(410, 21, 1, QStringLiteral("B"), 8, 0, 1120);
    int y = 380;
    // Only the first RowsPerLabel rows are printed, with descriptions cut to 50 characters. The
    // first coordinate drops by 26 per row, so rows sit at 380, 354, 328 and so on.
    for (const Row &r : rows.mid(0, RowsPerLabel)) {
        text(y, 50, r.codigo + u' ' + r.descricao.left(50), 20, QStringLiteral("Q"));
        text(y, 920, formatFloat(QStringLiteral("#,##0.00"), r.peso), 20, QStringLiteral("Q"));
        y -= 26;
    }
    return zpl.Finaliza_Etiqueta(1);
}

QList<QStringList> WeighingSummary::labels(Kind kind, const QList<Row> &rows, const Period &period,
                                           const QString &filial, const QString &choice)
{
    const Period searched = searchedPeriod(period);
    const QString start = periodText(searched.dataIni, searched.horaIni);
    const QString end = periodText(searched.dataFim, searched.horaFim);
    QList<QStringList> out;
    int from = 0;
    // The do-while makes one label even for an empty result, with headings and no rows. Otherwise
    // each label gets the next RowsPerLabel rows, and all labels carry the same period, filial and
    // choice.
    do {
        out << GerarEtiquetaResumo(kind, rows.mid(from, RowsPerLabel), start, end, filial, choice);
        from += RowsPerLabel;
    } while (from < rows.size());
    return out;
}

} // namespace balvora
