#include "production/ui/tapontamentofrm.h"

#include "data/dataerror.h"
#include "data/erpqueries.h"
#include "data/maintenancecall.h"
#include "data/rowreader.h"
#include "data/screendatastate.h"
#include "data/tdm1.h"
#include "devices/fingerprintmessages.h"
#include "devices/labelprinter.h"
#include "devices/scalereader.h"
#include "devices/scalesettings.h"
#include "production/tarecomputation.h"
#include "production/tarepageflow.h"
#include "shell/ui/kit/queryrowsmodel.h"
#include "shell/brazilianformat.h"
#include "shell/dialogs.h"
#include "shell/stationconfig.h"
#include "shell/stationstartup.h"
#include "shell/ui/kit/busyaction.h"
#include "shell/ui/kit/choicegroup.h"
#include "shell/ui/kit/connectionindicator.h"
#include "shell/ui/kit/listpage.h"
#include "shell/ui/kit/operatorpage.h"
#include "shell/ui/kit/pageset.h"
#include "shell/ui/kit/screenlists.h"
#include "shell/ui/kit/sidepanel.h"
#include "shell/ui/kit/statusline.h"
#include "shell/ui/kit/topbar.h"
#include "shell/ui/kit/touchcontrols.h"
#include "shell/ui/kit/touchkeypad.h"
#include "shell/ui/kit/touchmetrics.h"
#include "shell/ui/kit/touchpalette.h"

#include <algorithm>

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QListView>
#include <QLoggingCategory>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QScreen>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace balvora {

Q_LOGGING_CATEGORY(lcApontamento, "balvora.production.screen")

namespace {

TApontamentoFrm *g_instance = nullptr;

const QString WindowCaption = QStringLiteral("Apontamento de Produção");
const QString ProductHeader = QStringLiteral("Selecione Produto do Centro de Custo:");
const QString ReadingStatus = QStringLiteral("Lendo a balança...");
const QString OptionsPendingTip = QStringLiteral("A janela de opções ainda não está disponível nesta versão da estação.");

// The tare lists, by erp::TareKind: their grids' first column title.
const char *const TareTitles[] = {"Descrição Caixa", "Descrição Tubete", "Descrição Pallet", "Descrição Divisória",
                                  "Descrição Paleteira"};

// Sector pages of the tare page, by TARA - 1.
enum Sector { SectorExtrusao, SectorTecelagem, SectorCorte, SectorOutro };

template <typename T> T *child(QWidget *screen, const char *name)
{
    return screen->findChild<T *>(QLatin1String(name));
}

bool isEnterKey(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
        || (key->key() == Qt::Key_J && key->modifiers().testFlag(Qt::ControlModifier));   // line feed
}

} // namespace

TApontamentoFrm::TApontamentoFrm(StationContext &context, ProductionScreenDevices devices, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_devices(std::move(devices))
{
    setObjectName(QStringLiteral("ApontamentoFrm"));
    setWindowTitle(WindowCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    g_instance = this;

    m_operators = std::make_unique<OperatorList>(
        m_context.dm.UniConnection_Local.database(),
        operatorQuery(FingerprintScreen::Production, m_context.dm.UniConnection_Local.engine()));
    m_confirmation = std::make_unique<OperatorConfirmation>(FingerprintScreen::Production, m_context.dialogs, m_context.config,
                                                            m_devices.fingerprints, *m_operators);
    m_scale = new ScaleReader(m_context.dialogs, m_devices.indicator, ScaleReaderOptions::weighingScreen(), this);
    m_printer = std::make_unique<LabelPrinter>(m_context.config, m_context.dialogs);

    buildPages();
    FormCreate();
}

TApontamentoFrm::~TApontamentoFrm()
{
    if (g_instance == this)
        g_instance = nullptr;
}

TApontamentoFrm *TApontamentoFrm::instance()
{
    return g_instance;
}

QString TApontamentoFrm::closeQuestion()
{
    return QStringLiteral("Deseja fechar a tela de Apontamento?");
}

QString TApontamentoFrm::offlineSupportMessage(bool fromTarePage)
{
    return fromTarePage
        ? QStringLiteral("O Banco de Dados da Nerb encontra-se off-line.\r\nNão será possível Solicitar Manutenção!")
        : QStringLiteral("O Banco de Dados da Nerb encontra-se off-line.\rNão será possível Solicitar Manutenção!");
}

void TApontamentoFrm::showFullScreenWindow()
{
    showOverWholeScreen(this);
}

void TApontamentoFrm::showPage(Page page)
{
    m_pages->setCurrentIndex(int(page));
}

TApontamentoFrm::Page TApontamentoFrm::currentPage() const
{
    return Page(m_pages->currentIndex());
}

// ---------------------------------------------------------------------------------------------
// Building the pages

ListPage *TApontamentoFrm::addListPage(const QString &pageCaption, const QString &header, QTableView *grid,
                                       const QString &navigatorName, const char *nextName, const char *backName,
                                       const QString &backCaption)
{
    auto *page = new ListPage(header, grid, navigatorName, m_pages);
    page->setButtons(TouchControls::button(QLatin1String(backName), backCaption, page),
                     TouchControls::button(QLatin1String(nextName), QStringLiteral("Próximo"), page));
    m_pages->addPage(page, pageCaption);
    return page;
}

void TApontamentoFrm::buildPages()
{
    const TouchMetrics m = TouchMetrics::forWidget(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Top bar: the remote database and its state.
    auto *top = new TopBar(WindowCaption, this);
    m_connection = new ConnectionIndicator(QStringLiteral("Banco Nerb"), top);
    top->addIndicator(m_connection);
    outer->addWidget(top);

    m_pages = new PageSet(QStringLiteral("sPageControl1"), this);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(m.gap() * 2, m.gap(), m.gap() * 2, m.gap());
    body->addWidget(m_pages);
    outer->addLayout(body, 1);

    // 0 Operador
    m_operatorPage = new OperatorPage(*m_operators, m_context.dialogs,
                                      {QStringLiteral("sDBGrid1"), QStringLiteral("sDBNavigator1"), QStringLiteral("sBitBtn1"),
                                       QStringLiteral("sBitBtn2")},
                                      m_pages);
    m_pages->addPage(m_operatorPage, QStringLiteral("Operador"));
    connect(m_operatorPage->nextButton(), &QPushButton::clicked, this, &TApontamentoFrm::operatorProximo);
    connect(m_operatorPage->exitButton(), &QPushButton::clicked, this, &QWidget::close);

    // 1 Centro de Custo
    m_costCentres = new QueryRowsModel({{QStringLiteral("CTT_CUSTO"), QStringLiteral("Centro de Custo")},
                                        {QStringLiteral("CTT_DESC01"), QStringLiteral("Descrição")}}, this);
    m_gridCostCentres = TouchControls::list(QStringLiteral("sDBGrid2"), m_costCentres, 1);
    addListPage(QStringLiteral("Centro de Custo"), QStringLiteral("Selecione o Centro de Custo:"), m_gridCostCentres,
                QStringLiteral("sDBNavigator2"), "sBitBtn3", "sBitBtn4", QStringLiteral("Anterior"));
    connect(child<QPushButton>(this, "sBitBtn3"), &QPushButton::clicked, this, &TApontamentoFrm::costCentreProximo);
    connect(child<QPushButton>(this, "sBitBtn4"), &QPushButton::clicked, this, [this] { showPage(PageOperador); });

    // 2 Produto
    m_orders = new QueryRowsModel({{QStringLiteral("OP"), QStringLiteral("OP")},
                                   {QStringLiteral("PROD"), QStringLiteral("Produto")},
                                   {QStringLiteral("B1_REFEREN"), QStringLiteral("Referência")}}, this);
    m_gridOrders = TouchControls::list(QStringLiteral("sDBGrid3"), m_orders, 1);
    m_productHeader = addListPage(QStringLiteral("Produto"), ProductHeader, m_gridOrders, QStringLiteral("sDBNavigator3"),
                                  "sBitBtn5", "sBitBtn6", QStringLiteral("Anterior"))->header();
    m_productHeader->setObjectName(QStringLiteral("sLabel3"));
    connect(child<QPushButton>(this, "sBitBtn5"), &QPushButton::clicked, this, &TApontamentoFrm::productProximo);
    connect(child<QPushButton>(this, "sBitBtn6"), &QPushButton::clicked, this, &TApontamentoFrm::productAnterior);

    // 3 Recurso
    m_resources = new QueryRowsModel({{QStringLiteral("H1_DESCRI"), QStringLiteral("Recurso")}}, this);
    m_gridResources = TouchControls::list(QStringLiteral("sDBGrid4"), m_resources, 0);
    addListPage(QStringLiteral("Recurso"), QStringLiteral("Selecione o Recurso:"), m_gridResources, QStringLiteral("sDBNavigator4"),
                "sBitBtn7", "sBitBtn8", QStringLiteral("Anterior"));
    connect(child<QPushButton>(this, "sBitBtn7"), &QPushButton::clicked, this, &TApontamentoFrm::resourceProximo);
    connect(child<QPushButton>(this, "sBitBtn8"), &QPushButton::clicked, this, [this] { showPage(PageProduto); });

    // 4 Tara, 5 Pesagem
    m_pages->addPage(buildTarePage(), QStringLiteral("Tara"));
    m_pages->addPage(buildWeighingPage(), QStringLiteral("Pesagem"));
}

QWidget *TApontamentoFrm::buildTarePage()
{
    const TouchMetrics m = TouchMetrics::forWidget(this);
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(m.gap());
    m_tareHeader = TouchControls::title(QStringLiteral("Selecione o tipo da Tara:"), page, QStringLiteral("sLabel5"));
    layout->addWidget(m_tareHeader);

    for (int kind = 0; kind < 5; ++kind)
        m_tareModels[kind] = new QueryRowsModel({{QStringLiteral("ZAS_DESC"), QString::fromUtf8(TareTitles[kind])},
                                                 {QStringLiteral("ZAS_PESO"), QStringLiteral("Peso")}}, this);

    int gridNumber = 5;
    // A list page of one tare kind (sharing the kind's current row) and, for tubes and dividers,
    // the quantity field: a count typed on the keypad beside it.
    auto listPage = [this, &gridNumber](const QString &header, erp::TareKind kind, QLineEdit **quantity, const QString &quantityName) {
        const int k = int(kind);
        QTableView *grid = TouchControls::list(QStringLiteral("sDBGrid%1").arg(gridNumber), m_tareModels[k], 0);
        if (m_tareGridOfKind[k]) {
            QItemSelectionModel *own = grid->selectionModel();
            grid->setSelectionModel(m_tareGridOfKind[k]->selectionModel());
            delete own;
        } else {
            m_tareGridOfKind[k] = grid;
        }
        auto *inner = new ListPage(header, grid, QStringLiteral("sDBNavigator%1").arg(gridNumber));
        ++gridNumber;
        if (quantity) {
            *quantity = TouchControls::field(quantityName, KeypadEditing::Kind::Count, inner);
            (*quantity)->installEventFilter(this);
            auto *row = new QHBoxLayout;
            row->addWidget(TouchControls::caption(QStringLiteral("Quantidade:"), inner, {}, *quantity));
            row->addWidget(*quantity);
            row->addStretch();
            inner->addRow(row);
        }
        return inner;
    };
    auto sectorPage = [&](const QString &caption, ChoiceGroup *choice, QStackedWidget **innerSet, const QString &innerName) {
        auto *sector = new QWidget;
        sector->setWindowTitle(caption);
        auto *v = new QVBoxLayout(sector);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(m.gap());
        if (choice) {
            choice->setParent(sector);
            v->addWidget(choice);
        }
        *innerSet = new QStackedWidget(sector);
        (*innerSet)->setObjectName(innerName);
        v->addWidget(*innerSet, 1);
        return sector;
    };

    m_sectors = new QStackedWidget(page);
    m_sectors->setObjectName(QStringLiteral("sPageControl2"));

    // Extrusão
    auto *extrusaoChoiceGroup = new ChoiceGroup(QStringLiteral("sRadioGroup1"), {QStringLiteral("Caixa"), QStringLiteral("Pallet")});
    m_extrusaoChoice = extrusaoChoiceGroup->group();
    m_sectors->addWidget(sectorPage(QStringLiteral("Extrusão"), extrusaoChoiceGroup, &m_innerExtrusao, QStringLiteral("sPageControl3")));
    m_innerExtrusao->addWidget(listPage(QStringLiteral("Selecione a Caixa:"), erp::TareKind::Caixa, nullptr, {}));
    m_innerExtrusao->addWidget(listPage(QStringLiteral("Selecione o Tubete:"), erp::TareKind::Tubete, &m_qtdTubeteExtrusao, QStringLiteral("sCurrencyEdit1")));
    m_innerExtrusao->addWidget(listPage(QStringLiteral("Selecione o Pallet:"), erp::TareKind::Pallet, nullptr, {}));
    m_innerExtrusao->addWidget(listPage(QStringLiteral("Selecione a Divisória:"), erp::TareKind::Divisoria, &m_qtdDivisoria, QStringLiteral("sCurrencyEdit2")));

    // Tecelagem/Impressão/Laminação
    auto *tecelagem = listPage(QStringLiteral("Selecione o Tubete:"), erp::TareKind::Tubete, &m_qtdTubeteTecelagem, QStringLiteral("sCurrencyEdit3"));
    tecelagem->setWindowTitle(QStringLiteral("Tecelagem/Impressão/Laminação"));
    m_sectors->addWidget(tecelagem);

    // Corte
    auto *corteChoiceGroup = new ChoiceGroup(QStringLiteral("sRadioGroup2"), {QStringLiteral("Paleteira"), QStringLiteral("Pallet")});
    m_corteChoice = corteChoiceGroup->group();
    m_sectors->addWidget(sectorPage(QStringLiteral("Corte"), corteChoiceGroup, &m_innerCorte, QStringLiteral("sPageControl4")));
    m_innerCorte->addWidget(listPage(QStringLiteral("Selecione Paleteira:"), erp::TareKind::Paleteira, nullptr, {}));
    m_innerCorte->addWidget(listPage(QStringLiteral("Selecione o Pallet:"), erp::TareKind::Pallet, nullptr, {}));

    // Outro
    m_sectors->addWidget(sectorPage(QStringLiteral("Outro"), nullptr, &m_innerOutro, QStringLiteral("sPageControl5")));
    m_innerOutro->addWidget(listPage(QStringLiteral("Selecione a Caixa:"), erp::TareKind::Caixa, nullptr, {}));
    m_innerOutro->addWidget(listPage(QStringLiteral("Selecione o Tubete:"), erp::TareKind::Tubete, &m_qtdTubeteOutro, QStringLiteral("sCurrencyEdit4")));
    m_innerOutro->addWidget(listPage(QStringLiteral("Selecione o Pallet:"), erp::TareKind::Pallet, nullptr, {}));
    m_innerOutro->addWidget(listPage(QStringLiteral("Selecione Paleteira"), erp::TareKind::Paleteira, nullptr, {}));

    // Where the inner sets stand when the screen opens.
    m_innerExtrusao->setCurrentIndex(TareInner::ExtrusaoTubete);
    m_innerCorte->setCurrentIndex(TareInner::CortePallet);
    m_innerOutro->setCurrentIndex(TareInner::OutroCaixa);

    // The keypad of the quantity fields stands at the right of the lists, beside the field it
    // types into; while it is hidden the lists take its place.
    auto *lists = new QHBoxLayout;
    lists->setSpacing(m.gap() * 2);
    lists->addWidget(m_sectors, 1);
    m_tareKeypad = new TouchKeypad(page);
    m_tareKeypad->setObjectName(QStringLiteral("sTouchKeyboard1"));
    m_tareKeypad->hide();
    lists->addWidget(m_tareKeypad, 0, Qt::AlignBottom);
    layout->addLayout(lists, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(m.gap() * 2);
    buttons->addStretch();
    QPushButton *back = TouchControls::button(QStringLiteral("sBitBtn13"), QStringLiteral("Anterior"), page);
    m_tareProximo = TouchControls::button(QStringLiteral("sBitBtn12"), QStringLiteral("Próximo"), page);
    buttons->addWidget(back);
    buttons->addWidget(m_tareProximo);
    layout->addLayout(buttons);
    connect(m_tareProximo, &QPushButton::clicked, this, &TApontamentoFrm::tareProximo);
    connect(back, &QPushButton::clicked, this, &TApontamentoFrm::tareAnterior);
    connect(m_extrusaoChoice, &QButtonGroup::idClicked, this, &TApontamentoFrm::extrusaoChoice);
    connect(m_corteChoice, &QButtonGroup::idClicked, this, &TApontamentoFrm::corteChoice);
    return page;
}

QWidget *TApontamentoFrm::buildWeighingPage()
{
    const TouchMetrics m = TouchMetrics::forWidget(this);
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(m.gap() * 2);

    // The work area: the fields at the left, their buttons beside them, the keypad at the right.
    auto *work = new QWidget(page);
    work->setObjectName(QStringLiteral("sPanel1"));
    auto *grid = new QGridLayout(work);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(m.gap() * 2);
    grid->setVerticalSpacing(m.gap());

    using Kind = KeypadEditing::Kind;
    m_unidades = TouchControls::field(QStringLiteral("sCurrencyEdit5"), Kind::Count, work, true);
    m_unidades->setEnabled(false);
    m_peso = TouchControls::field(QStringLiteral("sCurrencyEdit6"), Kind::Decimal, work, true);
    m_pesar = TouchControls::button(QStringLiteral("sBitBtn9"), QStringLiteral("Pesar"), work);
    m_alterarUnidades = TouchControls::button(QStringLiteral("sBitBtn11"), QStringLiteral("Alterar Unidades"), work);
    m_trb = TouchControls::field(QStringLiteral("sEdit1"), Kind::Code, work);
    m_trb->setMaxLength(5);
    m_trb->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), m_trb));
    m_bobina = TouchControls::field(QStringLiteral("sEdit2"), Kind::Code, work);
    m_bobina->setMaxLength(10);
    m_turma = TouchControls::comboBox(QStringLiteral("sComboBox1"),
                                      {QString(), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                                       QStringLiteral("E")},
                                      work);
    m_confirmar = TouchControls::button(QStringLiteral("sBitBtn10"), QStringLiteral("Confirmar Pesagem"), work);
    m_confirmar->setMinimumHeight(m.unit() * 3 / 2);
    m_statusLine = new StatusLine(ProductionRecording::WaitingStatus, work);
    m_labelMemo = new QPlainTextEdit(work);
    m_labelMemo->setObjectName(QStringLiteral("sMemo1"));
    m_labelMemo->setReadOnly(true);
    m_labelMemo->hide();
    for (QLineEdit *field : {m_unidades, m_peso, m_trb, m_bobina})
        field->installEventFilter(this);
    m_weighingKeypad = new TouchKeypad(work);
    m_weighingKeypad->setObjectName(QStringLiteral("sTouchKeyboard2"));
    m_weighingKeypad->hide();

    grid->addWidget(TouchControls::caption(QStringLiteral("Unidades:"), work, {}, m_unidades), 0, 0);
    grid->addWidget(m_unidades, 1, 0);
    grid->addWidget(m_alterarUnidades, 1, 1);
    grid->addWidget(TouchControls::caption(QStringLiteral("Peso (Kg):"), work, {}, m_peso), 2, 0);
    grid->addWidget(m_peso, 3, 0);
    grid->addWidget(m_pesar, 3, 1);
    grid->addWidget(TouchControls::caption(QStringLiteral("Bobina de Origem"), work, {}, m_bobina), 4, 0);
    grid->addWidget(TouchControls::caption(QStringLiteral("TRB"), work, {}, m_trb), 4, 1);
    grid->addWidget(m_bobina, 5, 0);
    grid->addWidget(m_trb, 5, 1);
    grid->addWidget(m_confirmar, 6, 0, 2, 1);
    grid->addWidget(TouchControls::caption(QStringLiteral("Turma"), work, {}, m_turma), 6, 1);
    grid->addWidget(m_turma, 7, 1);
    grid->addWidget(m_statusLine, 8, 0, 1, 2);
    grid->addWidget(m_weighingKeypad, 0, 2, 9, 1);
    // A larger panel gives its height to the rows of fields and buttons.
    for (int row : {1, 3, 5, 7})
        grid->setRowStretch(row, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    layout->addWidget(work, 3);

    connect(m_pesar, &QPushButton::clicked, this, &TApontamentoFrm::pesar);
    connect(m_alterarUnidades, &QPushButton::clicked, this, &TApontamentoFrm::alterarUnidades);
    connect(m_confirmar, &QPushButton::clicked, this, &TApontamentoFrm::sBitBtn10Click);

    // Side panel: what was chosen on the pages, and the side buttons.
    auto *side = new SidePanel(QStringLiteral("sPanel2"), page);
    m_sideOperador = side->addField(QStringLiteral("Operador:"), QStringLiteral("sLabel22"));
    m_sideCentroCusto = side->addField(QStringLiteral("Centro de Custo:"), QStringLiteral("sLabel23"));
    m_sideProduto = side->addField(QStringLiteral("Produto:"), QStringLiteral("sLabel24"));
    m_sideRecurso = side->addField(QStringLiteral("Recurso:"), QStringLiteral("sLabel25"));
    m_suporte = TouchControls::button(QStringLiteral("sBitBtn14"), QStringLiteral("Solicitar Suporte"), side);
    m_opcoes = TouchControls::button(QStringLiteral("sBitBtn15"), QStringLiteral("Opções"), side);
    // The options window comes with its own screen; until then the button says so.
    m_opcoes->setEnabled(false);
    m_opcoes->setToolTip(OptionsPendingTip);
    QPushButton *back = TouchControls::button(QStringLiteral("sBitBtn16"), QStringLiteral("Anterior"), side);
    QPushButton *fechar = TouchControls::button(QStringLiteral("sBitBtn17"), QStringLiteral("Fechar"), side);
    side->addButtons({m_suporte});
    side->addButtons({m_opcoes});
    side->addButtons({back, fechar});
    layout->addWidget(side, 1);
    connect(m_suporte, &QPushButton::clicked, this, &TApontamentoFrm::solicitarSuporte);
    connect(back, &QPushButton::clicked, this, &TApontamentoFrm::weighingAnterior);
    connect(fechar, &QPushButton::clicked, this, &QWidget::close);
    return page;
}

void TApontamentoFrm::layoutForTipoPesagem()
{
    // The scale fills the weight, or the weight is typed and "Pesar" is of no use.
    m_pesar->setEnabled(m_tipoPesagem == 0);
    m_peso->setEnabled(m_tipoPesagem != 0);
}

// ---------------------------------------------------------------------------------------------
// Opening the screen

void TApontamentoFrm::FormCreate()
{
    StationConfig &config = m_context.config;
    m_tipoPesagem = config.readInteger(QStringLiteral("BALANCA"), QStringLiteral("Tipo_Pesagem"), 0);
    m_conexaoRemota = readRemoteSwitch(config, m_context.dialogs);
    layoutForTipoPesagem();

    m_data = std::make_unique<ScreenDataState>(
        m_context.dm,
        QStringList{QStringLiteral("UniQryRecurso"), QStringLiteral("UniQryOrdProd"), QStringLiteral("UniQryTaraCaixa"),
                    QStringLiteral("UniQryTaraTubete"), QStringLiteral("UniQryTaraPallet"), QStringLiteral("UniQryTaraDivisoria"),
                    QStringLiteral("UniQryTaraPaleteira"), QStringLiteral("UniQryCCusto")},
        m_conexaoRemota, [this](bool connected) { showConnection(connected); });

    // The page sets' tabs are never shown: QStackedWidget has none. Without an engine the
    // screen stays on its operator page with an empty list, as the error already told.
    if (m_confirmation->createForScreen())
        m_operatorPage->open(false);
    m_data->create();

    ProductionRecording::Wait pause = m_devices.pause;
    if (!pause) {
        // The operator sees the status line change before the message box comes up.
        pause = [](int milliseconds) {
            QEventLoop loop;
            QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        };
    }
    m_recording = std::make_unique<ProductionRecording>(
        m_context.dm, *m_data, m_context.config, m_context.dialogs, *m_printer, m_context.clock, std::move(pause),
        [this](const QString &text, Qt::GlobalColor color) { setStatusLine(text, color); });
    showPage(PageOperador);
}

void TApontamentoFrm::showConnection(bool connected)
{
    m_connection->showState(connected);
}

bool TApontamentoFrm::openList(QueryRowsModel *model, QTableView *grid, const ScreenDataState::Read &read)
{
    return ScreenLists::open(*m_data, m_context.dialogs, model, grid, read);
}

double TApontamentoFrm::quantityOf(QLineEdit *field) const
{
    // An empty or unreadable field counts as 0, which every check refuses.
    return parseBrazilianNumber(field->text()).value_or(0.0);
}

// ---------------------------------------------------------------------------------------------
// Pages 0 to 3

void TApontamentoFrm::operatorProximo()
{
    StationConfig &config = m_context.config;
    const QString maquina = QStringLiteral("MAQUINA");
    m_centro[0] = config.readString(maquina, QStringLiteral("CENTRO_CUSTO1"), QStringLiteral("3101"));
    m_centro[1] = config.readString(maquina, QStringLiteral("CENTRO_CUSTO2"), QString());
    m_centro[2] = config.readString(maquina, QStringLiteral("CENTRO_CUSTO3"), QString());
    m_idMaquina = config.readString(maquina, QStringLiteral("ID_MAQUINA"), QStringLiteral("ZQ"));
    m_filial = config.readString(maquina, QStringLiteral("FILIAL"), QStringLiteral("01"));

    QString centres = m_centro[0];
    for (int i = 1; i < 3; ++i) {
        if (!m_centro[i].isEmpty())
            centres += QStringLiteral(" / ") + m_centro[i];
    }
    m_productHeader->setText(ProductHeader + QLatin1Char(' ') + centres);

    // Impressao_Digital is read by the confirmation itself; a refusal has told the operator why.
    if (!m_confirmation->proximo())
        return;
    m_operatorPage->showCurrent();

    m_data->rebind();
    if (!openList(m_costCentres, m_gridCostCentres,
                  [&](const QSqlDatabase &db) { return erp::costCentres(db, Stmt::CostCentres, m_centro[0], m_centro[1], m_centro[2]); }))
        return;
    showPage(PageCentroCusto);
}

void TApontamentoFrm::costCentreProximo()
{
    StationConfig &config = m_context.config;
    const QString maquina = QStringLiteral("MAQUINA");
    m_idMaquina = config.readString(maquina, QStringLiteral("ID_MAQUINA"), QStringLiteral("ZQ"));
    m_filial = config.readString(maquina, QStringLiteral("FILIAL"), QStringLiteral("01"));
    const bool topSelect = config.readBool(maquina, QStringLiteral("TOP_SELECT_APONTAMENTO"), true);

    const QString ccusto = ScreenLists::currentText(m_gridCostCentres, m_costCentres, QStringLiteral("CTT_CUSTO"));
    m_productHeader->setText(ProductHeader + QLatin1Char(' ') + ccusto.trimmed());
    if (!openList(m_orders, m_gridOrders, [&](const QSqlDatabase &db) {
            return erp::orderList(db, statements::OrderList::Production, topSelect, m_filial, ccusto);
        }))
        return;
    showPage(PageProduto);
}

void TApontamentoFrm::productProximo()
{
    // A fully weighed order cannot be chosen: the page stays. With no order in the list the
    // check reads a quantity of 0, already reached, and says so.
    const bool hasOrder = ScreenLists::currentRecord(m_gridOrders, m_orders) != nullptr;
    const std::optional<OrderValues> order = hasOrder ? currentOrderValues() : std::optional<OrderValues>(OrderValues{});
    if (!order || !m_recording->Consulta_Pesagem(*order))
        return;
    const QString c2cc = ScreenLists::currentText(m_gridOrders, m_orders, QStringLiteral("C2_CC"));
    if (!openList(m_resources, m_gridResources, [&](const QSqlDatabase &db) { return erp::resources(db, c2cc); }))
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
    m_tare = TareSettings::read(m_context.config);
    if (m_tare.refusal) {
        showRefusal(m_context.dialogs, *m_tare.refusal);
        return;
    }
    const TareStep step = TarePageFlow::fromResourcePage(m_tare.tara, m_tare.tareDisabled, m_tare.outro);
    if (step.kind == TareStep::EnterWeighing) {
        enterWeighing(false);
        return;
    }
    const int sector = m_tare.tara - 1;
    m_tareHeader->setVisible(sector != SectorTecelagem && sector != SectorOutro);
    m_sectors->setCurrentIndex(sector);
    m_tareProximo->setEnabled(true);
    showTareKeypad(false);
    showPage(PageTara);
    if (step.inner < 0)
        return;
    if (QStackedWidget *inner = innerSetOf(sector))
        inner->setCurrentIndex(step.inner);
    if (step.presetTubeQuantity)
        (sector == SectorTecelagem ? m_qtdTubeteTecelagem : m_qtdTubeteOutro)->setText(QStringLiteral("1"));
    // Tecelagem and Outro go on only with an item to choose.
    const int kind = tareKindOfInner(sector, step.inner);
    m_tareProximo->setEnabled(openTareList(kind) && m_tareModels[kind]->count() > 0);
}

// ---------------------------------------------------------------------------------------------
// Page 4: the tare

QStackedWidget *TApontamentoFrm::innerSetOf(int sector) const
{
    switch (sector) {
    case SectorExtrusao: return m_innerExtrusao;
    case SectorCorte: return m_innerCorte;
    case SectorOutro: return m_innerOutro;
    default: return nullptr;
    }
}

int TApontamentoFrm::tareKindOfInner(int sector, int inner) const
{
    using K = erp::TareKind;
    switch (sector) {
    case SectorExtrusao: {
        const K kinds[] = {K::Caixa, K::Tubete, K::Pallet, K::Divisoria};
        return int(kinds[qBound(0, inner, 3)]);
    }
    case SectorTecelagem:
        return int(K::Tubete);
    case SectorCorte:
        return int(inner == TareInner::CortePaleteira ? K::Paleteira : K::Pallet);
    default: {
        const K kinds[] = {K::Caixa, K::Tubete, K::Pallet, K::Paleteira};
        return int(kinds[qBound(0, inner, 3)]);
    }
    }
}

bool TApontamentoFrm::openTareList(int kind)
{
    // The tare lists follow the chosen cost centre.
    const QString ccusto = ScreenLists::currentText(m_gridCostCentres, m_costCentres, QStringLiteral("CTT_CUSTO"));
    return openList(m_tareModels[kind], m_tareGridOfKind[kind],
                    [&](const QSqlDatabase &db) { return erp::tareItems(db, erp::TareKind(kind), ccusto); });
}

void TApontamentoFrm::extrusaoChoice(int id)
{
    const int inner = id == 0 ? TareInner::ExtrusaoCaixa : TareInner::ExtrusaoPallet;
    m_innerExtrusao->setCurrentIndex(inner);
    const int kind = tareKindOfInner(SectorExtrusao, inner);
    m_tareProximo->setEnabled(openTareList(kind) && m_tareModels[kind]->count() > 0);
    m_qtdTubeteExtrusao->clear();
    m_qtdDivisoria->clear();
}

void TApontamentoFrm::corteChoice(int id)
{
    const int inner = id == 0 ? TareInner::CortePaleteira : TareInner::CortePallet;
    m_innerCorte->setCurrentIndex(inner);
    const int kind = tareKindOfInner(SectorCorte, inner);
    m_tareProximo->setEnabled(openTareList(kind) && m_tareModels[kind]->count() > 0);
}

void TApontamentoFrm::tareProximo()
{
    TarePageState state;
    state.tara = m_tare.tara;
    state.outro = m_tare.outro;
    const int sector = m_tare.tara - 1;
    QStackedWidget *inner = innerSetOf(sector);
    state.inner = inner ? inner->currentIndex() : 0;
    const int extrusao = m_extrusaoChoice->checkedId();
    state.extrusaoChoice = extrusao == 0 ? ExtrusaoChoice::Caixa : extrusao == 1 ? ExtrusaoChoice::Pallet : ExtrusaoChoice::None;
    state.qtdTubeteExtrusao = quantityOf(m_qtdTubeteExtrusao);
    state.qtdDivisoria = quantityOf(m_qtdDivisoria);
    state.qtdTubeteTecelagem = quantityOf(m_qtdTubeteTecelagem);
    state.qtdTubeteOutro = quantityOf(m_qtdTubeteOutro);
    applyTareStep(TarePageFlow::next(state));
}

void TApontamentoFrm::tareAnterior()
{
    TarePageState state;
    state.tara = m_tare.tara;
    state.outro = m_tare.outro;
    QStackedWidget *inner = innerSetOf(m_tare.tara - 1);
    state.inner = inner ? inner->currentIndex() : 0;
    const int extrusao = m_extrusaoChoice->checkedId();
    state.extrusaoChoice = extrusao == 0 ? ExtrusaoChoice::Caixa : extrusao == 1 ? ExtrusaoChoice::Pallet : ExtrusaoChoice::None;
    applyTareStep(TarePageFlow::previous(state));
}

void TApontamentoFrm::applyTareStep(const TareStep &step)
{
    const int sector = m_tare.tara - 1;
    QStackedWidget *inner = innerSetOf(sector);
    auto quantityField = [&](int page) -> QLineEdit * {
        if (sector == SectorTecelagem)
            return m_qtdTubeteTecelagem;
        if (sector == SectorExtrusao)
            return page == TareInner::ExtrusaoDivisoria ? m_qtdDivisoria : m_qtdTubeteExtrusao;
        return m_qtdTubeteOutro;
    };
    switch (step.kind) {
    case TareStep::ShowInner:
        if (step.inner < 0)
            break;
        if (inner)
            inner->setCurrentIndex(step.inner);
        if (step.presetTubeQuantity)
            quantityField(TareInner::ExtrusaoTubete)->setText(QStringLiteral("1"));
        if (step.presetDividerQuantity)
            m_qtdDivisoria->setText(QStringLiteral("1"));
        openTareList(tareKindOfInner(sector, step.inner));
        break;
    case TareStep::QuantityMissing: {
        m_context.dialogs.notice(TarePageFlow::QuantityMessage);
        m_sectors->setCurrentIndex(sector);
        if (inner)
            inner->setCurrentIndex(step.inner);
        QLineEdit *field = quantityField(step.inner);
        field->setEnabled(true);
        field->setFocus();
        break;
    }
    case TareStep::EnterWeighing:
        enterWeighing(true);
        break;
    case TareStep::BackToResource:
        showPage(PageRecurso);
        break;
    }
}

void TApontamentoFrm::showTareKeypad(bool shown)
{
    m_tareKeypad->setVisible(shown);
}

// ---------------------------------------------------------------------------------------------
// Page 5: the weighing

void TApontamentoFrm::enterWeighing(bool fromTarePage)
{
    m_weighingFromTarePage = fromTarePage;
    if (m_tipoPesagem == 1) {
        showWeighingKeypad(true);
        m_peso->setEnabled(true);
        m_peso->setFocus();
    }
    const QSqlRecord *order = ScreenLists::currentRecord(m_gridOrders, m_orders);
    const QString c2cc = order ? order->value(QStringLiteral("C2_CC")).toString() : QString();
    m_trb->setEnabled(c2cc.startsWith(QLatin1String("3101")) || c2cc.startsWith(QLatin1String("3601")));

    showPage(PagePesagem);
    m_statusLine->clearTotal();
    setStatusLine(ProductionRecording::WaitingStatus, Qt::blue);

    const OperatorRow *operador = m_operators->current();
    m_sideOperador->setText(operador ? operador->nome : QString());
    m_sideCentroCusto->setText(c2cc.trimmed());
    m_sideProduto->setText(order ? QStringLiteral("%1 - %2").arg(order->value(QStringLiteral("B1_COD")).toString().trimmed(),
                                                                 order->value(QStringLiteral("B1_DESC")).toString().trimmed())
                                 : QString());
    const QSqlRecord *resource = ScreenLists::currentRecord(m_gridResources, m_resources);
    m_sideRecurso->setText(resource ? QStringLiteral("%1 - %2").arg(resource->value(QStringLiteral("H1_CODIGO")).toString().trimmed(),
                                                                    resource->value(QStringLiteral("H1_DESCRI")).toString().trimmed())
                                    : QString());
    if (order) {
        try {
            const erp::OrderRow row(RowReader(*order, QStringLiteral("VW_SC2010_ORDEMPRODUCAO_ORV")));
            TouchControls::setFieldKind(m_unidades, TareComputation::unitsTakeDecimals(row.reader.text(QStringLiteral("C2_UM")))
                                                        ? KeypadEditing::Kind::Decimal
                                                        : KeypadEditing::Kind::Count);
            m_unidades->setText(formatGeneral(row.unitsPerWeighing()));
        } catch (const DataError &e) {
            ScreenLists::reportStatementFailure(m_context.dialogs, e);
        }
    }

    // The maintenance call needs the remote database.
    const bool offline = fromTarePage ? (!m_data->online() || !m_conexaoRemota) : !m_conexaoRemota;
    if (offline) {
        showCallPicture(false);
        m_suporte->setEnabled(false);
        m_context.dialogs.notice(offlineSupportMessage(fromTarePage));
        return;
    }
    try {
        MaintenanceCall call(m_context.dm.UniConnection_Remoto.database(), m_filial, m_idMaquina);
        showCallPicture(call.isOpen());
        m_suporte->setEnabled(true);
    } catch (const DataError &e) {
        showCallPicture(false);
        m_suporte->setEnabled(false);
        ScreenLists::reportStatementFailure(m_context.dialogs, e);
    }
}

void TApontamentoFrm::showCallPicture(bool callOpen)
{
    const int side = TouchMetrics::forWidget(this).unit() / 2;
    m_suporte->setIcon(QIcon(callOpen ? TouchPalette::kindPicture(TouchPalette::Kind::Warning, side)
                                      : TouchPalette::roundPicture(Qt::gray, side)));
    m_suporte->setIconSize(QSize(side, side));
    m_suporte->setAccessibleDescription(callOpen ? QStringLiteral("Chamado aberto") : QStringLiteral("Sem chamado"));
}

void TApontamentoFrm::solicitarSuporte()
{
    try {
        MaintenanceCall call(m_context.dm.UniConnection_Remoto.database(), m_filial, m_idMaquina);
        showCallPicture(call.toggle());
    } catch (const DataError &e) {
        ScreenLists::reportStatementFailure(m_context.dialogs, e);
    }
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

void TApontamentoFrm::pesar()
{
    // One reading at a time: touches that arrive while the scale is read are dropped.
    if (BusyAction::running(this))
        return;
    // A reading that gives no weight leaves the field empty, never the weight of an earlier
    // press, which "Confirmar Pesagem" would store and print for this one.
    m_peso->clear();
    const BusyAction busy(this, m_pesar, m_statusLine, ReadingStatus);
    const ScaleSettings settings = ScaleSettings::fromConfig(m_context.config, ScaleSettings::weighingScreenFallbacks());
    const ScaleReading reading = m_scale->press(settings);
    if (reading.weight)
        m_peso->setText(weightText(*reading.weight));
}

void TApontamentoFrm::alterarUnidades()
{
    if (m_tipoPesagem == 0)
        showWeighingKeypad(true);
    m_unidades->setEnabled(true);
    m_unidades->setFocus();
}

void TApontamentoFrm::showWeighingKeypad(bool shown)
{
    m_weighingKeypad->setVisible(shown);
}

// ---------------------------------------------------------------------------------------------
// "Confirmar Pesagem"

void TApontamentoFrm::setStatusLine(const QString &text, const QColor &color)
{
    m_statusLine->setStatus(text, color);
}

std::optional<OrderValues> TApontamentoFrm::currentOrderValues()
{
    const QSqlRecord *record = ScreenLists::currentRecord(m_gridOrders, m_orders);
    if (!record)
        return std::nullopt;
    try {
        const erp::OrderRow row(RowReader(*record, QStringLiteral("VW_SC2010_ORDEMPRODUCAO_ORV")));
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
    } catch (const DataError &e) {
        ScreenLists::reportStatementFailure(m_context.dialogs, e);
        return std::nullopt;
    }
}

TareListRow TApontamentoFrm::currentTareRow(int kind) const
{
    TareListRow row;
    const QSqlRecord *record = ScreenLists::currentRecord(m_tareGridOfKind[kind], m_tareModels[kind]);
    if (!record)
        return row;
    const RowReader r(*record, QStringLiteral("ZAS010"));
    row.codigo = r.text(QStringLiteral("ZAS_CODIGO"));
    row.descricao = r.text(QStringLiteral("ZAS_DESC"));
    row.item.peso = r.number(QStringLiteral("ZAS_PESO"));
    row.item.addPeso = r.number(QStringLiteral("ZAS_ADDPES"));
    return row;
}

WeighingInputs TApontamentoFrm::weighingInputs(const OrderValues &order) const
{
    WeighingInputs in;
    in.peso = quantityOf(m_peso);
    in.unidades = quantityOf(m_unidades);
    in.unidadesEnabled = m_unidades->isEnabled();
    in.trb = m_trb->text();
    in.bobinaOrigem = m_bobina->text();
    in.turma = m_turma->currentText();
    const OperatorRow *operador = m_operators->current();
    in.operador = operador ? operador->nome : QString();
    in.cttXVld = ScreenLists::currentText(m_gridCostCentres, m_costCentres, QStringLiteral("CTT_X_VLD"));
    in.order = order;
    if (const QSqlRecord *resource = ScreenLists::currentRecord(m_gridResources, m_resources)) {
        const RowReader r(*resource, QStringLiteral("VW_SH1010_RECURSOS_ORV"));
        in.resource.recno = r.integer(QStringLiteral("R_E_C_N_O_"));
        in.resource.h1Codigo = r.text(QStringLiteral("H1_CODIGO"));
        in.resource.h1Descri = r.text(QStringLiteral("H1_DESCRI"));
    }
    using K = erp::TareKind;
    in.caixa = currentTareRow(int(K::Caixa));
    in.tubete = currentTareRow(int(K::Tubete));
    in.pallet = currentTareRow(int(K::Pallet));
    in.divisoria = currentTareRow(int(K::Divisoria));
    in.paleteira = currentTareRow(int(K::Paleteira));
    in.qtdTubeteExtrusao = quantityOf(m_qtdTubeteExtrusao);
    in.qtdDivisoria = quantityOf(m_qtdDivisoria);
    in.qtdTubeteTecelagem = quantityOf(m_qtdTubeteTecelagem);
    in.qtdTubeteOutro = quantityOf(m_qtdTubeteOutro);
    const int extrusao = m_extrusaoChoice->checkedId();
    in.extrusaoChoice = extrusao == 0 ? ExtrusaoChoice::Caixa : extrusao == 1 ? ExtrusaoChoice::Pallet : ExtrusaoChoice::None;
    const int corte = m_corteChoice->checkedId();
    in.corteChoice = corte == 0 ? CorteChoice::Paleteira : corte == 1 ? CorteChoice::Pallet : CorteChoice::None;
    in.idMaquina = m_idMaquina;
    return in;
}

void TApontamentoFrm::sBitBtn10Click()
{
    // The button comes back whatever the weighing ran into, a thrown error included.
    m_confirmar->setEnabled(false);
    const auto reenable = qScopeGuard([this] { m_confirmar->setEnabled(true); });

    const std::optional<OrderValues> order = currentOrderValues();
    if (!order)
        return;
    WeighingInputs in;
    try {
        in = weighingInputs(*order);
    } catch (const DataError &e) {
        ScreenLists::reportStatementFailure(m_context.dialogs, e);
        return;
    }
    applyOutcome(m_recording->confirm(in));
}

void TApontamentoFrm::applyOutcome(const ConfirmOutcome &outcome)
{
    if (!outcome.keptOrderQuantity.isEmpty())
        m_keptOrderQuantity = outcome.keptOrderQuantity;
    if (outcome.recording && !outcome.recording->labelText.isEmpty())
        m_labelMemo->setPlainText(outcome.recording->labelText);
    if (outcome.progress) {
        m_statusLine->setProgress(outcome.progress->position, outcome.progress->maximum, outcome.progress->totalLine);
    }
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
// Fields and closing

bool TApontamentoFrm::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    auto *key = type == QEvent::KeyPress ? static_cast<QKeyEvent *>(event) : nullptr;
    const bool leaving = type == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason;

    // Tare quantities.
    const bool tubeSelecting = watched == m_qtdTubeteExtrusao || watched == m_qtdTubeteOutro;
    const bool tubeOrDivider = watched == m_qtdDivisoria || watched == m_qtdTubeteTecelagem;
    if (tubeSelecting || tubeOrDivider) {
        auto *field = static_cast<QLineEdit *>(watched);
        if (type == QEvent::FocusIn) {
            if (tubeSelecting) {
                field->selectAll();
            } else {
                field->clear();
                showTareKeypad(true);
            }
        } else if (type == QEvent::MouseButtonPress && tubeSelecting) {
            field->clear();
            showTareKeypad(true);
        } else if (leaving) {
            showTareKeypad(false);
            if (watched == m_qtdTubeteOutro && !m_checkingOutroTube && !(quantityOf(m_qtdTubeteOutro) > 0)
                && m_tare.tara == int(TareScheme::Outro) && currentPage() == PageTara) {
                m_checkingOutroTube = true;
                m_context.dialogs.notice(TarePageFlow::QuantityMessage);
                m_sectors->setCurrentIndex(SectorOutro);
                m_qtdTubeteOutro->setFocus();
                m_checkingOutroTube = false;
            }
        } else if (key && isEnterKey(key)) {
            showTareKeypad(false);
            m_tareProximo->setFocus();
            return true;
        }
        return false;
    }

    if (watched == m_unidades) {
        if (key && isEnterKey(key)) {
            m_pesar->setFocus();
            return true;
        }
        if (leaving) {
            m_unidades->setEnabled(false);
            if (m_tipoPesagem == 0)
                showWeighingKeypad(false);
        }
        return false;
    }

    if (watched == m_trb || watched == m_bobina) {
        if (type == QEvent::FocusIn && m_tipoPesagem == 0)
            showWeighingKeypad(true);
        else if (leaving && m_tipoPesagem == 0)
            showWeighingKeypad(false);
        else if (key && isEnterKey(key)) {
            m_confirmar->setFocus();
            return true;
        }
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

void TApontamentoFrm::closeEvent(QCloseEvent *event)
{
    if (!m_context.dialogs.ask(closeQuestion())) {
        event->ignore();
        return;
    }
    m_scale->closePort();
    m_printer->closePort();
    if (g_instance == this)
        g_instance = nullptr;
    event->accept();
}

} // namespace balvora
