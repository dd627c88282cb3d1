/*
 * A full-screen touch widget whose stacked pages take the operator through several steps: operator
 * confirmation, then the cost centre, order and resource lists, a tare page, and a weighing page
 * where the scale or the operator fills the weight. buildFrame must run first, because it makes
 * m_pages and m_steps, which every later builder uses. createCommon then reads the weighing mode
 * and the remote switch and opens the data state. Each list is read through openList with a
 * statement built from the row current in an earlier grid. The scale port is shared: followScale
 * runs the live monitor only while the weighing page is shown and idle, and pesar stops it before
 * reading.
 */
#include "weighing/ui/weighingscreen.h"

#include "data/dataerror.h"
#include "data/erpqueries.h"
#include "data/maintenancecall.h"
#include "data/pendingrecords.h"
#include "data/rowreader.h"
#include "data/screendatastate.h"
#include "data/tdm1.h"
#include "devices/labelprinter.h"
#include "devices/scalemonitor.h"
#include "devices/scalereader.h"
#include "devices/scalesettings.h"
#include "devices/ui/operatorpage.h"
#include "devices/ui/screenlists.h"
#include "foundation/brazilianformat.h"
#include "foundation/dialogs.h"
#include "foundation/stationconfig.h"
#include "kit/busyaction.h"
#include "kit/choicegroup.h"
#include "kit/connectionindicator.h"
#include "kit/listpage.h"
#include "kit/pageset.h"
#include "kit/queryrowsmodel.h"
#include "kit/screenframe.h"
#include "kit/sidepanel.h"
#include "kit/statusline.h"
#include "kit/stepline.h"
#include "kit/touchcontrols.h"
#include "kit/touchkeypad.h"
#include "kit/touchmetrics.h"
#include "kit/touchpalette.h"
#include "weighing/tarepageflow.h"
#include "weighing/weighingmessages.h"
#include "weighing/ui/liveweighingpanel.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace balvora {

// Label printing failures are logged under this category.
Q_LOGGING_CATEGORY(lcWeighingScreen, "balvora.weighing.screen")

namespace {

const QString ProductHeader = QStringLiteral("Selecione Produto do Centro de Custo:");
const QString ReadingStatus = QStringLiteral("Lendo a balança...");

// findChild searches every descendant of the screen and returns null when no button has that name,
// so a button is looked up only after the page that names it has been added.
QPushButton *named(QWidget *screen, const char *name)
{
    return screen->findChild<QPushButton *>(QLatin1String(name));
}

} // namespace

// m_operators is made before m_confirmation, which keeps a reference to it. The reader and monitor
// are parented to the screen, so Qt deletes them with it. No page exists yet: m_pages and the
// other page members stay null until buildFrame runs.
WeighingScreen::WeighingScreen(StationContext &context, WeighingScreenDevices devices, FingerprintScreen screen,
                               const QString &caption, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_devices(std::move(devices))
    , m_screenKind(screen)
    , m_caption(caption)
{
    setWindowTitle(caption);
    // A close that closeEvent accepts also deletes the screen.
    setAttribute(Qt::WA_DeleteOnClose);
    m_operators = std::make_unique<OperatorList>(m_context.dm.UniConnection_Local.database(),
                                                 operatorQuery(screen, m_context.dm.UniConnection_Local.engine()));
    m_confirmation = std::make_unique<OperatorConfirmation>(screen, m_context.dialogs, m_context.config, m_devices.fingerprints,
                                                            *m_operators);
    m_scale = new ScaleReader(m_devices.indicator, ScaleReaderOptions::weighingScreen(), this);
    m_monitor = new ScaleMonitor(this);
    m_printer = std::make_unique<LabelPrinter>(m_context.config);
}

// Defaulted here, where LabelPrinter is a complete type, so the unique_ptr members can destroy
// what they own.
WeighingScreen::~WeighingScreen() = default;

void WeighingScreen::showFullScreenWindow()
{

    showOverWholeScreen(this);
}

int WeighingScreen::currentPageIndex() const
{
    return m_pages->currentIndex();
}

void WeighingScreen::showPage(int page)
{
    m_pages->setCurrentIndex(page);
}

// The whole widget is enabled again before switching, so the page reached from the options window
// takes input.
void WeighingScreen::jumpToPage(int page)
{
    setEnabled(true);
    showPage(page);
}

// The memo gets the text before printing, so it holds the last label even when printing fails. Any
// status other than Failed returns whatever the result reports as printed. A failure is logged,
// shown to the operator and returns false.
bool WeighingScreen::printLabel(const QString &labelText)
{
    m_labelMemo->setPlainText(labelText);
    const LabelPrinter::Result printed = m_printer->print(labelText);
    // Printing switched off (Tipo_Conexao 2) is no failure: the printer logged it.
    if (printed.status != LabelPrinter::Result::Failed)
        return printed.printed();
    qCWarning(lcWeighingScreen).noquote() << "etiqueta das opções não impressa:" << printed.error;
    m_context.dialogs.tell(printed.operatorMessage());
    return false;
}

void WeighingScreen::openOptions()
{
    m_devices.options(m_context, *this);
}

// The global qualifier is needed: inside the class, an unqualified isEnterKey would find this
// member and call itself.
bool WeighingScreen::isEnterKey(const QKeyEvent *key)
{
    return balvora::isEnterKey(key);
}

void WeighingScreen::reportStatementFailure(const DataError &error)
{
    ScreenLists::reportStatementFailure(m_context.dialogs, error);
}

// ---------------------------------------------------------------------------------------------
// Building the pages

void WeighingScreen::buildFrame()
{
    // The frame hands back its connection indicator, page set and step line; the screen keeps raw
    // pointers to them.
    const ScreenFrame frame = ScreenFrame::build(this, m_caption);
    m_connection = frame.connection;
    m_pages = frame.pages;
    m_steps = frame.steps;
    // Every page change re-decides whether the live monitor runs, which stops it as soon as the
    // weighing page is left.
    connect(m_pages, &QStackedWidget::currentChanged, this, &WeighingScreen::followScale);
}

// The page is parented to the page set. addSteps gives its back and next buttons the object names
// the caller later finds with named(). The page is returned so the caller can reach its header.
ListPage *WeighingScreen::addListPage(const QString &pageCaption, const QString &header, QTableView *grid,
                                      const QString &navigatorName, const char *nextName, const char *backName,
                                      const QString &backCaption)
{
    auto *page = new ListPage(header, grid, navigatorName, m_pages);
    page->addSteps(QLatin1String(backName), QLatin1String(nextName), backCaption);
    m_pages->addPage(page, pageCaption);
    return page;
}

void WeighingScreen::buildListPages()
{
    // 0 Operador
    m_operatorPage = OperatorPage::addFirstPage(m_pages, *m_operators, m_context.dialogs, this);

    // 1 Centro de Custo
    m_costCentres = new QueryRowsModel({{QStringLiteral("CTT_CUSTO"), QStringLiteral("Centro de Custo")},
                                        {QStringLiteral("CTT_DESC01"), QStringLiteral("Descrição")}}, this);
    m_gridCostCentres = TouchControls::list(QStringLiteral("sDBGrid2"), m_costCentres, 1);
    addListPage(QStringLiteral("Centro de Custo"), QStringLiteral("Selecione o Centro de Custo:"), m_gridCostCentres,
                QStringLiteral("sDBNavigator2"), "sBitBtn3", "sBitBtn4", QStringLiteral("Anterior"));
    // Only the back buttons of the cost centre and resource pages are connected here. The next
    // buttons and the order page's back button are left for the screen to connect by name.
    connect(named(this, "sBitBtn4"), &QPushButton::clicked, this, [this] { showPage(0); });

    // 2 Produto
    m_orders = new QueryRowsModel({{QStringLiteral("OP"), QStringLiteral("OP")},
                                   {QStringLiteral("PROD"), QStringLiteral("Produto")},
                                   {QStringLiteral("B1_REFEREN"), QStringLiteral("Referência")}}, this);
    m_gridOrders = TouchControls::list(QStringLiteral("sDBGrid3"), m_orders, 1);
    m_productHeader = addListPage(QStringLiteral("Produto"), ProductHeader, m_gridOrders, QStringLiteral("sDBNavigator3"),
                                  "sBitBtn5", "sBitBtn6", QStringLiteral("Anterior"))->header();
    // This header's text is rewritten by leaveOperatorPage and openOrders with the cost centres.
    m_productHeader->setObjectName(QStringLiteral("sLabel3"));

    // 3 Recurso
    m_resources = new QueryRowsModel({{QStringLiteral("H1_DESCRI"), QStringLiteral("Recurso")}}, this);
    m_gridResources = TouchControls::list(QStringLiteral("sDBGrid4"), m_resources, 0);
    addListPage(QStringLiteral("Recurso"), QStringLiteral("Selecione o Recurso:"), m_gridResources, QStringLiteral("sDBNavigator4"),
                "sBitBtn7", "sBitBtn8", QStringLiteral("Anterior"));
    // Back from the resources returns to the order page, index 2.
    connect(named(this, "sBitBtn8"), &QPushButton::clicked, this, [this] { showPage(2); });

    // What each page chose, as the step line names it on the pages after it.
    m_steps->setChoice(0, [this] {
        const OperatorRow *operador = m_operators->current();
        return operador ? operador->nome : QString();
    });
    m_steps->setChoice(1, [this] { return currentText(m_gridCostCentres, m_costCentres, QStringLiteral("CTT_CUSTO")); });
    m_steps->setChoice(2, [this] {
        // Trimming decides the prefix: an OP of " 123 " gives "OP 123", and a blank OP gives an
        // empty choice instead of a bare "OP ".
        const QString op = currentText(m_gridOrders, m_orders, QStringLiteral("OP")).trimmed();
        return op.isEmpty() ? QString() : QStringLiteral("OP ") + op;
    });
    m_steps->setChoice(3, [this] { return currentText(m_gridResources, m_resources, QStringLiteral("H1_DESCRI")); });
}

TarePage *WeighingScreen::buildTarePage(const TarePage::Opening &opening)
{
    // The list reader reads the cost centre each time a tare list opens, so a later change of cost
    // centre reaches the tare lists without rebuilding the page.
    m_tarePage = new TarePage(
        opening,
        [this](QueryRowsModel *model, QTableView *grid, erp::TareKind kind) {
            // The tare lists follow the chosen cost centre.
            const QString ccusto = currentText(m_gridCostCentres, m_costCentres, QStringLiteral("CTT_CUSTO"));
            return openList(model, grid, [&](const QSqlDatabase &db) { return erp::tareItems(db, kind, ccusto); });
        },
        m_context.dialogs);
    // Step 4 names whatever the tare page reports as chosen.
    m_steps->setChoice(4, [this] { return m_tarePage->choiceText(); });
    return m_tarePage;
}

// m_weighingPage is set here, and followScale compares the current page against it; before this
// runs, the monitor is never started. createWeighingFields must come before the connects and the
// placements below, which use the fields it makes.
WeighingScreen::WeighingPage WeighingScreen::beginWeighingPage(bool withPreview)
{
    const TouchMetrics m = TouchMetrics::forWidget(this);
    WeighingPage p;
    p.page = new QWidget;
    m_weighingPage = p.page;
    p.row = new QHBoxLayout(p.page);
    p.row->setContentsMargins(0, 0, 0, 0);
    p.row->setSpacing(m.gap() * 2);
    // The work area: the fields at the left, their buttons beside them, the keypad at the right.
    p.work = new QWidget(p.page);
    p.work->setObjectName(QStringLiteral("sPanel1"));
    p.grid = TouchControls::formGrid(p.work);
    createWeighingFields(p.work);
    m_livePanel = new LiveWeighingPanel(withPreview, p.work);
    // Each change the monitor reports goes straight to the live panel.
    connect(m_monitor, &ScaleMonitor::changed, m_livePanel, &LiveWeighingPanel::showLive);
    // Any edit of weight or units calls the virtual updatePreview, which does nothing in this
    // class.
    connect(m_peso, &QLineEdit::textChanged, this, [this] { updatePreview(); });
    connect(m_unidades, &QLineEdit::textChanged, this, [this] { updatePreview(); });
    p.grid->addWidget(m_livePanel, 0, 0, 1, 2);
    // The captions stand before their fields: the live panel above took the height of their rows.
    auto captioned = [&p, &m](const QString &caption, QLineEdit *field) {
        auto *row = new QHBoxLayout;
        row->setSpacing(m.gap());
        row->addWidget(TouchControls::caption(caption, p.work, {}, field));
        row->addWidget(field, 1);
        return row;
    };
    p.grid->addLayout(captioned(QStringLiteral("Unidades:"), m_unidades), 1, 0);
    p.grid->addWidget(m_alterarUnidades, 1, 1);
    p.grid->addLayout(captioned(QStringLiteral("Peso (Kg):"), m_peso), 2, 0);
    p.grid->addWidget(m_pesar, 2, 1);
    return p;
}

// The units field starts disabled: alterarUnidades enables it, and eventFilter disables it again
// when focus leaves. The filter is installed on both fields, but only the units field has its own
// handling. The memo and keypad start hidden.
void WeighingScreen::createWeighingFields(QWidget *work)
{
    using Kind = KeypadEditing::Kind;
    m_unidades = TouchControls::field(QStringLiteral("sCurrencyEdit5"), Kind::Count, work, true);
    m_unidades->setEnabled(false);
    m_peso = TouchControls::field(QStringLiteral("sCurrencyEdit6"), Kind::Decimal, work, true);
    m_pesar = TouchControls::button(QStringLiteral("sBitBtn9"), QStringLiteral("Pesar"), work);
    m_alterarUnidades = TouchControls::button(QStringLiteral("sBitBtn11"), QStringLiteral("Alterar Unidades"), work);
    // The crew is touched, not picked from a drop-down: no choice marked is the empty crew the
    // confirmation refuses.
    m_turma = new ChoiceGroup(QStringLiteral("Turma"),
                              {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")},
                              work);
    m_turma->setNarrow();
    m_labelMemo = new QPlainTextEdit(work);
    m_labelMemo->setObjectName(QStringLiteral("sMemo1"));
    m_labelMemo->setReadOnly(true);
    m_labelMemo->hide();
    m_unidades->installEventFilter(this);
    m_peso->installEventFilter(this);
    m_weighingKeypad = new TouchKeypad(work);
    m_weighingKeypad->setObjectName(QStringLiteral("sTouchKeyboard2"));
    m_weighingKeypad->hide();
    connect(m_pesar, &QPushButton::clicked, this, &WeighingScreen::pesar);
    connect(m_alterarUnidades, &QPushButton::clicked, this, &WeighingScreen::alterarUnidades);
}

// m_turma must already exist, so this runs after createWeighingFields. The caption is tied to the
// crew group, and the row uses twice the touch gap.
QHBoxLayout *WeighingScreen::crewRow(QWidget *work)
{
    auto *crew = new QHBoxLayout;
    crew->setSpacing(TouchMetrics::forWidget(work).gap() * 2);
    crew->addWidget(TouchControls::caption(QStringLiteral("Turma"), work, {}, m_turma));
    crew->addWidget(m_turma, 1);
    return crew;
}

// m_suporte is made here, so setUpSupport, showCallPicture and solicitarSuporte need this to have
// run. "Opções" is enabled only when an options callback was given. The page's buttons are moved
// into the panel, below support and options, with back and last sharing one row.
SidePanel *WeighingScreen::buildSidePanel(QWidget *page, QPushButton *back, QPushButton *last)
{
    auto *side = new SidePanel(QStringLiteral("sPanel2"), page);
    m_sideOperador = side->addField(QStringLiteral("Operador:"), QStringLiteral("sLabel22"));
    m_sideCentroCusto = side->addField(QStringLiteral("Centro de Custo:"), QStringLiteral("sLabel23"));
    m_sideProduto = side->addField(QStringLiteral("Produto:"), QStringLiteral("sLabel24"));
    m_sideRecurso = side->addField(QStringLiteral("Recurso:"), QStringLiteral("sLabel25"));
    m_suporte = TouchControls::button(QStringLiteral("sBitBtn14"), QStringLiteral("Solicitar Suporte"), side);
    m_opcoes = TouchControls::button(QStringLiteral("sBitBtn15"), QStringLiteral("Opções"), side);
    m_opcoes->setEnabled(bool(m_devices.options));
    back->setParent(side);
    side->addButtons({m_suporte});
    side->addButtons({m_opcoes});
    if (last) {
        last->setParent(side);
        side->addButtons({back, last});
    } else {
        side->addButtons({back});
    }
    connect(m_suporte, &QPushButton::clicked, this, &WeighingScreen::solicitarSuporte);
    connect(m_opcoes, &QPushButton::clicked, this, &WeighingScreen::openOptions);
    return side;
}

void WeighingScreen::layoutForTipoPesagem()
{
    // Tipo_Pesagem 0 enables Pesar and locks the weight field for the scale. Any other value does
    // the reverse, e.g. 1 lets the operator type the weight while Pesar stays off.
    m_pesar->setEnabled(m_tipoPesagem == 0);
    m_peso->setEnabled(m_tipoPesagem != 0);
}

// ---------------------------------------------------------------------------------------------
// Opening the screen

void WeighingScreen::createCommon(const QStringList &erpQueries)
{
    // Must run after the builders: it touches m_pesar, m_peso, m_connection and m_operatorPage. A
    // missing Tipo_Pesagem key counts as 0.
    StationConfig &config = m_context.config;
    m_tipoPesagem = config.readInteger(QStringLiteral("BALANCA"), QStringLiteral("Tipo_Pesagem"), 0);
    m_conexaoRemota = readRemoteSwitch(config, m_context.dialogs);
    layoutForTipoPesagem();

    // The pending count is computed each time the indicator asks, from the local database.
    m_connection->setPendingCount([this] { return pendingRecordCount(m_context.dm.UniConnection_Local.database(), m_context.config); });
    // The data state reports connection changes back through showConnection.
    m_data = std::make_unique<ScreenDataState>(m_context.dm, erpQueries, m_conexaoRemota,
                                               [this](bool connected) { showConnection(connected); });

    // The page sets' tabs are never shown: QStackedWidget has none. Without an engine the
    // screen stays on its operator page with an empty list, as the error already told.
    if (m_confirmation->createForScreen())
        m_operatorPage->open();
    m_data->create();
}

// An injected pause wins over the default.
std::function<void(int)> WeighingScreen::pauseOrDefault() const
{
    if (m_devices.pause)
        return m_devices.pause;
    // The operator sees the status line change before the message box comes up.
    return [](int milliseconds) {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        // ExcludeUserInputEvents lets painting and timers run while keys and touches wait. Qt
        // delivers them after the loop ends; it does not drop them.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    };
}

void WeighingScreen::showConnection(bool connected)
{
    m_connection->showState(connected);
}

bool WeighingScreen::openList(QueryRowsModel *model, QTableView *grid, const ScreenDataState::Read &read)
{
    return ScreenLists::open(*m_data, m_context.dialogs, model, grid, read);
}

// The station settings are read again on each leave, so a changed configuration applies on the
// next pass. When the keys are missing, the defaults are "3101", "ZQ" and "01".
bool WeighingScreen::leaveOperatorPage()
{
    StationConfig &config = m_context.config;
    const QString maquina = QStringLiteral("MAQUINA");
    m_centro[0] = config.readString(maquina, QStringLiteral("CENTRO_CUSTO1"), QStringLiteral("3101"));
    m_centro[1] = config.readString(maquina, QStringLiteral("CENTRO_CUSTO2"), QString());
    m_centro[2] = config.readString(maquina, QStringLiteral("CENTRO_CUSTO3"), QString());
    m_idMaquina = config.readString(maquina, QStringLiteral("ID_MAQUINA"), QStringLiteral("ZQ"));
    m_filial = config.readString(maquina, QStringLiteral("FILIAL"), QStringLiteral("01"));

    QString centres = m_centro[0];
    // Only non-empty second and third centres are joined: "3101", "" and "3105" give "3101 /
    // 3105". The first is kept even when empty.
    for (int i = 1; i < 3; ++i) {
        if (!m_centro[i].isEmpty())
            centres += QStringLiteral(" / ") + m_centro[i];
    }
    // The header is set before confirmation, so it is updated even when the operator is refused.
    m_productHeader->setText(ProductHeader + QLatin1Char(' ') + centres);

    // Impressao_Digital is read by the confirmation itself; a refusal has told the operator why.
    if (!m_confirmation->proximo())
        return false;
    m_operatorPage->showCurrent();
    return true;
}

bool WeighingScreen::openOrders(statements::OrderList kind, const char *topSelectKey, bool topSelectFallback)
{
    StationConfig &config = m_context.config;
    const QString maquina = QStringLiteral("MAQUINA");
    // Station identifier and branch are read again here as well, so the order statement uses the
    // current configuration. topSelectKey picks the screen's own key for the top-select switch.
    m_idMaquina = config.readString(maquina, QStringLiteral("ID_MAQUINA"), QStringLiteral("ZQ"));
    m_filial = config.readString(maquina, QStringLiteral("FILIAL"), QStringLiteral("01"));
    const bool topSelect = config.readBool(maquina, QLatin1String(topSelectKey), topSelectFallback);

    const QString ccusto = currentText(m_gridCostCentres, m_costCentres, QStringLiteral("CTT_CUSTO"));
    // The header now shows the one chosen cost centre, replacing the configured list set by
    // leaveOperatorPage.
    m_productHeader->setText(ProductHeader + QLatin1Char(' ') + ccusto.trimmed());
    // The tare page drops its other cost centre's lists before the orders are read.
    m_tarePage->forgetOtherCostCentre(ccusto);
    return openList(m_orders, m_gridOrders,
                    [&](const QSqlDatabase &db) { return erp::orderList(db, kind, topSelect, m_filial, ccusto); });
}

bool WeighingScreen::openResources()
{
    // Resources follow the order's own C2_CC, not the row of the cost centre grid.
    const QString c2cc = currentText(m_gridOrders, m_orders, QStringLiteral("C2_CC"));
    return openList(m_resources, m_gridResources, [&](const QSqlDatabase &db) { return erp::resources(db, c2cc); });
}

const QSqlRecord *WeighingScreen::currentRecord(QTableView *grid, QueryRowsModel *model) const
{
    return ScreenLists::currentRecord(grid, model);
}

QString WeighingScreen::currentText(QTableView *grid, QueryRowsModel *model, const QString &column) const
{
    return ScreenLists::currentText(grid, model, column);
}

double WeighingScreen::quantityOf(QLineEdit *field) const
{
    return quantityOfField(field);
}

std::optional<ResourceValues> WeighingScreen::currentResource() const
{
    // With no current resource row, there is nothing to read and no error to report.
    const QSqlRecord *resource = currentRecord(m_gridResources, m_resources);
    if (!resource)
        return std::nullopt;
    const RowReader r(*resource, QStringLiteral("VW_SH1010_RECURSOS_ORV"));
    // The values come in record number, code, description order.
    return ResourceValues{r.integer(QStringLiteral("R_E_C_N_O_")), r.text(QStringLiteral("H1_CODIGO")), r.text(QStringLiteral("H1_DESCRI"))};
}

std::optional<OrderValues> WeighingScreen::currentOrderValues()
{
    // No current order row gives nullopt without telling the operator. Only a row that fails to
    // read is reported.
    const QSqlRecord *record = currentRecord(m_gridOrders, m_orders);
    if (!record)
        return std::nullopt;
    // The DataError is reported here and turned into nullopt, so callers only check for a value.
    try {
        return orderValuesOf(*record);
    } catch (const DataError &e) {
        reportStatementFailure(e);
        return std::nullopt;
    }
}

OrderValues WeighingScreen::orderValuesOf(const QSqlRecord &record)
{
    {
        // The order number and the two record numbers come through erp::OrderRow; the other
        // columns are read straight from its reader. A column that cannot be read throws out of
        // this static method uncaught.
        const erp::OrderRow row(RowReader(record, QStringLiteral("VW_SC2010_ORDEMPRODUCAO_ORV")));
        const RowReader &r = row.reader;
        OrderValues o;
        o.op = row.op();
        o.orderRecno = row.orderRecno();
        o.c2Cc = r.text(QStringLiteral("C2_CC"));
        o.c2Filial = r.text(QStringLiteral("C2_FILIAL"));
        o.c2Local = r.text(QStringLiteral("C2_LOCAL"));
        o.c2Um = r.text(QStringLiteral("C2_UM"));
        o.c2Quant = r.number(QStringLiteral("C2_QUANT"));
        o.productRecno = row.productRecno();
        o.b1Cod = r.text(QStringLiteral("B1_COD"));
        o.b1Desc = r.text(QStringLiteral("B1_DESC"));
        o.b1Grm2 = r.number(QStringLiteral("B1_GRM2"));
        o.b1Grml = r.number(QStringLiteral("B1_GRML"));
        o.b1Cor = r.text(QStringLiteral("B1_COR"));
        o.b1Conv = r.number(QStringLiteral("B1_CONV"));
        o.b1Referen = r.text(QStringLiteral("B1_REFEREN"));
        o.b1Ftcvlg = r.number(QStringLiteral("B1_FTCVLG"));
        o.b1Largura = r.number(QStringLiteral("B1_LARGURA"));
        return o;
    }
}

// ---------------------------------------------------------------------------------------------
// The weighing page

void WeighingScreen::fillSidePanel()
{
    // Each label is empty when its row is missing. The cost centre shown is the order's C2_CC, not
    // the chosen grid row. Codes and descriptions are trimmed and joined, e.g. " 0042 " and "FIO "
    // give "0042 - FIO".
    const QSqlRecord *order = currentRecord(m_gridOrders, m_orders);
    const OperatorRow *operador = m_operators->current();
    m_sideOperador->setText(operador ? operador->nome : QString());
    m_sideCentroCusto->setText(order ? order->value(QStringLiteral("C2_CC")).toString().trimmed() : QString());
    m_sideProduto->setText(order ? QStringLiteral("%1 - %2").arg(order->value(QStringLiteral("B1_COD")).toString().trimmed(),
                                                                 order->value(QStringLiteral("B1_DESC")).toString().trimmed())
                                 : QString());
    const QSqlRecord *resource = currentRecord(m_gridResources, m_resources);
    m_sideRecurso->setText(resource ? QStringLiteral("%1 - %2").arg(resource->value(QStringLiteral("H1_CODIGO")).toString().trimmed(),
                                                                    resource->value(QStringLiteral("H1_DESCRI")).toString().trimmed())
                                    : QString());
}

// The call is looked up by m_filial and m_idMaquina, so they must already have been read by
// leaveOperatorPage or openOrders.
void WeighingScreen::setUpSupport(bool offline, const QString &offlineMessage)
{
    // The maintenance call needs the remote database.
    if (offline) {
        showCallPicture(false);
        m_suporte->setEnabled(false);
        m_context.dialogs.error(offlineMessage);
        return;
    }
    try {
        // Building the call reads the remote database. Its open state picks the picture; a read
        // failure disables the button and tells the operator.
        MaintenanceCall call(m_context.dm.UniConnection_Remoto.database(), m_filial, m_idMaquina);
        showCallPicture(call.isOpen());
        m_suporte->setEnabled(true);
    } catch (const DataError &e) {
        showCallPicture(false);
        m_suporte->setEnabled(false);
        reportStatementFailure(e);
    }
}

void WeighingScreen::showCallPicture(bool callOpen)
{
    // The icon is a square of half the touch unit, e.g. a unit of 48 gives 24 by 24.
    const int side = TouchMetrics::forWidget(this).unit() / 2;
    m_suporte->setIcon(QIcon(callOpen ? TouchPalette::kindPicture(TouchPalette::Kind::Warning, side)
                                      : TouchPalette::roundPicture(Qt::gray, side)));
    m_suporte->setIconSize(QSize(side, side));
    // The accessible description gives the same state as the picture.
    m_suporte->setAccessibleDescription(callOpen ? QStringLiteral("Chamado aberto") : QStringLiteral("Sem chamado"));
}

void WeighingScreen::solicitarSuporte()
{
    try {
        // Each touch reads the call again and toggles it; toggle's result is the new state, which
        // picks the picture and the message.
        MaintenanceCall call(m_context.dm.UniConnection_Remoto.database(), m_filial, m_idMaquina);
        const bool open = call.toggle();
        showCallPicture(open);
        // The picture alone is easy to miss: the status line says what the touch did.
        setStatusLine(open ? QStringLiteral("Chamado de suporte aberto.") : QStringLiteral("Chamado de suporte encerrado."),
                      TouchPalette::colour(open ? TouchPalette::Kind::Warning : TouchPalette::Kind::Success));
    } catch (const DataError &e) {
        // On failure the picture keeps its previous state; only the status line and the error
        // dialog tell of it.
        setStatusLine(QStringLiteral("Chamado de suporte não registrado."), TouchPalette::colour(TouchPalette::Kind::Error));
        reportStatementFailure(e);
    }
}

void WeighingScreen::pesar()
{
    // One reading at a time: touches that arrive while the scale is read are dropped.
    if (BusyAction::running(this))
        return;
    // A reading that gives no weight leaves the field empty, never the weight of an earlier
    // press, which "Confirmar Pesagem" would store and print for this one.
    m_peso->clear();
    // The port is the reading's while it reads.
    m_monitor->stop();
    // The reading is declared outside the busy scope so it can still be checked after the
    // BusyAction ends.
    ScaleReading reading;
    {
        // While busy lives, a second touch on Pesar is dropped and followScale keeps the monitor
        // stopped. It ends at the closing brace below, before followScale restarts the monitor.
        const BusyAction busy(this, m_pesar, m_statusLine, ReadingStatus);
        // Scale settings are read from the configuration again on every press.
        const ScaleSettings settings = ScaleSettings::fromConfig(m_context.config, ScaleSettings::weighingScreenFallbacks());
        reading = m_scale->press(settings);
        // Messages from the reading are shown whether or not it gave a weight.
        m_context.dialogs.tell(reading.messages);
        if (reading.weight)
            m_peso->setText(weightText(*reading.weight));
    }
    // An empty weight field after a touch on "Pesar" is never left unexplained.
    if (!reading.weight)
        setStatusLine(WeighingMessages::NothingReadStatus, Qt::red);
    else if (m_statusLine->status() == WeighingMessages::NothingReadStatus)
        setStatusLine(WeighingMessages::WaitingStatus, Qt::blue);
    // The busy state has ended, so the monitor may resume following the indicator.
    followScale();
}

void WeighingScreen::followScale()
{
    // The monitor runs only when all three hold: the weighing page exists, it is the current page,
    // and no reading is busy.
    const bool shown = m_weighingPage && m_pages->currentWidget() == m_weighingPage && !BusyAction::running(this);
    if (!shown) {
        m_monitor->stop();
        return;
    }
    // An already running monitor is left alone, so repeated page signals don't restart it.
    if (m_monitor->isRunning())
        return;
    const ScaleSettings settings = ScaleSettings::fromConfig(m_context.config, ScaleSettings::weighingScreenFallbacks());
    // Short-circuiting means the port is never opened when Tipo_Pesagem is not 0. With 1, the
    // panel is told it is not followed without the monitor starting.
    if (m_tipoPesagem != 0 || !m_monitor->start(settings))
        m_livePanel->showNotFollowed();
}

void WeighingScreen::alterarUnidades()
{
    // The keypad is shown only in scale mode.
    if (m_tipoPesagem == 0)
        showWeighingKeypad(true);
    // The field stays enabled only until eventFilter sees focus leave it.
    m_unidades->setEnabled(true);
    m_unidades->setFocus();
}

void WeighingScreen::showWeighingKeypad(bool shown)
{
    m_weighingKeypad->setVisible(shown);
}

void WeighingScreen::setStatusLine(const QString &text, const QColor &color)
{
    m_statusLine->setStatus(text, color);
}

void WeighingScreen::offerWeightForTyping()
{
    // Only the value 1 offers the keypad. Other non-zero values return here, although
    // layoutForTipoPesagem enabled the weight field for them.
    if (m_tipoPesagem != 1)
        return;
    showWeighingKeypad(true);
    m_peso->setEnabled(true);
    m_peso->setFocus();
}

void WeighingScreen::setUnitsKind(const QString &c2Um)
{
    // Whether the unit takes decimals is decided by TareComputation::unitsTakeDecimals; the
    // field's keypad kind follows it.
    TouchControls::setFieldKind(m_unidades, TareComputation::unitsTakeDecimals(c2Um) ? KeypadEditing::Kind::Decimal
                                                                                   : KeypadEditing::Kind::Count);
}

// ---------------------------------------------------------------------------------------------
// Fields and closing

bool WeighingScreen::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    auto *key = type == QEvent::KeyPress ? static_cast<QKeyEvent *>(event) : nullptr;
    // Focus lost to another window or to a popup does not count as leaving. The units field stays
    // editable while a dialog or menu is up.
    const bool leaving = type == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason;

    if (watched == m_unidades) {
        // Enter in the units field moves focus to Pesar and is consumed, so the field never sees
        // it.
        if (key && isEnterKey(key)) {
            m_pesar->setFocus();
            return true;
        }
        // Leaving locks the units field again, and in scale mode hides the keypad that
        // alterarUnidades showed.
        if (leaving) {
            m_unidades->setEnabled(false);
            if (m_tipoPesagem == 0)
                showWeighingKeypad(false);
        }
        // False lets the units field still receive every event it was not given Enter for.
        return false;
    }
    // Events of any other watched object, the weight field included, go to QWidget's handling.
    return QWidget::eventFilter(watched, event);
}

void WeighingScreen::closeEvent(QCloseEvent *event)
{
    // A refusal ignores the event: the window stays open and, with WA_DeleteOnClose, is not
    // deleted.
    if (!m_context.confirmClose(closeQuestionText())) {
        event->ignore();
        return;
    }
    // The monitor is stopped before the ports are closed, and all of this happens before the
    // accepted close deletes the screen.
    m_monitor->stop();
    m_scale->closePort();
    m_printer->closePort();
    event->accept();
}

} // namespace balvora
