/*
 * Builds the production weighing screen on top of WeighingScreen's shared parts and drives the
 * operator's walk through its pages: operator, cost centre, order, resource, the tare page when
 * the flow asks for it, and the weighing page. Each Próximo handler checks or loads what the next
 * page needs and returns without moving when that fails. On entering the weighing page the screen
 * previews the recording's own computation. Confirmar Pesagem gathers the current choices of every
 * page into WeighingInputs, hands them to ProductionRecording::confirm and applies the returned
 * outcome to the fields and the status line.
 */
#include "production/ui/tapontamentofrm.h"

#include "data/dataerror.h"
#include "data/erpqueries.h"
#include "data/maintenancecall.h"
#include "data/rowreader.h"
#include "devices/ui/operatorpage.h"
#include "foundation/brazilianformat.h"
#include "foundation/dialogs.h"
#include "kit/busyaction.h"
#include "kit/choicegroup.h"
#include "kit/pageset.h"
#include "kit/queryrowsmodel.h"
#include "kit/sidepanel.h"
#include "kit/statusline.h"
#include "kit/stepline.h"
#include "kit/touchcontrols.h"
#include "kit/touchkeypad.h"
#include "kit/touchmetrics.h"
#include "weighing/ui/liveweighingpanel.h"
#include "weighing/tarecomputation.h"
#include "weighing/tarepageflow.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTableView>

namespace balvora {

namespace {


Q_LOGGING_CATEGORY(lcProductionScreen, "balvora.production.screen")

template <typename T> T *child(QWidget *screen, const char *name)
{
    // findChild searches all descendants by object name and yields null when no widget has that
    // name.
    return screen->findChild<T *>(QLatin1String(name));
}

} // namespace

TApontamentoFrm::TApontamentoFrm(StationContext &context, ProductionScreenDevices devices, QWidget *parent)
    : WeighingScreen(context, std::move(devices), FingerprintScreen::Production, QStringLiteral("Apontamento de Produção"), parent)
{
    setObjectName(QStringLiteral("ApontamentoFrm"));

    // The name lookups below find only buttons that already exist, so the frame and the list pages
    // are built first.
    buildFrame();
    buildListPages();
    connect(child<QPushButton>(this, "sBitBtn1"), &QPushButton::clicked, this, &TApontamentoFrm::operatorProximo);
    connect(child<QPushButton>(this, "sBitBtn3"), &QPushButton::clicked, this, &TApontamentoFrm::costCentreProximo);
    connect(child<QPushButton>(this, "sBitBtn5"), &QPushButton::clicked, this, &TApontamentoFrm::productProximo);
    connect(child<QPushButton>(this, "sBitBtn6"), &QPushButton::clicked, this, &TApontamentoFrm::productAnterior);
    connect(child<QPushButton>(this, "sBitBtn7"), &QPushButton::clicked, this, &TApontamentoFrm::resourceProximo);

    // 4 Tara: the inner sets stand on the Extrusão tube list, the Corte pallet list and the
    // Outro box list when the screen opens.
    m_pages->addPage(buildTarePage({TareInner::ExtrusaoTubete, TareInner::CortePallet, TareInner::OutroCaixa}), QStringLiteral("Tara"));
    // The tare page's Próximo comes from the page object, while its Anterior is looked up by name.
    connect(m_tarePage->proximo(), &QPushButton::clicked, this, &TApontamentoFrm::tareProximo);
    connect(child<QPushButton>(this, "sBitBtn13"), &QPushButton::clicked, this, &TApontamentoFrm::tareAnterior);
    // 5 Pesagem
    m_pages->addPage(buildWeighingPage(), QStringLiteral("Pesagem"));

    // Runs after all six pages exist and ends by showing the operator page.
    FormCreate();
}

TApontamentoFrm::~TApontamentoFrm() = default;

QString TApontamentoFrm::closeQuestion()
{
    return QStringLiteral("Deseja fechar a tela de Apontamento?");
}

QString TApontamentoFrm::offlineSupportMessage(bool fromTarePage)
{
    // The support text is built with CR LF when the weighing page was reached through the tare
    // page, and with a lone CR otherwise.
    return MaintenanceCall::offlineMessage(fromTarePage ? QStringLiteral("\r\n") : QStringLiteral("\r"));
}

// ---------------------------------------------------------------------------------------------
// Building the weighing page

QWidget *TApontamentoFrm::buildWeighingPage()
{
    const TouchMetrics m = TouchMetrics::forWidget(this);
    const WeighingPage weighing = beginWeighingPage(true);
    QWidget *page = weighing.page;
    QHBoxLayout *layout = weighing.row;
    QWidget *work = weighing.work;
    QGridLayout *grid = weighing.grid;
    using Kind = KeypadEditing::Kind;
    m_trb = TouchControls::field(QStringLiteral("sEdit1"), Kind::Code, work);
    m_trb->setMaxLength(5);
    // Together with the length limit, this allows up to five digits; an empty TRB passes here and
    // is left to the recording's empty-TRB question.
    m_trb->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), m_trb));
    m_bobina = TouchControls::field(QStringLiteral("sEdit2"), Kind::Code, work);
    // The source reel field has no validator: any ten characters are accepted.
    m_bobina->setMaxLength(10);
    // The one button the page is for.
    m_confirmar = TouchControls::primaryButton(QStringLiteral("sBitBtn10"), QStringLiteral("Confirmar Pesagem"), work);
    m_statusLine = new StatusLine(ProductionRecording::WaitingStatus, work);
    // Both code fields go through eventFilter, which shows or hides the keypad and turns Enter
    // into a move to the confirm button.
    for (QLineEdit *field : {m_trb, m_bobina})
        field->installEventFilter(this);

    // Rows above FirstFreeRow belong to the shared weighing page; here each caption row is
    // followed by its field row, then come the crew row, the button and the status line.
    int row = FirstFreeRow;
    grid->addWidget(TouchControls::caption(QStringLiteral("Bobina de Origem"), work, {}, m_bobina), row, 0);
    grid->addWidget(TouchControls::caption(QStringLiteral("TRB"), work, {}, m_trb), row++, 1);
    grid->addWidget(m_bobina, row, 0);
    grid->addWidget(m_trb, row++, 1);
    grid->addLayout(crewRow(work), row++, 0, 1, 2);
    grid->addWidget(m_confirmar, row++, 0, 1, 2);
    grid->addWidget(m_statusLine, row++, 0, 1, 2);
    // row now counts every used row, so the keypad spans all of them in a third column.
    grid->addWidget(m_weighingKeypad, 0, 2, row, 1);
    // A larger panel gives its height to the rows of fields and buttons.
    for (int stretched : {1, 2, FirstFreeRow + 1, FirstFreeRow + 3})
        grid->setRowStretch(stretched, 1);
    // Rows 1 and 2 and the field and button rows take the extra height; column 0 (source reel)
    // gets three fifths of the width and column 1 (TRB) two fifths.
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    // The work area and the side panel share the page width 3 to 1.
    layout->addWidget(work, 3);

    connect(m_confirmar, &QPushButton::clicked, this, &TApontamentoFrm::sBitBtn10Click);

    // Side panel: what was chosen on the pages, and the side buttons.
    QPushButton *back = TouchControls::button(QStringLiteral("sBitBtn16"), QStringLiteral("Anterior"), page);
    QPushButton *fechar = TouchControls::button(QStringLiteral("sBitBtn17"), QStringLiteral("Fechar"), page);
    layout->addWidget(buildSidePanel(page, back, fechar), 1);
    connect(back, &QPushButton::clicked, this, &TApontamentoFrm::weighingAnterior);
    connect(fechar, &QPushButton::clicked, this, &QWidget::close);
    return page;
}

// ---------------------------------------------------------------------------------------------
// Opening the screen

void TApontamentoFrm::FormCreate()
{
    // The production screen's query names: resources, orders, the five tare lists and the cost
    // centres.
    createCommon({QStringLiteral("UniQryRecurso"), QStringLiteral("UniQryOrdProd"), QStringLiteral("UniQryTaraCaixa"),
                  QStringLiteral("UniQryTaraTubete"), QStringLiteral("UniQryTaraPallet"), QStringLiteral("UniQryTaraDivisoria"),
                  QStringLiteral("UniQryTaraPaleteira"), QStringLiteral("UniQryCCusto")});
    // The recording dereferences m_data and m_printer, so both must be set by this point; its
    // status messages go to this screen's status line.
    m_recording = std::make_unique<ProductionRecording>(
        m_context.dm, *m_data, m_context.config, m_context.dialogs, *m_printer, m_context.clock, pauseOrDefault(),
        [this](const QString &text, Qt::GlobalColor color) { setStatusLine(text, color); });
    showPage(PageOperador);
}

// ---------------------------------------------------------------------------------------------
// Pages 0 to 3

void TApontamentoFrm::operatorProximo()
{
    // When the operator page refuses to be left, nothing else happens.
    if (!leaveOperatorPage())
        return;
    m_data->rebind();
    // The cost centre list is filtered by the three m_centro values; when it cannot be opened, the
    // operator page stays.
    if (!openList(m_costCentres, m_gridCostCentres,
                  [&](const QSqlDatabase &db) { return erp::costCentres(db, Stmt::CostCentres, m_centro[0], m_centro[1], m_centro[2]); }))
        return;
    showPage(PageCentroCusto);
}

void TApontamentoFrm::costCentreProximo()
{
    // When the order list cannot be opened, the cost centre page stays.
    if (!openOrders(statements::OrderList::Production, "TOP_SELECT_APONTAMENTO", true))
        return;
    showPage(PageProduto);
}

void TApontamentoFrm::productProximo()
{
    // A fully weighed order cannot be chosen: the page stays. With no order in the list the
    // check reads a quantity of 0, already reached, and says so.
    const bool hasOrder = currentRecord(m_gridOrders, m_orders) != nullptr;
    const std::optional<OrderValues> order = hasOrder ? currentOrderValues() : std::optional<OrderValues>(OrderValues{});
    // When the selected row's values cannot be read, the page stays as well.
    if (!order || !m_recording->Consulta_Pesagem(*order))
        return;
    if (!openResources())
        return;
    showPage(PageRecurso);
}

void TApontamentoFrm::productAnterior()
{
    showPage(PageCentroCusto);
    m_operatorPage->open(true);
}

void TApontamentoFrm::resourceProximo()
{
    // The tare settings are read at each press, so a TARA changed while the screen is open takes
    // effect from this point; a refusal keeps the resource page.
    m_tare = TareSettings::read(m_context.config);
    if (m_tare.refusal) {
        showRefusal(m_context.dialogs, *m_tare.refusal);
        return;
    }
    m_tarePage->setScheme(m_tare.tara, m_tare.outro);
    const TareStep step = TarePageFlow::fromResourcePage(m_tare.tara, m_tare.tareDisabled, m_tare.outro);
    // When the flow goes straight to the weighing, enterWeighing(false) records that Anterior must
    // return to the resource page.
    if (step.kind == TareStep::EnterWeighing) {
        enterWeighing(false);
        return;
    }
    // The sector is TARA minus one, so TARA 1 gives sector 0; the sector row is hidden only for
    // SectorTecelagem and SectorOutro.
    const int sector = m_tare.tara - 1;
    m_tarePage->showSector(sector != SectorTecelagem && sector != SectorOutro);
    showPage(PageTara);
    m_tarePage->open(step);
}

// ---------------------------------------------------------------------------------------------
// Page 4: the tare

void TApontamentoFrm::tareProximo()
{
    // The flow derives the step from the page's current state; applyTareStep decides whether the
    // walk stays on the tare page.
    applyTareStep(TarePageFlow::next(m_tarePage->state()));
}

void TApontamentoFrm::tareAnterior()
{
    applyTareStep(TarePageFlow::previous(m_tarePage->state()));
}

void TApontamentoFrm::applyTareStep(const TareStep &step)
{
    // apply returns true when the step stays on the tare page; otherwise the walk leaves it,
    // forward to the weighing or back to the resource page.
    if (m_tarePage->apply(step))
        return;
    if (step.kind == TareStep::EnterWeighing)
        enterWeighing(true);
    else
        showPage(PageRecurso);
}

// ---------------------------------------------------------------------------------------------
// Page 5: the weighing

void TApontamentoFrm::enterWeighing(bool fromTarePage)
{
    // Kept for weighingAnterior, which returns to the page recorded here.
    m_weighingFromTarePage = fromTarePage;
    offerWeightForTyping();
    const QSqlRecord *order = currentRecord(m_gridOrders, m_orders);
    const QString c2cc = order ? order->value(QStringLiteral("C2_CC")).toString() : QString();
    // TRB is enabled only for orders whose C2_CC starts with 3101 or 3601; without a selected
    // order C2_CC is empty and TRB stays disabled.
    m_trb->setEnabled(c2cc.startsWith(QLatin1String("3101")) || c2cc.startsWith(QLatin1String("3601")));

    showPage(PagePesagem);
    // Each entry clears the total of an earlier weighing and resets the status line.
    m_statusLine->clearTotal();
    setStatusLine(ProductionRecording::WaitingStatus, Qt::blue);

    fillSidePanel();
    if (order) {
        try {
            // A DataError while reading the order row is reported, and the rest of the page is
            // still set up.
            const erp::OrderRow row(RowReader(*order, QStringLiteral("VW_SC2010_ORDEMPRODUCAO_ORV")));
            setUnitsKind(row.reader.text(QStringLiteral("C2_UM")));
            // The units field starts with the order's units per weighing.
            m_unidades->setText(formatGeneral(row.unitsPerWeighing()));
        } catch (const DataError &e) {
            reportStatementFailure(e);
        }
    }

    updatePreview();
    // From the tare page the weighing counts as offline when the data state is offline or the
    // remote switch is off; from the resource page only the switch counts.
    const bool offline = fromTarePage ? (!m_data->online() || !m_conexaoRemota) : !m_conexaoRemota;
    setUpSupport(offline, offlineSupportMessage(fromTarePage));
}

// Back to the page the weighing page was entered from. Asking TARA again here would lead a
// station whose tare is switched off (DESATIVA_TARA_APONTAMENTO), or whose TARA was changed while
// the screen was open, onto a tare page that was never set up, whose "Próximo" then acts on the
// leftovers of another walk.
void TApontamentoFrm::weighingAnterior()
{
    showWeighingKeypad(false);
    showPage(m_weighingFromTarePage ? PageTara : PageRecurso);
}

// ---------------------------------------------------------------------------------------------
// "Confirmar Pesagem"

// The values the recording would store for the weight field as it stands, by the recording's own
// computation, so the operator sees the tare, net weight and quantity before confirming. Nothing
// is told here: a value that cannot be read shows no figures, and the confirmation reports it.
void TApontamentoFrm::updatePreview()
{
    std::optional<TareResult> computed;
    QString unit;
    const QSqlRecord *record = currentRecord(m_gridOrders, m_orders);
    // Without a selected order or with an empty weight field, no figures are computed.
    if (record && !m_peso->text().isEmpty()) {
        try {
            const OrderValues order = orderValuesOf(*record);
            // The tare settings are read at each preview, as the recording reads them, so the
            // figures follow the configuration confirm would use.
            const TareSettings tare = TareSettings::read(m_context.config);
            if (!tare.refusal) {
                computed = ProductionRecording::computeWeighing(weighingInputs(order), tare);
                unit = TareComputation::labelUnit(order.c2Um);
            }
        } catch (const DataError &e) {
            // The failure goes only to the debug log under balvora.production.screen.
            qCDebug(lcProductionScreen) << "no preview:" << e.message();
        }
    }
    m_livePanel->showPreview(computed, unit);
}

WeighingInputs TApontamentoFrm::weighingInputs(const OrderValues &order) const
{
    WeighingInputs in;
    in.peso = quantityOf(m_peso);
    in.unidades = quantityOf(m_unidades);
    in.unidadesEnabled = m_unidades->isEnabled();
    in.trb = m_trb->text();
    in.bobinaOrigem = m_bobina->text();
    in.turma = m_turma->checkedText();
    const OperatorRow *operador = m_operators->current();
    // With no current operator the name stays empty.
    in.operador = operador ? operador->nome : QString();
    in.cttXVld = currentText(m_gridCostCentres, m_costCentres, QStringLiteral("CTT_X_VLD"));
    in.order = order;
    // Without a current resource, the default ResourceValues are kept.
    if (const std::optional<ResourceValues> resource = currentResource())
        in.resource = *resource;
    using K = erp::TareKind;
    // The tare rows and quantities are read from the tare page whether or not the walk passed
    // through it.
    in.caixa = m_tarePage->currentRow(K::Caixa);
    in.tubete = m_tarePage->currentRow(K::Tubete);
    in.pallet = m_tarePage->currentRow(K::Pallet);
    in.divisoria = m_tarePage->currentRow(K::Divisoria);
    in.paleteira = m_tarePage->currentRow(K::Paleteira);
    const TarePageState tare = m_tarePage->state();
    in.qtdTubeteExtrusao = tare.qtdTubeteExtrusao;
    in.qtdDivisoria = tare.qtdDivisoria;
    in.qtdTubeteTecelagem = tare.qtdTubeteTecelagem;
    in.qtdTubeteOutro = tare.qtdTubeteOutro;
    in.extrusaoChoice = tare.extrusaoChoice;
    in.corteChoice = m_tarePage->corteChoice();
    in.idMaquina = m_idMaquina;
    return in;
}

void TApontamentoFrm::sBitBtn10Click()
{
    // One weighing per touch: touches on the button while it records (a second touch held back by
    // the platform, or queued behind the first) are dropped, not delivered as another confirmation
    // after the success message. The button comes back whatever the weighing ran into, a thrown
    // error included.
    if (BusyAction::running(this))
        return;
    const BusyAction busy(this, m_confirmar, nullptr, QString(), {m_confirmar});

    const std::optional<OrderValues> order = currentOrderValues();
    // Without readable order values, nothing is recorded and the fields stay as they are.
    if (!order)
        return;
    WeighingInputs in;
    // A DataError while gathering the inputs is reported and ends the press before confirm runs.
    try {
        in = weighingInputs(*order);
    } catch (const DataError &e) {
        reportStatementFailure(e);
        return;
    }
    applyOutcome(m_recording->confirm(in));
}

void TApontamentoFrm::applyOutcome(const ConfirmOutcome &outcome)
{
    // Going back to TRB skips every other part of the outcome, so nothing is cleared and the
    // status is not changed.
    if (outcome.backToTrb) {
        m_trb->setFocus();
        return;
    }
    // An empty kept quantity leaves the previous one in place for later total lines.
    if (!outcome.keptOrderQuantity.isEmpty())
        m_keptOrderQuantity = outcome.keptOrderQuantity;
    // The label memo keeps the last label built; a weighing that built none leaves it unchanged.
    if (outcome.recording && !outcome.recording->labelText.isEmpty())
        m_labelMemo->setPlainText(outcome.recording->labelText);
    // The gauge and the total line change only when the recording could read the total.
    if (outcome.progress) {
        m_statusLine->setProgress(outcome.progress->position, outcome.progress->maximum, outcome.progress->totalLine);
    }
    // The units field is never cleared here; it is only disabled when the outcome asks for it.
    if (outcome.clearFields) {
        m_peso->clear();
        m_trb->clear();
        m_bobina->clear();
    }
    if (outcome.disableUnits)
        m_unidades->setEnabled(false);
    if (!outcome.statusText.isEmpty())
        setStatusLine(outcome.statusText, outcome.statusColor);
}

// ---------------------------------------------------------------------------------------------
// Fields

bool TApontamentoFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_trb || watched == m_bobina) {
        const QEvent::Type type = event->type();
        auto *key = type == QEvent::KeyPress ? static_cast<QKeyEvent *>(event) : nullptr;
        // Focus lost because another window became active or a popup opened does not count as
        // leaving, so the keypad stays up.
        const bool leaving = type == QEvent::FocusOut
            && static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason
            && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason;
        // Focus changes show or hide the keypad only when m_tipoPesagem is 0; otherwise they pass
        // on to the field.
        if (type == QEvent::FocusIn && m_tipoPesagem == 0)
            showWeighingKeypad(true);
        else if (leaving && m_tipoPesagem == 0)
            showWeighingKeypad(false);
        else if (key && isEnterKey(key)) {
            // Enter is consumed and only moves focus to Confirmar Pesagem.
            m_confirmar->setFocus();
            return true;
        }
        // Every other event of the two fields goes on to the field.
        return false;
    }
    // Events of any other watched object go to the base screen's filter.
    return WeighingScreen::eventFilter(watched, event);
}

} // namespace balvora
