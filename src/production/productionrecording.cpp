/*
 * Records one production weighing: it checks the inputs, stores a row in the local weighing table,
 * prints its label, may copy the row to the remote database, and reports the order's progress.
 * confirm is the entry point. It reads RecordingSettings, and stops on a configuration refusal, on
 * a declined TRB question or on a failed input check. If Consulta_Pesagem accepts the order,
 * InserePesagem computes the weighing, numbers it, inserts it, prints it and sends it on, and
 * Atualizacao_pos_Pesagem then sums what was weighed. The time, the pause and the status line come
 * from injected callables, and a RemoteCopyLock in the configuration folder keeps this station's
 * remote copy apart from a separate resend.
 */
#include "production/productionrecording.h"

#include "data/connection.h"
#include "data/dataerror.h"
#include "data/pesagemtable.h"
#include "data/remotecopylock.h"
#include "data/remoterowcopy.h"
#include "data/screendatastate.h"
#include "data/tdm1.h"
#include "devices/labelprinter.h"
#include "devices/zpllabel.h"
#include "foundation/brazilianformat.h"
#include "foundation/dialogs.h"
#include "foundation/stationconfig.h"
#include "production/productionlabel.h"
#include "weighing/labelnumber.h"
#include "weighing/taresettings.h"

#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcRecording, "balvora.production.recording")

namespace balvora {

namespace {

// Writes five columns per tare item, each name built from a prefix and the kind; for example, the
// kind "CAIXA" gives "TARA_CAIXA" and "QTD_CAIXA".
void putTare(QVariantHash &row, const QString &kind, const TareItemRecord &rec, const TareListRow &list)
{
    row.insert(QStringLiteral("TARA_") + kind, rec.peso);
    row.insert(QStringLiteral("ADDPESO_") + kind, rec.addPeso);
    row.insert(QStringLiteral("QTD_") + kind, rec.quantidade);
    row.insert(QStringLiteral("CODIGO_") + kind, list.codigo);
    row.insert(QStringLiteral("DESC_") + kind, list.descricao);
}

} // namespace

QString ProductionRecording::minimumWeightMessage(double minimum)
{
    // The minimum is shown with the "#.##0" pattern.
    return QStringLiteral("O Peso deve ser diferente de zero e maior ou igual ao\r\nPeso Mínimo: ")
        + formatFloat(QStringLiteral("#.##0"), minimum);
}

ProductionRecording::ProductionRecording(TDM1 &dm, ScreenDataState &state, StationConfig &config, Dialogs &dialogs,
                                         LabelPrinter &printer, Clock clock, Wait wait, StatusLine status)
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

void ProductionRecording::setStatus(const QString &text, Qt::GlobalColor color)
{
    // An empty status callable makes every status update a no-op.
    if (m_status)
        m_status(text, color);
}

ConfirmOutcome ProductionRecording::confirm(const WeighingInputs &in)
{
    ConfirmOutcome out;
    const RecordingSettings settings = RecordingSettings::read(m_config, m_printer, in.idMaquina);
    // A configuration refusal is shown before any input is checked, and nothing is stored.
    if (settings.refusal) {
        showRefusal(m_dialogs, *settings.refusal);
        out.inputRefused = true;
        return out;
    }
    const double pesoMinimo = settings.pesoMinimo;
    const double limite = settings.limite;

    // Only cost centres starting with "3101" or "3601" ask about an empty TRB.
    const QString cc = in.order.c2Cc.left(4);
    // The operator is asked, not only told: "Não" goes back to the TRB field with nothing stored
    // or printed, "Sim" records the weighing without it.
    if ((cc == QLatin1String("3101") || cc == QLatin1String("3601")) && in.trb.isEmpty() && !m_dialogs.ask(TrbEmptyMessage)) {
        out.inputRefused = true;
        out.backToTrb = true;
        return out;
    }

    QString refusal;
    // The checks run in order and only the first failure is shown; for example, units over the
    // limit together with a zero weight report only the units message.
    if (in.unidades > limite)
        refusal = unitsLimitMessage(limite);
    else if (!(in.peso > 0) || in.peso < pesoMinimo)
        refusal = minimumWeightMessage(pesoMinimo);
    else if (in.order.c2Um != QLatin1String("KG") && !(in.unidades > 0))
        refusal = UnitsZeroMessage;
    else if (in.turma.isEmpty())
        refusal = CrewMissingMessage;
    if (!refusal.isEmpty()) {
        m_dialogs.warning(refusal);
        out.inputRefused = true;
        return out;
    }

    // When Consulta_Pesagem declines, nothing is stored and the outcome only marks the order
    // complete. The order quantity is kept before the insert, so the progress line shows that
    // value.
    if (Consulta_Pesagem(in.order)) {
        out.keptOrderQuantity = formatGeneral(in.order.c2Quant);
        out.recording = InserePesagem(in, settings);
        out.progress = Atualizacao_pos_Pesagem(in.order, out.keptOrderQuantity);
    } else {
        out.orderComplete = true;
    }

    // These fields are set on every path past the input checks: the complete order, and an
    // InserePesagem that stopped at a negative net weight, at a missing number or at a failed
    // local insert.
    out.clearFields = true;
    // The units field is disabled only if it was enabled for this weighing.
    out.disableUnits = in.unidadesEnabled;
    out.statusText = WaitingStatus;
    out.statusColor = Qt::blue;
    setStatus(out.statusText, out.statusColor);
    return out;
}

TareInputs ProductionRecording::tareInputs(const WeighingInputs &in, const TareSettings &tare)
{
    TareInputs t;
    t.pesoBruto = in.peso;
    t.unidades = in.unidades;
    tare.applyTo(t);
    t.cttXVld = in.cttXVld;
    t.b1Conv = in.order.b1Conv;
    t.b1Ftcvlg = in.order.b1Ftcvlg;
    t.b1Largura = in.order.b1Largura;
    t.c2Um = in.order.c2Um;
    t.caixa = in.caixa.item;
    t.tubete = in.tubete.item;
    t.pallet = in.pallet.item;
    t.divisoria = in.divisoria.item;
    t.paleteira = in.paleteira.item;
    t.qtdTubeteExtrusao = in.qtdTubeteExtrusao;
    t.qtdDivisoria = in.qtdDivisoria;
    t.qtdTubeteTecelagem = in.qtdTubeteTecelagem;
    t.qtdTubeteOutro = in.qtdTubeteOutro;
    t.extrusaoChoice = in.extrusaoChoice;
    t.corteChoice = in.corteChoice;
    return t;
}

QVariantHash ProductionRecording::localRow(const WeighingInputs &in, const TareResult &c, const QString &etiqueta,
                                           const QDateTime &momento)
{
    const OrderValues &o = in.order;
    QVariantHash row;
    row.insert(QStringLiteral("ORDEM_PROD"), o.op);
    row.insert(QStringLiteral("R_E_C_N_O_SC2010"), o.orderRecno);
    row.insert(QStringLiteral("CCUSTO"), o.c2Cc);
    row.insert(QStringLiteral("FILIAL"), o.c2Filial);
    row.insert(QStringLiteral("LOCAL"), o.c2Local);
    row.insert(QStringLiteral("R_E_C_N_O_SB1010"), o.productRecno);
    row.insert(QStringLiteral("PRODUTO"), o.b1Cod);
    row.insert(QStringLiteral("DESCPROD"), o.b1Desc);
    row.insert(QStringLiteral("GRM2"), o.b1Grm2);
    row.insert(QStringLiteral("GRML"), o.b1Grml);
    row.insert(QStringLiteral("CORPROD"), o.b1Cor);
    row.insert(QStringLiteral("B1_CONV"), o.b1Conv);
    row.insert(QStringLiteral("REFERENCIA"), o.b1Referen);
    row.insert(QStringLiteral("DTAPONT"), momento.toString(QStringLiteral("yyyyMMdd")));
    row.insert(QStringLiteral("PESOLIQ"), c.pesoLiq);
    row.insert(QStringLiteral("PESOBRUTO"), c.pesoBruto);
    row.insert(QStringLiteral("QTDPROD"), c.qtdProd);
    row.insert(QStringLiteral("HORAINI"), momento.toString(QStringLiteral("HH:mm")));
    row.insert(QStringLiteral("R_E_C_N_O_SH1010"), in.resource.recno);
    row.insert(QStringLiteral("FERRAM"), in.resource.h1Codigo);
    row.insert(QStringLiteral("DESCFERRAMENTA"), in.resource.h1Descri);
    row.insert(QStringLiteral("RECURSO"), in.resource.h1Codigo);
    row.insert(QStringLiteral("OPERADOR"), in.operador);
    row.insert(QStringLiteral("TURNO"), QStringLiteral("1"));
    row.insert(QStringLiteral("ULTATUAL"), momento);
    row.insert(QStringLiteral("ID_MAQUINA"), in.idMaquina);
    row.insert(QStringLiteral("STATUS"), c.status);
    row.insert(QStringLiteral("STATUS_BD"), 0);
    row.insert(QStringLiteral("ENABLED"), QStringLiteral("0"));
    row.insert(QStringLiteral("ETIQUETA_ORV"), etiqueta);
    row.insert(QStringLiteral("UN_MEDIDA"), o.c2Um);
    putTare(row, QStringLiteral("CAIXA"), c.caixa, in.caixa);
    putTare(row, QStringLiteral("TUBETE"), c.tubete, in.tubete);
    putTare(row, QStringLiteral("PALLET"), c.pallet, in.pallet);
    putTare(row, QStringLiteral("DIVISORIA"), c.divisoria, in.divisoria);
    putTare(row, QStringLiteral("PALETEIRA"), c.paleteira, in.paleteira);
    row.insert(QStringLiteral("TARA_PESAGEM"), c.taraPesagem);
    row.insert(QStringLiteral("ADDPESO_PESAGEM"), c.addPesoPesagem);
    row.insert(QStringLiteral("TIPO_TARA"), c.tipoTara);
    row.insert(QStringLiteral("DIVERGENCIA"), c.divergencia);
    row.insert(QStringLiteral("DESVIO_PADRAO"), c.desvioPadrao);
    row.insert(QStringLiteral("TRB"), in.trb);
    row.insert(QStringLiteral("BOBINA_ORIGEM"), in.bobinaOrigem);
    row.insert(QStringLiteral("TURMA"), in.turma);
    return row;
}

RecordingResult ProductionRecording::InserePesagem(const WeighingInputs &in, const RecordingSettings &settings)
{
    RecordingResult result;
    result.computed = computeWeighing(in, settings.tare);
    result.momento = m_clock();

    // With a net weight of zero or less, the operator is warned and no label number is taken, so
    // nothing is stored or printed.
    if (!(result.computed.pesoLiq > 0)) {
        result.negativeNet = true;
        m_dialogs.warning(negativeNetMessage(result.computed.pesoLiq));
        return result;
    }

    const std::optional<QString> etiqueta = labels::numberWeighing(labels::WeighingTable::Production, m_dm,
                                                                   m_state.remoteSwitch(), in.idMaquina, m_dialogs,
                                                                   LocalErrorMessage);
    // Without a label number, the result carries only the computed values and the time.
    if (!etiqueta)
        return result;
    result.etiqueta = *etiqueta;

    // Held from the local insert to the remote mark, so a resend running beside the station
    // (balvora-admin from a timer) never copies this row while the station copies it too. A resend
    // holds it for one batch; if it keeps it longer the weighing is still stored and printed, and
    // its copy is left to the resend.
    RemoteCopyLock copyLock(m_config.folder());
    // The lock is requested before the local insert, but failing to get it does not stop the
    // insert or the print; it only skips the remote copy.
    const bool mayCopy = copyLock.acquire(RemoteCopyLock::RecordingWaitMs);

    result.row = localRow(in, result.computed, result.etiqueta, result.momento);
    try {
        // Printing, the status and the success message follow only a successful insert.
        PesagemTable(m_dm.UniConnection_Local.database()).insert(result.row);
        result.localStored = true;
        printLabel(in, settings.copies, result);
        setStatus(LocalStoredStatus, Qt::darkGreen);
        // When a wait is injected, the stored status stays visible for 1000 ms before the success
        // dialog appears.
        if (m_wait)
            m_wait(1000);
        m_dialogs.success(storedMessage(result.etiqueta));
    } catch (const DataError &e) {
        qCWarning(lcRecording) << "local insert of" << result.etiqueta << "failed:" << e.message();
        m_dialogs.error(LocalErrorMessage);
        // No remote copy either: the next weighing takes the same label number, and a remote row
        // already carrying it would make the resend skip that weighing's own copy.
        return result;
    }

    // With the lock not obtained, remoteTried is set without any send, so the row is left for the
    // resend.
    if (m_state.remoteSwitch()) {
        if (mayCopy) {
            sendRemote(result);
        } else {
            result.remoteTried = true;
            qCWarning(lcRecording) << "remote copy of" << result.etiqueta << "left to the resend:" << copyLock.path()
                                   << "was held by a resend run for more than" << RemoteCopyLock::RecordingWaitMs << "ms";
            m_dialogs.error(RemoteErrorMessage);
        }
    }
    return result;
}

void ProductionRecording::printLabel(const WeighingInputs &in, int copies, RecordingResult &result)
{
    ProductionLabelData data;
    data.momento = result.momento;
    data.b1Cod = in.order.b1Cod;
    data.b1Desc = in.order.b1Desc;
    data.b1Referen = in.order.b1Referen;
    data.op = in.order.op;
    data.h1Codigo = in.resource.h1Codigo;
    data.c2Local = in.order.c2Local;
    data.etiquetaOrv = result.etiqueta;
    data.c2Um = in.order.c2Um;
    data.copies = copies;
    // setComputed is called last, so the computed status and tare type decide the layout that
    // build picks.
    data.setComputed(result.computed);
    result.labelText = ZplLabel::labelText(ProductionLabel::build(data));

    const LabelPrinter::Result printed = m_printer.print(result.labelText);
    result.printed = printed.printed();
    // Only a Failed status tells the operator; any other result that did not print just leaves
    // printed false.
    if (printed.status == LabelPrinter::Result::Failed) {
        qCWarning(lcRecording) << "label" << result.etiqueta << "not printed:" << printed.error;
        m_dialogs.tell(printed.operatorMessage());
    }
}

void ProductionRecording::sendRemote(RecordingResult &result)
{
    // This is marked before the copy, so the result shows an attempt even when the copy goes
    // offline.
    result.remoteTried = true;
    const RemoteCopyResult copy = RemoteRowCopy(m_dm, CopiedTable::pesagem(), m_clock)
                                      .send(RemoteRowCopy::probe(m_state), result.etiqueta, result.row, [&] {
                                          // The callback marks the local row with STATUS_BD 1 by
                                          // its label, and reports success only when some row was
                                          // changed.
                                          return PesagemTable(m_dm.UniConnection_Local.database()).setStatusByLabel(result.etiqueta, 1) > 0;
                                      });
    result.remoteOnline = copy.online;
    result.remoteStored = copy.stored;
    result.localMarked = copy.marked;
    // The operator gets the remote error both when the remote side is offline and when the copy
    // failed.
    if (!copy.online || copy.failed)
        m_dialogs.error(RemoteErrorMessage);
}

std::optional<WeighingProgress> ProductionRecording::Atualizacao_pos_Pesagem(const OrderValues &order,
                                                                            const QString &keptOrderQuantity)
{
    double total = 0;
    try {
        // A DataError while summing returns no progress, and the weighing stays recorded.
        total = PesagemTable(m_dm.UniConnection_Local.database()).weighedTotal(order.op);
    } catch (const DataError &e) {
        qCWarning(lcRecording) << e.message();
        return std::nullopt;
    }
    WeighingProgress p;
    // Both values are cut to whole numbers by OrderCheck::whole. totalLine joins the formatted
    // total with the kept order quantity; for example, a total of "120" and a quantity of "500"
    // give "120/500".
    p.maximum = int(OrderCheck::whole(order.c2Quant));
    p.position = int(OrderCheck::whole(total));
    p.totalLine = formatGeneral(total) + QStringLiteral("/") + keptOrderQuantity;
    return p;
}

} // namespace balvora
