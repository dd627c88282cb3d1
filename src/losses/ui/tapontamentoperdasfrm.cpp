/*
 * The loss-weighing wizard: the shared WeighingScreen pages 0 to 4 get their buttons wired here,
 * and pages 5 to 8 (motives, destination, weighing, components) are built and added after them.
 * Each "Próximo" opens the next page's list from the ERP or the local copies and shows that page
 * only when the list opened. The component list either comes from the ERP for the chosen order on
 * leaving the weighing page, or is replaced by a single row for the order's own product when
 * "Apontado" is ticked. m_components and m_componentsOrder keep that list with the OP it was made
 * for, and forgetOtherOrdersComponents drops it whenever the chosen order differs. A confirmation
 * collects the current selections into LossInputs, hands them and the rows to LossRecording, and
 * applyOutcome writes the result back into the list and the fields.
 */
#include "losses/ui/tapontamentoperdasfrm.h"

#include "data/dataerror.h"
#include "data/erpqueries.h"
#include "data/maintenancecall.h"
#include "data/rowreader.h"
#include "data/sqlexec.h"
#include "devices/scalereader.h"
#include "foundation/brazilianformat.h"
#include "foundation/dialogs.h"
#include "foundation/settingscheck.h"
#include "foundation/stationconfig.h"
#include "kit/busyaction.h"
#include "kit/choicegroup.h"
#include "kit/listpage.h"
#include "kit/pageset.h"
#include "kit/queryrowsmodel.h"
#include "kit/sidepanel.h"
#include "kit/statusline.h"
#include "kit/stepline.h"
#include "kit/touchcontrols.h"
#include "kit/touchkeypad.h"
#include "kit/touchmetrics.h"
#include "weighing/tarecomputation.h"
#include "weighing/tarepageflow.h"
#include "weighing/taresettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace balvora {

Q_LOGGING_CATEGORY(lcPerdasScreen, "balvora.losses.screen")

namespace {

namespace C = ComponentColumn;

// Finds a descendant widget by object name. findChild gives null when no widget of that name and
// type exists, so each button looked up this way must already have been created under that exact
// name before the connect that uses it.
template <typename T> T *child(QWidget *screen, const char *name)
{
    return screen->findChild<T *>(QLatin1String(name));
}

// The component list's columns after "Selecionar", by the position of the value each shows: the
// four the operator reads, then the values kept in hidden columns.
struct ComponentListColumn
{
    // Index passed to ComponentRow::at to fetch the value this column shows.
    int position;
    const char *title;
};
// The order of this array is the model's column order: column 0 is "Selecionar" and column i+1
// holds entry i. Both showComponents and applyOutcome fill cells through this mapping. There are
// 24 entries, so the model has 25 columns.
const ComponentListColumn ComponentListColumns[] = {
    {C::Codigo, "Código"}, {C::Descricao, "Descrição"}, {C::Referencia, "Referência"}, {C::Um, "UM"},
    {C::Quant, "QUANT"}, {C::QuantOri, "QUANTORI"}, {C::Altura, "ALTURA"}, {C::Largura, "LARGURA"},
    {C::Corte, "CORTE"}, {C::Local, "LOCAL"}, {C::DataComponente, "DATA_COMPONENTE"},
    {C::ProdutoComponente, "PRODUTO_COMPONENTE"}, {C::Grm2, "GRM2"}, {C::Grml, "GRML"}, {C::B1Conv, "B1_CONV"},
    {C::QtdeOri, "QTDEORI"}, {C::AltValv, "ALTVALV"}, {C::LarValv, "LARVALV"}, {C::PesoLin, "PESOLIN"},
    {C::LocPad, "LocPad"}, {C::Conversao, "Conversão"}, {C::Proporcao, "Proporção"},
    {C::PesoProporcional, "Peso Proporcional"}, {C::QuantFinal, "QuantFinal"},
};
// Columns 0 to 4 stay visible and every later column is hidden. Reordering the first four entries
// above therefore changes what the operator reads.
constexpr int VisibleComponentColumns = 5;   // "Selecionar" and the four above

// Copies one component row into ComponentValues, column by column, reading text or number as each
// field needs. It runs inside weighingProximo's try block, so a DataError raised while reading a
// column ends as a reported failure there.
ComponentValues componentOf(const RowReader &r)
{
    ComponentValues c;
    c.d4Cod = r.text(QStringLiteral("D4_COD"));
    c.b1Desc = r.text(QStringLiteral("B1_DESC"));
    c.b1Referen = r.text(QStringLiteral("B1_REFEREN"));
    c.d4Quant = r.number(QStringLiteral("D4_QUANT"));
    c.d4Qtdeori = r.number(QStringLiteral("D4_QTDEORI"));
    c.b1Altura = r.number(QStringLiteral("B1_ALTURA"));
    c.b1Largura = r.number(QStringLiteral("B1_LARGURA"));
    c.b1Um = r.text(QStringLiteral("B1_UM"));
    c.b1Corte = r.number(QStringLiteral("B1_CORTE"));
    c.d4Local = r.text(QStringLiteral("D4_LOCAL"));
    c.d4Data = r.text(QStringLiteral("D4_DATA"));
    c.d4Produto = r.text(QStringLiteral("D4_PRODUTO"));
    c.b1Grm2 = r.number(QStringLiteral("B1_GRM2"));
    c.b1Grml = r.number(QStringLiteral("B1_GRML"));
    c.b1Conv = r.number(QStringLiteral("B1_CONV"));
    c.b1Altvalv = r.number(QStringLiteral("B1_ALTVALV"));
    c.b1Larvalv = r.number(QStringLiteral("B1_LARVALV"));
    c.b1Pesolin = r.number(QStringLiteral("B1_PESOLIN"));
    c.b1Locpad = r.text(QStringLiteral("B1_LOCPAD"));
    return c;
}

} // namespace

// Pages are added in the order of the Page enum, because showPage passes the enum value as the
// page index. A page added out of this order would shift every later index.
TApontamentoPerdasFrm::TApontamentoPerdasFrm(StationContext &context, WeighingScreenDevices devices, QWidget *parent)
    : WeighingScreen(context, std::move(devices), FingerprintScreen::Loss, QStringLiteral("Apontamento de Perdas"), parent)
{
    setObjectName(QStringLiteral("Apontamento_PerdasFrm"));

    // The frame and list pages must exist before the name lookups below, which find their buttons.
    buildFrame();
    buildListPages();
    connect(child<QPushButton>(this, "sBitBtn1"), &QPushButton::clicked, this, &TApontamentoPerdasFrm::operatorProximo);
    connect(child<QPushButton>(this, "sBitBtn3"), &QPushButton::clicked, this, &TApontamentoPerdasFrm::costCentreProximo);
    connect(child<QPushButton>(this, "sBitBtn5"), &QPushButton::clicked, this, &TApontamentoPerdasFrm::productProximo);
    // Goes back to the cost-centre page as it was left; no list is reloaded.
    connect(child<QPushButton>(this, "sBitBtn6"), &QPushButton::clicked, this, [this] { showPage(PageCentroCusto); });
    connect(child<QPushButton>(this, "sBitBtn7"), &QPushButton::clicked, this, &TApontamentoPerdasFrm::resourceProximo);

    // 4 Tara: only the box, pallet and pallet-jack lists are used here; the inner sets stand on
    // the Extrusão box list, the Corte pallet-jack list and the Outro tube list when it opens.
    m_pages->addPage(buildTarePage({TareInner::ExtrusaoCaixa, TareInner::CortePaleteira, TareInner::OutroTubete}),
                     QStringLiteral("Tara"));
    // From the tare page, the motives are opened and the return path is remembered as the tare
    // page.
    connect(m_tarePage->proximo(), &QPushButton::clicked, this, &TApontamentoPerdasFrm::tareProximo);
    connect(child<QPushButton>(this, "sBitBtn13"), &QPushButton::clicked, this, &TApontamentoPerdasFrm::tareAnterior);

    // 5 Motivos
    m_motives = new QueryRowsModel({{QStringLiteral("ZAG_MOTIVO"), QStringLiteral("Motivo")},
                                    {QStringLiteral("X5_DESCRI"), QStringLiteral("Descrição Motivo")}}, this);
    m_gridMotives = TouchControls::list(QStringLiteral("sDBGrid16"), m_motives, 1);
    addListPage(QStringLiteral("Motivos"), QStringLiteral("Selecione o Motivo"), m_gridMotives, QStringLiteral("sDBNavigator16"),
                "sBitBtn18", "sBitBtn19", QStringLiteral("Anterior"));
    // The branch is read from the station settings at each press, with "01" when unset, and
    // filters the destination list. If the list fails to open, the screen stays on the motives
    // page.
    connect(child<QPushButton>(this, "sBitBtn18"), &QPushButton::clicked, this, [this] {
        m_filial = m_context.config.readString(QStringLiteral("MAQUINA"), QStringLiteral("FILIAL"), QStringLiteral("01"));
        if (!openList(m_destinations, m_gridDestinations, [&](const QSqlDatabase &db) {
                return runStatement(db, Stmt::LossDestinations, {{QStringLiteral("FILIAL"), m_filial}});
            }))
            return;
        showPage(PageDestino);
    });
    connect(child<QPushButton>(this, "sBitBtn19"), &QPushButton::clicked, this, &TApontamentoPerdasFrm::motiveAnterior);

    // 6 Destino
    m_destinations = new QueryRowsModel({{QStringLiteral("FILIAL"), QStringLiteral("Filial")},
                                         {QStringLiteral("CODIGO"), QStringLiteral("Código")},
                                         {QStringLiteral("DESCR"), QStringLiteral("Descrição")},
                                         {QStringLiteral("REFERENCIA"), QStringLiteral("Referência")},
                                         {QStringLiteral("UM"), QStringLiteral("Unidade Medida")}}, this);
    m_gridDestinations = TouchControls::list(QStringLiteral("sDBGrid17"), m_destinations, 2);
    addListPage(QStringLiteral("Destino"), QStringLiteral("Selecione o Destino:"), m_gridDestinations, QStringLiteral("sDBNavigator17"),
                "sBitBtn20", "sBitBtn21", QStringLiteral("Anterior"));
    connect(child<QPushButton>(this, "sBitBtn20"), &QPushButton::clicked, this, &TApontamentoPerdasFrm::destinationProximo);
    // Back to the motives as they were left, without a reload.
    connect(child<QPushButton>(this, "sBitBtn21"), &QPushButton::clicked, this, [this] { showPage(PageMotivos); });

    // 7 Pesagem, 8 Componentes
    m_pages->addPage(buildWeighingPage(), QStringLiteral("Pesagem"));
    m_pages->addPage(buildComponentsPage(), QStringLiteral("Componentes"));
    // Text the step line shows for each finished step. The weight gets " kg" appended, so "12,5"
    // shows as "12,5 kg", and an empty field shows nothing.
    m_steps->setChoice(PageMotivos, [this] { return currentText(m_gridMotives, m_motives, QStringLiteral("X5_DESCRI")); });
    m_steps->setChoice(PageDestino, [this] { return currentText(m_gridDestinations, m_destinations, QStringLiteral("DESCR")); });
    m_steps->setChoice(PagePesagem, [this] {
        return m_peso->text().isEmpty() ? QString() : m_peso->text() + QStringLiteral(" kg");
    });

    // Runs last, once every page and control above exists.
    FormCreate();
}

TApontamentoPerdasFrm::~TApontamentoPerdasFrm() = default;

QString TApontamentoPerdasFrm::closeQuestion()
{
    // Also returned by closeQuestionText, so closing asks this question.
    return QStringLiteral("Deseja fechar a tela do Apontamento de Perdas?");
}

QString TApontamentoPerdasFrm::offlineSupportMessage()
{
    // The offline message with CRLF between its lines.
    return MaintenanceCall::offlineMessage(QStringLiteral("\r\n"));
}

// ---------------------------------------------------------------------------------------------
// Building pages 7 and 8

QWidget *TApontamentoPerdasFrm::buildWeighingPage()
{
    const TouchMetrics m = TouchMetrics::forWidget(this);
    const WeighingPage weighing = beginWeighingPage(false);
    QWidget *page = weighing.page;
    QHBoxLayout *layout = weighing.row;
    QWidget *work = weighing.work;
    QGridLayout *grid = weighing.grid;
    m_apontado = TouchControls::checkBox(QStringLiteral("sCheckBox1"), QStringLiteral("Apontado"), work);
    m_weighingProximo = TouchControls::button(QStringLiteral("sBitBtn22"), QStringLiteral("Próximo"), work);
    m_confirmarApontado = TouchControls::primaryButton(QStringLiteral("sBitBtn24"), QStringLiteral("Confirmar Pesagem"), work);
    // Hidden until "Apontado" is ticked; showBooked swaps it with "Próximo".
    m_confirmarApontado->hide();

    // Rows below the shared weighing fields. After the four additions, row points one past the
    // last of them.
    int row = FirstFreeRow;
    grid->addLayout(crewRow(work), row++, 0, 1, 2);
    grid->addWidget(m_apontado, row++, 0, 1, 2);
    grid->addWidget(m_weighingProximo, row++, 0, 1, 2);
    grid->addWidget(m_confirmarApontado, row++, 0, 1, 2);
    // The keypad covers column 2 from row 0 down through the stretch row below the buttons, hence
    // row + 1 rows.
    grid->addWidget(m_weighingKeypad, 0, 2, row + 1, 1);
    // Rows 1 and 2 and the trailing row take the spare height, keeping the buttons compact.
    for (int stretched : {1, 2})
        grid->setRowStretch(stretched, 1);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    layout->addWidget(work, 3);

    connect(m_weighingProximo, &QPushButton::clicked, this, &TApontamentoPerdasFrm::weighingProximo);
    connect(m_confirmarApontado, &QPushButton::clicked, this, &TApontamentoPerdasFrm::sBitBtn24Click);
    connect(m_apontado, &QCheckBox::toggled, this, &TApontamentoPerdasFrm::apontadoToggled);

    QPushButton *back = TouchControls::button(QStringLiteral("sBitBtn23"), QStringLiteral("Anterior"), page);
    // The way out of the screen stands where the production screen's weighing page has it.
    QPushButton *fechar = TouchControls::button(QStringLiteral("sBitBtn27"), QStringLiteral("Fechar"), page);
    layout->addWidget(buildSidePanel(page, back, fechar), 1);
    // The keypad is hidden before leaving so it does not stay up on the destination page.
    connect(back, &QPushButton::clicked, this, [this] {
        showWeighingKeypad(false);
        showPage(PageDestino);
    });
    connect(fechar, &QPushButton::clicked, this, &QWidget::close);
    return page;
}

QWidget *TApontamentoPerdasFrm::buildComponentsPage()
{
    const TouchMetrics m = TouchMetrics::forWidget(this);
    // "Selecionar" is column 0 and the rest follow ComponentListColumns, giving 25 titles.
    QStringList titles{QStringLiteral("Selecionar")};
    for (const ComponentListColumn &c : ComponentListColumns)
        titles << QString::fromUtf8(c.title);
    m_componentModel = new QStandardItemModel(0, int(titles.size()), this);
    m_componentModel->setHorizontalHeaderLabels(titles);
    m_gridComponents = TouchControls::list(QStringLiteral("sListView1"), m_componentModel, 2);
    // Every column from the sixth on holds values kept only for calculation and booking.
    for (int column = VisibleComponentColumns; column < titles.size(); ++column)
        m_gridComponents->setColumnHidden(column, true);
    TouchControls::largeRowChecks(m_gridComponents);
    // A touch on any cell of a row toggles that row's mark.
    connect(m_gridComponents, &QTableView::clicked, this, &TApontamentoPerdasFrm::componentTouched);

    auto *page = new ListPage(QStringLiteral("Selecione os Componentes:"), m_gridComponents, QStringLiteral("sDBNavigator18"));
    // Opens with the waiting text that applyOutcome and destinationProximo also restore.
    m_statusLine = new StatusLine(LossRecording::WaitingStatus, page);
    m_statusLine->setProgressShown(false);
    auto *status = new QHBoxLayout;
    status->addWidget(m_statusLine, 1);
    page->addRow(status);

    m_confirmar = TouchControls::primaryButton(QStringLiteral("sBitBtn10"), QStringLiteral("Confirmar Pesagem"), page);
    QPushButton *back = TouchControls::button(QStringLiteral("sBitBtn25"), QStringLiteral("Anterior"), page);
    QPushButton *fechar = TouchControls::button(QStringLiteral("sBitBtn26"), QStringLiteral("Fechar"), page);
    auto *buttons = new QHBoxLayout;
    // Twice the touch gap between the confirm, back and close buttons.
    buttons->setSpacing(m.gap() * 2);
    buttons->addWidget(m_confirmar, 2);
    buttons->addStretch(1);
    buttons->addWidget(back);
    buttons->addWidget(fechar);
    page->addRow(buttons);
    connect(m_confirmar, &QPushButton::clicked, this, &TApontamentoPerdasFrm::sBitBtn10Click);
    connect(back, &QPushButton::clicked, this, [this] { showPage(PagePesagem); });
    connect(fechar, &QPushButton::clicked, this, &QWidget::close);
    return page;
}

// ---------------------------------------------------------------------------------------------
// Opening the screen

void TApontamentoPerdasFrm::FormCreate()
{
    // The nine query names this screen's lists use are handed to the shared setup.
    createCommon({QStringLiteral("UniQryCCusto"), QStringLiteral("UniQryOrdProd"), QStringLiteral("UniQryRecurso"),
                  QStringLiteral("UniQryTaraCaixa"), QStringLiteral("UniQryTaraPallet"), QStringLiteral("UniQryTaraPaleteira"),
                  QStringLiteral("UniQryMotivo"), QStringLiteral("UniQryDestino"), QStringLiteral("UniQryComponentes")});
    // m_recording is created after createCommon. It keeps references to the data, settings,
    // dialogs, printer and clock. Its callback sends status text and colour to this screen's
    // status line, and every confirmation goes through it.
    m_recording = std::make_unique<LossRecording>(
        m_context.dm, *m_data, m_context.config, m_context.dialogs, *m_printer, m_context.clock, pauseOrDefault(),
        [this](const QString &text, Qt::GlobalColor color) { setStatusLine(text, color); });
    // Each session starts at the operator page.
    showPage(PageOperador);
}

// ---------------------------------------------------------------------------------------------
// Pages 0 to 3

void TApontamentoPerdasFrm::operatorProximo()
{
    // The screen stays on the operator page when leaving it is refused.
    if (!leaveOperatorPage())
        return;
    // The lists come from the ERP while it answers, else from the local copies.
    if (m_conexaoRemota && m_data->OnlineRemoto())
        m_data->ApontamentoUniQryRemoto();
    else
        m_data->ApontamentoUniQryLocal();
    // The cost centres are filtered by the three m_centro values. If the list fails to open, the
    // screen stays put.
    if (!openList(m_costCentres, m_gridCostCentres, [&](const QSqlDatabase &db) {
            return erp::costCentres(db, Stmt::CostCentresLoss, m_centro[0], m_centro[1], m_centro[2]);
        }))
        return;
    showPage(PageCentroCusto);
}

void TApontamentoPerdasFrm::costCentreProximo()
{
    // On failure the screen stays on the cost-centre page.
    if (!openOrders(statements::OrderList::Loss, "TOP_SELECT_PERDAS", true))
        return;
    showPage(PageProduto);
}

void TApontamentoPerdasFrm::productProximo()
{
    // The component list, its ticks and "Apontado" belong to the order they were made for.
    forgetOtherOrdersComponents();
    // No completion check here: the confirmation makes it.
    if (!openResources())
        return;
    showPage(PageRecurso);
}

void TApontamentoPerdasFrm::resourceProximo()
{
    // The tare settings are read afresh at each press, so a changed setting applies from the next
    // pass.
    const TareSettings tare = TareSettings::read(m_context.config, TareSettings::Screen::Loss);
    // A refusal from reading the settings is shown, and the resource page stays open.
    if (tare.refusal) {
        showRefusal(m_context.dialogs, *tare.refusal);
        return;
    }
    m_tarePage->setScheme(tare.tara, tare.outro);
    const TareStep step = TarePageFlow::fromResourcePage(tare.tara, tare.tareDisabled, tare.outro);
    // This screen has no tube list: a Tecelagem station, whose tare is tubes only, goes on as one
    // without tare.
    const bool tecelagem = tare.tara == int(TareScheme::TecelagemImpressaoLaminacao);
    // With no tare to take, the tare page is skipped and the motives open directly from the
    // resource page.
    if (step.kind == TareStep::EnterWeighing || tecelagem) {
        if (tecelagem)
            m_tarePage->hideHeader();
        // Makes "Anterior" on the motives page return to the resource page.
        m_motivesFromTarePage = false;
        openMotives();
        return;
    }
    // The sector choice is shown for every scheme except the one whose sector is Outro.
    m_tarePage->showSector(tare.tara - 1 != SectorOutro);
    showPage(PageTara);
    // The page is shown first and then opened at the step the flow chose.
    m_tarePage->open(step);
}

// ---------------------------------------------------------------------------------------------
// Page 4: the tare

void TApontamentoPerdasFrm::tareProximo()
{
    // Entered from the tare page, so "Anterior" on the motives comes back here.
    m_motivesFromTarePage = true;
    openMotives();
}

// Only the Outro lists are walked back through here (TarePageFlow, without tubes); the other
// sectors' single lists lead back to the resource page.
void TApontamentoPerdasFrm::tareAnterior()
{
    // Outro walks back through its inner lists one at a time. Any other case, or the first Outro
    // list (no inner index), returns to the resource page.
    const TareStep step = TarePageFlow::previous(m_tarePage->state());
    if (m_tarePage->tara() == int(TareScheme::Outro) && step.kind == TareStep::ShowInner && step.inner >= 0) {
        m_tarePage->showList(step.inner);
        return;
    }
    showPage(PageRecurso);
}

// ---------------------------------------------------------------------------------------------
// Pages 5 and 6

void TApontamentoPerdasFrm::openMotives()
{
    // Motives are filtered by the cost centre currently selected, read when they open. A later
    // change of cost centre needs the motives reopened.
    const QString ccusto = currentText(m_gridCostCentres, m_costCentres, QStringLiteral("CTT_CUSTO"));
    if (!openList(m_motives, m_gridMotives,
                  [&](const QSqlDatabase &db) { return runStatement(db, Stmt::LossMotives, {{QStringLiteral("CTT_CUSTO"), ccusto}}); }))
        return;
    showPage(PageMotivos);
}

// Back to the page the motive page was entered from: the tare page only when it was shown, so a
// station whose tare is switched off never lands on a tare page that was not set up.
void TApontamentoPerdasFrm::motiveAnterior()
{
    showPage(m_motivesFromTarePage ? PageTara : PageRecurso);
}

// ---------------------------------------------------------------------------------------------
// Page 7: the weighing

void TApontamentoPerdasFrm::destinationProximo()
{
    offerWeightForTyping();
    // Re-enabled on each entry, whatever a previous pass left.
    m_weighingProximo->setEnabled(true);
    showPage(PagePesagem);
    setStatusLine(LossRecording::WaitingStatus, Qt::blue);
    fillSidePanel();
    // Null when no order row is selected; the unit fields are then left as they were.
    if (const QSqlRecord *order = currentRecord(m_gridOrders, m_orders)) {
        try {
            const erp::OrderRow row(RowReader(*order, QStringLiteral("VW_SC2010_ORDEMPRODUCAO_ORV")));
            const QString um = row.reader.text(QStringLiteral("C2_UM"));
            setUnitsKind(um);
            // A KG order weighs one unit per weighing. Any other unit shows the order's units per
            // weighing in general number format.
            m_unidades->setText(um == QLatin1String("KG") ? QStringLiteral("1") : formatGeneral(row.unitsPerWeighing()));
        } catch (const DataError &e) {
            // The weighing page is already shown, so the operator stays there with the failure
            // reported.
            reportStatementFailure(e);
        }
    }
    // Offline support is set up when the data is not online or the station is not on the remote
    // connection.
    setUpSupport(!m_data->online() || !m_conexaoRemota, offlineSupportMessage());
}

void TApontamentoPerdasFrm::weighingProximo()
{
    // The scale port is closed first, so the weight in the field no longer changes while the
    // components are worked out.
    m_scale->closePort();
    showWeighingKeypad(false);
    const QString op = currentText(m_gridOrders, m_orders, QStringLiteral("OP"));
    QList<ComponentValues> values;
    try {
        // A failure here keeps the operator on the weighing page and leaves the earlier component
        // list as it was.
        QSqlQuery q = m_data->readErp(
            [&](const QSqlDatabase &db) { return runStatement(db, Stmt::LossComponents, {{QStringLiteral("ORDEM_PROD"), op}}); });
        while (q.next())
            values << componentOf(RowReader(q.record(), QStringLiteral("VW_SD4010_COMPONENTES_ORV")));
    } catch (const DataError &e) {
        reportStatementFailure(e);
        return;
    }
    showPage(PageComponentes);
    setStatusLine(QString(), Qt::blue);
    // The rows are computed from the components and the units field. Warnings are shown after the
    // list is filled, so it already stands behind them.
    const ComponentListFill fill = LossComputation::Adiciona_Itens(values, quantityOf(m_unidades));
    m_components = fill.rows;
    // Stored trimmed, because forgetOtherOrdersComponents compares it with a trimmed OP.
    m_componentsOrder = op.trimmed();
    showComponents();
    for (const QString &message : fill.messages)
        m_context.dialogs.warning(message);
}

void TApontamentoPerdasFrm::apontadoToggled(bool ticked)
{
    // Unticking only swaps the buttons back; the list built while ticked stays.
    if (!ticked) {
        showBooked(false);
        return;
    }
    SettingsCheck check(m_context.config);
    // The minimum weight defaults to 10 when the setting is absent.
    const double minimum = check.number(QStringLiteral("BALANCA"), QStringLiteral("Peso_Minimo"), 10);
    const double peso = quantityOf(m_peso);
    // !(peso > 0) also rejects an empty or unreadable weight. With a minimum of 10, a weight of 8
    // is refused, and 0 is refused even when the minimum is 0.
    if (check.refusal() || !(peso > 0) || peso < minimum) {
        if (check.refusal())
            showRefusal(m_context.dialogs, *check.refusal());
        else
            m_context.dialogs.warning(LossRecording::minimumWeightMessage(minimum));
        // Signals are blocked so unticking does not re-enter this handler.
        const QSignalBlocker quiet(m_apontado);
        m_apontado->setChecked(false);
        showBooked(false);
        return;
    }
    const std::optional<LossOrderValues> order = currentLossOrder();
    // Without order values the box is unticked. The buttons were never swapped, so showBooked is
    // not needed.
    if (!order) {
        const QSignalBlocker quiet(m_apontado);
        m_apontado->setChecked(false);
        return;
    }
    // The whole list becomes one row for the order's own product carrying the full weight.
    m_components = {LossComputation::Adiciona_Itens_Apontado(order->product, peso)};
    m_componentsOrder = order->op.trimmed();
    showComponents();
    showBooked(true);
}

void TApontamentoPerdasFrm::showBooked(bool booked)
{
    m_weighingProximo->setVisible(!booked);
    m_confirmarApontado->setVisible(booked);
}

// ---------------------------------------------------------------------------------------------
// Page 8: the components

void TApontamentoPerdasFrm::showComponents()
{
    // Rebuilt from m_components, so model row i is always m_components[i]. componentTouched and
    // applyOutcome index both by the same row number.
    m_componentModel->removeRows(0, m_componentModel->rowCount());
    for (const ComponentRow &row : std::as_const(m_components)) {
        QList<QStandardItem *> items;
        auto *check = new QStandardItem;
        // Not user-checkable: the mark changes only through componentTouched, which keeps ticked
        // and the check state in step.
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        check->setCheckState(row.ticked ? Qt::Checked : Qt::Unchecked);
        items << check;
        for (const ComponentListColumn &c : ComponentListColumns) {
            auto *item = new QStandardItem(row.at(c.position));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            items << item;
        }
        m_componentModel->appendRow(items);
    }
    // Fits the "Código" column to its values.
    m_gridComponents->resizeColumnToContents(1);
}

void TApontamentoPerdasFrm::componentTouched(const QModelIndex &index)
{
    // Ignores touches outside the rows in m_components.
    if (!index.isValid() || index.row() >= m_components.size())
        return;
    ComponentRow &row = m_components[index.row()];
    row.ticked = !row.ticked;
    m_componentModel->item(index.row(), 0)->setCheckState(row.ticked ? Qt::Checked : Qt::Unchecked);
}

void TApontamentoPerdasFrm::forgetOtherOrdersComponents()
{
    const QString op = currentText(m_gridOrders, m_orders, QStringLiteral("OP")).trimmed();
    // The same order keeps its list, marks and "Apontado".
    if (op == m_componentsOrder)
        return;
    m_componentsOrder.clear();
    m_components.clear();
    showComponents();
    // Signals are blocked so clearing "Apontado" does not run apontadoToggled.
    const QSignalBlocker quiet(m_apontado);
    m_apontado->setChecked(false);
    showBooked(false);
}

std::optional<LossOrderValues> TApontamentoPerdasFrm::currentLossOrder()
{
    // Both the shared order values and the selected row are needed; either missing gives no order.
    const std::optional<OrderValues> base = currentOrderValues();
    const QSqlRecord *record = currentRecord(m_gridOrders, m_orders);
    if (!base || !record)
        return std::nullopt;
    try {
        const RowReader r(*record, QStringLiteral("VW_SC2010_ORDEMPRODUCAO_ORV"));
        LossOrderValues o;
        // Fills the OrderValues part first; the booked product then mixes values taken from it
        // with others read directly from the row.
        static_cast<OrderValues &>(o) = *base;
        BookedProductValues &p = o.product;
        p.c2Produto = r.text(QStringLiteral("C2_PRODUTO"));
        p.b1Desc = base->b1Desc;
        p.b1Referen = base->b1Referen;
        p.b1Altura = r.number(QStringLiteral("B1_ALTURA"));
        p.b1Largura = base->b1Largura;
        p.b1Um = r.text(QStringLiteral("B1_UM"));
        p.b1Corte = r.number(QStringLiteral("B1_CORTE"));
        p.c2Local = base->c2Local;
        p.b1Cod = base->b1Cod;
        p.b1Grm2 = base->b1Grm2;
        p.b1Grml = base->b1Grml;
        p.b1Conv = base->b1Conv;
        p.b1Altvalv = r.number(QStringLiteral("B1_ALTVALV"));
        p.b1Larvalv = r.number(QStringLiteral("B1_LARVALV"));
        p.b1Pesolin = r.number(QStringLiteral("B1_PESOLIN"));
        p.b1Locpad = r.text(QStringLiteral("B1_LOCPAD"));
        return o;
    } catch (const DataError &e) {
        reportStatementFailure(e);
        return std::nullopt;
    }
}

// Gathers every selection into one LossInputs. A motive, destination or resource that is not
// selected leaves its field default-constructed. A read failure is reported and yields nothing, so
// no loss is booked.
std::optional<LossInputs> TApontamentoPerdasFrm::lossInputs()
{
    const std::optional<LossOrderValues> order = currentLossOrder();
    if (!order)
        return std::nullopt;
    try {
        LossInputs in;
        in.peso = quantityOf(m_peso);
        in.unidades = quantityOf(m_unidades);
        in.unidadesEnabled = m_unidades->isEnabled();
        in.turma = m_turma->checkedText();
        const OperatorRow *operador = m_operators->current();
        // Empty name when no operator is selected.
        in.operador = operador ? operador->nome : QString();
        in.order = *order;
        if (const std::optional<ResourceValues> resource = currentResource())
            in.resource = *resource;
        if (const QSqlRecord *motive = currentRecord(m_gridMotives, m_motives)) {
            const RowReader r(*motive, QStringLiteral("VW_ZAG010_ORV"));
            in.motivo = MotiveValues{r.text(QStringLiteral("ZAG_TIPO")), r.text(QStringLiteral("ZAG_MOTIVO")),
                                     r.text(QStringLiteral("X5_DESCRI"))};
        }
        if (const QSqlRecord *destination = currentRecord(m_gridDestinations, m_destinations)) {
            const RowReader r(*destination, QStringLiteral("VW_ZAK010_DESTINO_ORV"));
            in.destino = DestinationValues{r.text(QStringLiteral("FILIAL")), r.text(QStringLiteral("CODIGO")),
                                           r.text(QStringLiteral("DESCR")), r.text(QStringLiteral("REFERENCIA")),
                                           r.text(QStringLiteral("UM"))};
        }
        using K = erp::TareKind;
        // The tare rows chosen on the tare page, one per tare kind.
        in.caixa = m_tarePage->currentRow(K::Caixa);
        in.pallet = m_tarePage->currentRow(K::Pallet);
        in.paleteira = m_tarePage->currentRow(K::Paleteira);
        in.extrusaoChoice = m_tarePage->extrusaoChoice();
        in.corteChoice = m_tarePage->corteChoice();
        in.idMaquina = m_idMaquina;
        return in;
    } catch (const DataError &e) {
        reportStatementFailure(e);
        return std::nullopt;
    }
}

void TApontamentoPerdasFrm::sBitBtn10Click()
{
    confirm(false);
}

void TApontamentoPerdasFrm::sBitBtn24Click()
{
    confirm(true);
}

void TApontamentoPerdasFrm::confirm(bool apontado)
{
    // One loss per touch: touches on the confirm buttons and keys in the weight field while it
    // records (a second touch or Enter held back by the platform, or queued behind the first) are
    // dropped, not delivered as another confirmation after the success message. The button comes
    // back whatever the confirmation ran into, a thrown error included.
    if (BusyAction::running(this))
        return;
    // Lives until confirm returns, however it returns, holding both confirm buttons and the weight
    // field while the loss is recorded.
    const BusyAction busy(this, apontado ? m_confirmarApontado : m_confirmar, nullptr, QString(),
                          {m_confirmar, m_confirmarApontado, m_peso});
    // Only a list made for the order now chosen is booked.
    forgetOtherOrdersComponents();
    // Clearing that list also unticks "Apontado", and a booked confirmation then stops here.
    if (apontado && !m_apontado->isChecked())
        return;
    const std::optional<LossInputs> in = lossInputs();
    if (!in)
        return;
    // Booked mode records the single product row; the other mode records the marked components.
    const LossOutcome outcome = apontado ? m_recording->confirmBooked(*in, m_components) : m_recording->confirmComponents(*in, m_components);
    applyOutcome(outcome, apontado);
}

void TApontamentoPerdasFrm::applyOutcome(const LossOutcome &outcome, bool apontado)
{
    // An empty label text leaves the previous label in place.
    if (!outcome.labelText.isEmpty())
        m_labelMemo->setPlainText(outcome.labelText);
    // The list keeps its rows and marks, now with their shares.
    for (int row = 0; row < m_components.size() && row < m_componentModel->rowCount(); ++row)
        for (int column = 0; column < int(std::size(ComponentListColumns)); ++column)
            m_componentModel->item(row, column + 1)->setText(m_components[row].at(ComponentListColumns[column].position));
    // Without a reset, the page and its values stay as they are so the operator can correct them.
    if (!outcome.reset)
        return;
    m_peso->clear();
    if (outcome.disableUnits)
        m_unidades->setEnabled(false);
    setStatusLine(LossRecording::WaitingStatus, Qt::blue);
    // A booked weighing ends unticked, with "Próximo" back in place of its confirm button.
    if (apontado) {
        const QSignalBlocker quiet(m_apontado);
        m_apontado->setChecked(false);
        showBooked(false);
    }
    // The outcome chooses whether the next loss starts at the product page or from the operator
    // page.
    showPage(outcome.backToProductPage ? PageProduto : PageOperador);
}

// ---------------------------------------------------------------------------------------------
// Fields

bool TApontamentoPerdasFrm::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the weight field confirms the components.
    if (watched == m_peso && event->type() == QEvent::KeyPress && isEnterKey(static_cast<QKeyEvent *>(event))) {
        sBitBtn10Click();
        return true;
    }
    // Every other event goes to the shared screen's filter.
    return WeighingScreen::eventFilter(watched, event);
}

} // namespace balvora
