/*
 * Carries out a loss confirmation for the loss screen. confirm reads the settings and runs the
 * input checks in a fixed order, returning at the first refusal; it then computes the tare and
 * shares the net weight among the chosen component rows. Past the checks it asks the order check,
 * numbers the label, and stores every chosen row in one local transaction. It prints one label
 * from the first row that prints, then copies each row to the ERP under a copy lock shared with
 * resends. LossOutcome carries every result back, with its rows in the same order as the chosen
 * components.
 */
#include "losses/lossrecording.h"

#include "data/connection.h"
#include "data/dataerror.h"
#include "data/perdastable.h"
#include "data/pesagemtable.h"
#include "data/remotecopylock.h"
#include "data/remoterowcopy.h"
#include "data/screendatastate.h"
#include "data/sqltransaction.h"
#include "data/tdm1.h"
#include "devices/labelprinter.h"
#include "devices/zpllabel.h"
#include "foundation/brazilianformat.h"
#include "foundation/dialogs.h"
#include "foundation/settingscheck.h"
#include "foundation/stationconfig.h"
#include "losses/losslabel.h"
#include "weighing/labelnumber.h"
#include "weighing/ordercheck.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcLossRecording, "balvora.losses.recording")

namespace balvora {

namespace C = ComponentColumn;

namespace {

// Writes five columns for one tare kind, named by prefix and kind: "CAIXA" gives TARA_CAIXA,
// ADDPESO_CAIXA, QTD_CAIXA, CODIGO_CAIXA and DESC_CAIXA. Weight, added weight and quantity come
// from the computed record; code and description come from the screen's list row.
void putTare(QVariantHash &row, const QString &kind, const TareItemRecord &rec, const TareListRow &list)
{
    row.insert(QStringLiteral("TARA_") + kind, rec.peso);
    row.insert(QStringLiteral("ADDPESO_") + kind, rec.addPeso);
    row.insert(QStringLiteral("QTD_") + kind, rec.quantidade);
    row.insert(QStringLiteral("CODIGO_") + kind, list.codigo);
    row.insert(QStringLiteral("DESC_") + kind, list.descricao);
}

// A number the component list holds, for a column of the row; a value that cannot be read makes
// the row's local insert fail, as a row without it must not be stored.
double listNumber(const ComponentRow &component, int position, const char *column)
{
    // Example: ALTURA holding "abc" throws a DataError naming the component's code and the text;
    // storeRows catches it and keeps none of the confirmation's rows.
    const std::optional<double> v = component.number(position);
    if (!v)
        throw DataError(QStringLiteral("pesagem_perdas_orv.%1 of component %2: the list holds \"%3\", not a number")
                            .arg(QLatin1String(column), component.at(C::Codigo), component.at(position)));
    return *v;
}

} // namespace

// Reads each value through SettingsCheck with its default (Peso_Minimo 10, LIM_QTD_PERDAS 1,
// copies 0). A refusal from the checks wins; the printer target's refusal is taken only when there
// is none, so at most one refusal reaches confirm.
LossSettings LossSettings::read(StationConfig &config, LabelPrinter &printer, const QString &idMaquina)
{
    const QString balanca = QStringLiteral("BALANCA");
    const QString maquina = QStringLiteral("MAQUINA");
    SettingsCheck check(config);
    LossSettings s;
    s.pesoMinimo = check.number(balanca, QStringLiteral("Peso_Minimo"), 10);
    s.limite = check.number(maquina, QStringLiteral("LIM_QTD_PERDAS"), 1);
    s.tare = TareSettings::read(check, TareSettings::Screen::Loss);
    check.integer(balanca, QStringLiteral("Tipo_Pesagem"), 0);
    check.check(maquina, QStringLiteral("ID_MAQUINA"), idMaquina);
    s.copies = check.integer(QStringLiteral("IMPRESSAO"), QStringLiteral("Qtd_Etiquetas_Perdas"), 0);
    s.refusal = check.refusal();
    if (!s.refusal)
        s.refusal = printer.target().refusal;
    return s;
}

QString LossRecording::minimumWeightMessage(double minimum)
{
    return QStringLiteral("O Peso deve ser diferente de zero e maior ou igual ao Peso Mínimo: ")
        + formatFloat(QStringLiteral("#.##0"), minimum);
}

LossRecording::LossRecording(TDM1 &dm, ScreenDataState &state, StationConfig &config, Dialogs &dialogs, LabelPrinter &printer,
                             Clock clock, Wait wait, StatusLine status)
    : m_dm(dm)
    , m_state(state)
    , m_config(config)
    , m_dialogs(dialogs)
    , m_printer(printer)
    , m_clock(std::move(clock))
    , m_wait(std::move(wait))
    , m_status(std::move(status))
{
}

// The status callback is optional (its default is empty), so without one every status update is
// skipped.
void LossRecording::setStatus(const QString &text, Qt::GlobalColor color)
{
    if (m_status)
        m_status(text, color);
}

LossOutcome LossRecording::confirmComponents(const LossInputs &in, QList<ComponentRow> &rows)
{
    return confirm(in, rows, false);
}

LossOutcome LossRecording::confirmBooked(const LossInputs &in, QList<ComponentRow> &rows)
{
    return confirm(in, rows, true);
}

LossTareInputs LossRecording::tareInputs(const LossInputs &in, const LossSettings &settings)
{
    LossTareInputs t;
    t.peso = in.peso;
    t.tara = settings.tare.tara;
    t.tareDisabled = settings.tare.tareDisabled;
    t.outro = settings.tare.outro;
    t.desvioPadrao = settings.tare.desvioPadrao;
    t.caixa = in.caixa.item;
    t.pallet = in.pallet.item;
    t.paleteira = in.paleteira.item;
    t.extrusaoChoice = in.extrusaoChoice;
    t.corteChoice = in.corteChoice;
    return t;
}

// The refuse helper returns the outcome untouched except for inputRefused, so a refused press
// leaves reset false and the screen as it was.
LossOutcome LossRecording::confirm(const LossInputs &in, QList<ComponentRow> &rows, bool apontado)
{
    LossOutcome out;
    const auto refuse = [&](const QString &message) {
        m_dialogs.warning(message);
        out.inputRefused = true;
        return out;
    };
    // Settings are read anew on each press, so a configuration change applies from the next
    // confirmation.
    const LossSettings settings = LossSettings::read(m_config, m_printer, in.idMaquina);
    if (settings.refusal) {
        showRefusal(m_dialogs, *settings.refusal);
        out.inputRefused = true;
        return out;
    }
    // In booked mode the ticks are ignored, since only the first row is used.
    if (!apontado && std::none_of(rows.cbegin(), rows.cend(), [](const ComponentRow &r) { return r.ticked; }))
        return refuse(NoneTickedMessage);
    // A product without a dimension its unit converts by (a booked "UN" product without height,
    // a bag whose valve outweighs its faces) would be booked as nothing or as a negative share.
    for (int i = 0; i < rows.size(); ++i) {
        // Booked mode checks only the first row and component mode only the ticked ones: the same
        // rows that are chosen for storing below.
        if (apontado ? i > 0 : !rows[i].ticked)
            continue;
        const QString zero = LossComputation::zeroDimension(rows[i]);
        if (!zero.isEmpty())
            return refuse(LossComputation::zeroFieldMessage(zero));
    }

    // Tare and sharing run before the weight checks, so a failed sharing is refused, and its
    // reason logged, ahead of a weight that is too light.
    const TareResult tare = LossComputation::Calcula_Tara(tareInputs(in, settings));
    QString why;
    const bool shared = apontado ? LossComputation::Calcula_Perda_Apontado(rows, tare.pesoLiq, &why)
                                 : LossComputation::Calcula_Perda(rows, tare.pesoLiq, &why);
    if (!shared) {
        qCWarning(lcLossRecording).noquote() << "loss not shared:" << why;
        return refuse(SharingFailedMessage);
    }
    // The negated comparison also refuses a NaN weight. Example: with Peso_Minimo 10, a weight of
    // 9.5 is refused and 10 passes.
    if (!(in.peso > 0) || in.peso < settings.pesoMinimo)
        return refuse(minimumWeightMessage(settings.pesoMinimo));
    // Units are required only when the order's unit is not "KG"; the limit below applies to every
    // order.
    if (in.order.c2Um != QLatin1String("KG") && !(in.unidades > 0))
        return refuse(UnitsZeroMessage);
    if (in.turma.isEmpty())
        return refuse(CrewMissingMessage);
    // Example: with LIM_QTD_PERDAS 1, a press with 2 units is refused and one with 1 unit passes.
    if (in.unidades > settings.limite)
        return refuse(unitsLimitMessage(settings.limite));
    // A tare as heavy as the weight would book a loss of nothing, or a negative one.
    if (!(tare.pesoLiq > 0))
        return refuse(negativeNetMessage(tare.pesoLiq));

    // From here the press counts as done: the reset, units disabling and page change apply
    // whatever the order check, numbering or storing gives.
    out.reset = true;
    out.disableUnits = in.unidadesEnabled;
    // When the order check returns false, nothing is numbered, stored or printed, and the outcome
    // reports the order complete.
    if (OrderCheck::Consulta_Pesagem(m_dm, m_dialogs, in.order)) {
        // Without a label number no row is stored, out.rows stays empty and allStored stays false.
        if (numberLabel(in.idMaquina, out)) {
            // Held over the whole group, so a resend beside the station never copies a row of it
            // while the station copies it too.
            RemoteCopyLock copyLock(m_config.folder());
            // A lock not taken within the wait still lets the rows be stored and the label
            // printed. Only the remote copies are left to the resend, and copyRow tells each one
            // as a remote error.
            const bool mayCopy = copyLock.acquire(RemoteCopyLock::RecordingWaitMs);
            if (!mayCopy)
                qCWarning(lcLossRecording) << "remote copies of" << out.etiqueta << "left to the resend:" << copyLock.path()
                                           << "was held by a resend run";
            // The order of chosen is the order of out.rows; the pointers stay valid because rows
            // is not resized before confirm returns.
            QList<const ComponentRow *> chosen;
            for (int i = 0; i < rows.size(); ++i) {
                if (apontado ? i == 0 : rows[i].ticked)
                    chosen << &rows[i];
            }
            // Every row first, in one local transaction; then the label; then the copies. A
            // confirmation cut short (the station killed, a full disk) leaves all its rows or
            // none, and never a printed label without its rows.
            if (storeRows(in, tare, chosen, apontado, settings, out)) {
                // The label comes from the first row; one that did not print is tried again with
                // the next row of the confirmation.
                bool labelPending = true;
                // Indexing out.rows by i works because a true storeRows holds one result per
                // chosen row, in order. The label's date and time come from that row's ULTATUAL.
                // Example: if the first print fails, the operator is told and the second row is
                // tried with its own time; the loop ends at the first attempt that does not fail.
                for (qsizetype i = 0; i < chosen.size() && labelPending; ++i)
                    printLabel(in, tare, *chosen[i], out.rows[i].row.value(QStringLiteral("ULTATUAL")).toDateTime(),
                               settings.copies, labelPending, out);
                // Without the remote switch no copy is tried, and every row keeps remoteTried
                // false.
                if (m_state.remoteSwitch()) {
                    // One look at the ERP for the whole confirmation, not one per row.
                    RemoteProbe probe;
                    // Without the lock the probe stays default-built, but copyRow returns before
                    // using it.
                    if (mayCopy)
                        probe = RemoteRowCopy::probe(m_state);
                    QSet<QString> heldBack;
                    for (LossRowResult &row : out.rows)
                        copyRow(row, out.etiqueta, mayCopy, probe, heldBack);
                }
            }
            // An empty row list counts as not stored, so a booked press with no rows shows no
            // success.
            out.allStored = !out.rows.isEmpty()
                            && std::all_of(out.rows.cbegin(), out.rows.cend(), [](const LossRowResult &r) { return r.localStored; });
            // Success is told only when the whole loss is stored; each failure was told already.
            if (out.allStored) {
                setStatus(StoredStatus, Qt::darkGreen);
                // When a wait is given, the stored status stays shown for a second before the
                // success dialog.
                if (m_wait)
                    m_wait(1000);
                m_dialogs.success(storedMessage(out.etiqueta));
            }
        }
    } else {
        out.orderComplete = true;
    }
    // Set on every path past the checks, including an order found complete; the same holds for the
    // waiting status below.
    out.backToProductPage = m_state.online();
    setStatus(WaitingStatus, Qt::blue);
    return out;
}

bool LossRecording::numberLabel(const QString &idMaquina, LossOutcome &out)
{
    // numberWeighing receives the dialogs and LocalErrorMessage; an empty result leaves
    // out.etiqueta as it was and makes this return false.
    const std::optional<QString> etiqueta = labels::numberWeighing(labels::WeighingTable::Loss, m_dm, m_state.remoteSwitch(),
                                                                   idMaquina, m_dialogs, LocalErrorMessage);
    if (etiqueta)
        out.etiqueta = *etiqueta;
    return etiqueta.has_value();
}

QVariantHash LossRecording::localRow(const LossInputs &in, const TareResult &c, const ComponentRow &k, bool apontado,
                                     double desvioPadrao, const QString &etiqueta, const QDateTime &momento)
{
    const LossOrderValues &o = in.order;
    // Any listNumber call may throw before the hash is returned, so a row with one unreadable
    // number is never inserted.
    const double conv = listNumber(k, C::B1Conv, "B1_CONV");
    const double percent = listNumber(k, C::Proporcao, "PERCPROPOR");
    QVariantHash row;
    row.insert(QStringLiteral("ORDEM_PROD"), o.op);
    row.insert(QStringLiteral("CCUSTO"), o.c2Cc);
    row.insert(QStringLiteral("FILIAL"), o.c2Filial);
    row.insert(QStringLiteral("LOCAL"), o.c2Local);
    row.insert(QStringLiteral("PRODUTO"), o.b1Cod);
    row.insert(QStringLiteral("DESCPROD"), o.b1Desc);
    row.insert(QStringLiteral("CORPROD"), o.b1Cor);
    row.insert(QStringLiteral("B1_CONV"), conv);
    row.insert(QStringLiteral("LOCPAD_ORIGEM"), o.product.b1Locpad);
    row.insert(QStringLiteral("REFERENCIA"), o.b1Referen);
    // DTAPONT, HORAINI and ULTATUAL all come from the one moment, so the stored row and the label
    // printed from it agree.
    row.insert(QStringLiteral("DTAPONT"), momento.toString(QStringLiteral("yyyyMMdd")));
    row.insert(QStringLiteral("PESOLIQ"), c.pesoLiq);
    row.insert(QStringLiteral("PESOBRUTO"), c.pesoBruto);
    row.insert(QStringLiteral("HORAINI"), momento.toString(QStringLiteral("HH:mm")));
    row.insert(QStringLiteral("COD_COMPONENTE"), k.at(C::Codigo));
    row.insert(QStringLiteral("DESC_COMPONENTE"), k.at(C::Descricao));
    row.insert(QStringLiteral("REFEREN_COMPONENTE"), k.at(C::Referencia));
    // Booked mode records the operator's units in QUANT and QTDORI; component mode takes the
    // list's values.
    row.insert(QStringLiteral("QUANT"), apontado ? in.unidades : listNumber(k, C::Quant, "QUANT"));
    row.insert(QStringLiteral("QTDORI"), apontado ? in.unidades : listNumber(k, C::QuantOri, "QTDORI"));
    row.insert(QStringLiteral("APONTADO"), apontado ? QStringLiteral("1") : QStringLiteral("0"));
    row.insert(QStringLiteral("ALTURA"), listNumber(k, C::Altura, "ALTURA"));
    row.insert(QStringLiteral("LARGURA"), listNumber(k, C::Largura, "LARGURA"));
    row.insert(QStringLiteral("UM"), k.at(C::Um));
    row.insert(QStringLiteral("CORTE"), listNumber(k, C::Corte, "CORTE"));
    row.insert(QStringLiteral("FILIAL_ORIGEM"), k.at(C::Local));
    row.insert(QStringLiteral("DATA_COMPONENTE"), k.at(C::DataComponente));
    row.insert(QStringLiteral("PRODUTO_COMPONENTE"), k.at(C::ProdutoComponente));
    row.insert(QStringLiteral("GRM2"), listNumber(k, C::Grm2, "GRM2"));
    row.insert(QStringLiteral("GRML"), listNumber(k, C::Grml, "GRML"));
    row.insert(QStringLiteral("B1_PESOT"), conv);
    row.insert(QStringLiteral("ALTVALV"), listNumber(k, C::AltValv, "ALTVALV"));
    row.insert(QStringLiteral("LARVALV"), listNumber(k, C::LarValv, "LARVALV"));
    row.insert(QStringLiteral("PESOLIN"), listNumber(k, C::PesoLin, "PESOLIN"));
    row.insert(QStringLiteral("QTD_ORIG_CONVERT"), listNumber(k, C::Conversao, "QTD_ORIG_CONVERT"));
    // PERCPROPOR is stored as text with two decimals, while the other list numbers stay doubles.
    row.insert(QStringLiteral("PERCPROPOR"), formatFloat(QStringLiteral("0.00"), percent));
    row.insert(QStringLiteral("PESOPROPOR"), listNumber(k, C::PesoProporcional, "PESOPROPOR"));
    row.insert(QStringLiteral("QUANTFINAL"), listNumber(k, C::QuantFinal, "QUANTFINAL"));
    row.insert(QStringLiteral("LOCPAD_DESTINO"), k.at(C::LocPad));
    // QTD_DESTINO repeats the net weight, which the label also prints as both origin and
    // destination quantity.
    row.insert(QStringLiteral("QTD_DESTINO"), c.pesoLiq);
    row.insert(QStringLiteral("COD_DESTINO"), in.destino.codigo);
    row.insert(QStringLiteral("FILIAL_DESTINO"), in.destino.filial);
    row.insert(QStringLiteral("DESCR_DESTINO"), in.destino.descr);
    row.insert(QStringLiteral("REFER_DESTINO"), in.destino.referencia);
    row.insert(QStringLiteral("UM_DESTINO"), in.destino.um);
    row.insert(QStringLiteral("TIPO"), in.motivo.zagTipo);
    row.insert(QStringLiteral("MOTIVO"), in.motivo.zagMotivo);
    row.insert(QStringLiteral("DESC_MOTIVO"), in.motivo.x5Descri);
    row.insert(QStringLiteral("FERRAM"), in.resource.h1Codigo);
    row.insert(QStringLiteral("DESCFERRAMENTA"), in.resource.h1Descri);
    row.insert(QStringLiteral("RECURSO"), in.resource.h1Codigo);
    row.insert(QStringLiteral("OPERADOR"), in.operador);
    // The shift is written as the fixed "1", as the label prints it.
    row.insert(QStringLiteral("TURNO"), QStringLiteral("1"));
    row.insert(QStringLiteral("ULTATUAL"), momento);
    row.insert(QStringLiteral("ID_MAQUINA"), in.idMaquina);
    row.insert(QStringLiteral("STATUS"), QString());
    // STATUS_BD starts at "0"; after a remote copy, copyRow sets a status of this row, found by
    // its code, to "1".
    row.insert(QStringLiteral("STATUS_BD"), QStringLiteral("0"));
    row.insert(QStringLiteral("ETIQUETA_ORV"), etiqueta);
    row.insert(QStringLiteral("R_E_C_N_O_SB1010"), o.productRecno);
    row.insert(QStringLiteral("R_E_C_N_O_SC2010"), o.orderRecno);
    row.insert(QStringLiteral("R_E_C_N_O_SH1010"), in.resource.recno);
    row.insert(QStringLiteral("ENABLED"), QStringLiteral("0"));
    row.insert(QStringLiteral("UN_MEDIDA"), o.c2Um);
    putTare(row, QStringLiteral("CAIXA"), c.caixa, in.caixa);
    // This screen offers no tubete or divisoria list, so a default TareListRow supplies their code
    // and description.
    putTare(row, QStringLiteral("TUBETE"), c.tubete, TareListRow{});
    putTare(row, QStringLiteral("PALLET"), c.pallet, in.pallet);
    putTare(row, QStringLiteral("DIVISORIA"), c.divisoria, TareListRow{});
    putTare(row, QStringLiteral("PALETEIRA"), c.paleteira, in.paleteira);
    row.insert(QStringLiteral("TARA_PESAGEM"), c.taraPesagem);
    row.insert(QStringLiteral("ADDPESO_PESAGEM"), 0.0);
    row.insert(QStringLiteral("TIPO_TARA"), 0);
    row.insert(QStringLiteral("DIVERGENCIA"), 0.0);
    row.insert(QStringLiteral("DESVIO_PADRAO"), desvioPadrao);
    row.insert(QStringLiteral("UNIDADES"), in.unidades);
    row.insert(QStringLiteral("TURMA"), in.turma);
    return row;
}

bool LossRecording::storeRows(const LossInputs &in, const TareResult &tare, const QList<const ComponentRow *> &chosen,
                              bool apontado, const LossSettings &settings, LossOutcome &out)
{
    QList<LossRowResult> stored;
    try {
        const QSqlDatabase db = m_dm.UniConnection_Local.database();
        // The commit comes only after the last insert. A DataError from any row, including a list
        // number localRow cannot read, skips the commit, and the local insert failure keeps none
        // of the rows.
        SqlTransaction transaction(db, QStringLiteral("storing the rows of loss %1").arg(out.etiqueta));
        PerdasTable local(db);
        for (const ComponentRow *component : chosen) {
            // Each row takes its own time.
            LossRowResult r;
            // Each row takes its own m_clock() reading, so the rows of one press can carry
            // different times.
            r.row = localRow(in, tare, *component, apontado, settings.tare.desvioPadrao, out.etiqueta, m_clock());
            local.insert(r.row);
            // The code is read back right after this insert; copyRow later marks the local row by
            // it.
            r.localCode = local.newestCodeOfLabel(out.etiqueta);
            r.localStored = true;
            stored << r;
        }
        transaction.commit();
    } catch (const DataError &e) {
        qCWarning(lcLossRecording) << "loss" << out.etiqueta << "not stored: none of its" << chosen.size()
                                   << "rows is kept:" << e.message();
        m_dialogs.error(LocalErrorMessage);
        // Nothing is printed or copied of a loss the station does not hold.
        out.rows = QList<LossRowResult>(chosen.size());
        return false;
    }
    out.rows = stored;
    return true;
}

void LossRecording::copyRow(LossRowResult &result, const QString &etiqueta, bool mayCopy, RemoteProbe &probe,
                            QSet<QString> &heldBack)
{
    // remoteTried is set even for a held-back row, which tells it apart from a row never offered
    // for copy.
    result.remoteTried = true;
    // Components are compared trimmed, so padding differences do not split one component's order.
    const QString component = result.row.value(QStringLiteral("COD_COMPONENTE")).toString().trimmed();
    // The rows of one component go to the ERP in key order, or stay behind the first one that did
    // not: the ERP's count of a component then names the station's first rows of it.
    if (!mayCopy || heldBack.contains(component)) {
        // Example: for rows A1 and A2 of component A and B1 of component B, if A1 is not copied,
        // A2 is held back while B1 is still sent.
        heldBack.insert(component);
        m_dialogs.error(RemoteErrorMessage);
        return;
    }
    // The copy key joins label and component, e.g. label "123" and component "X" give "123/X". The
    // callback marks the local row by its code and counts as marked only when some row changed.
    const RemoteCopyResult copy = RemoteRowCopy(m_dm, CopiedTable::perdas(), m_clock)
                                      .send(probe, etiqueta + QLatin1Char('/') + component, result.row,
                                            [&] {
                                                return PerdasTable(m_dm.UniConnection_Local.database())
                                                           .setStatusByCode(result.localCode, QStringLiteral("1"))
                                                       > 0;
                                            },
                                            result.localCode);
    result.remoteStored = copy.stored;
    result.localMarked = copy.marked;
    if (!copy.stored)
        heldBack.insert(component);
    // The ERP went away between rows: the rows left stay pending for the resend, without a wait
    // each. A row the ERP refused leaves it on line for the next; one copied, open.
    if (copy.lost)
        probe.online = false;
    else if (copy.stored)
        probe.wasOnline = true;
    // Only an off-line ERP or a failed copy is told to the operator; a stored copy stays silent.
    if (!copy.online || copy.failed)
        m_dialogs.error(RemoteErrorMessage);
}

void LossRecording::printLabel(const LossInputs &in, const TareResult &tare, const ComponentRow &component,
                               const QDateTime &momento, int copies, bool &labelPending, LossOutcome &out)
{
    LossLabelData d;
    d.prodOrigem = in.order.b1Desc;
    d.codOrigem = in.order.b1Cod;
    // Both quantities are the net weight as "0.00" text, the same value the row stores as PESOLIQ
    // and QTD_DESTINO.
    d.qtdOrigem = formatFloat(QStringLiteral("0.00"), tare.pesoLiq);
    d.qtdDest = d.qtdOrigem;
    d.localOrigem = component.at(C::Local);
    d.prodDest = in.destino.descr;
    d.codDest = in.destino.codigo;
    d.localDest = in.destino.filial;
    d.lote = out.etiqueta;
    d.nome = in.operador;
    d.maquina = in.resource.h1Codigo;
    d.turma = in.turma;   // the crew chosen, as the record holds it
    d.turno = QStringLiteral("1");
    d.data = momento.toString(QStringLiteral("dd/MM/yy"));
    d.hora = momento.toString(QStringLiteral("HH:mm"));
    d.copies = copies;
    // labelText is overwritten on each attempt, so it holds the text of the last label built.
    out.labelText = ZplLabel::labelText(LossLabel::GerarEtiqueta(d));

    const LabelPrinter::Result printed = m_printer.print(out.labelText);
    // Printing switched off (Tipo_Conexao 2): the confirmation goes on without a label.
    if (printed.status != LabelPrinter::Result::Failed) {
        out.printed = printed.printed();
        labelPending = false;
        return;
    }
    qCWarning(lcLossRecording) << "loss label" << out.etiqueta << "not printed:" << printed.error;
    // After a failure labelPending stays true, so confirm tries the next chosen row; the operator
    // is told of every failed attempt.
    m_dialogs.tell(printed.operatorMessage());
}

} // namespace balvora
