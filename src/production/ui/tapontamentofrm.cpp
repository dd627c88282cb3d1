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
#include "production/tarepageflow.h"
#include "production/ui/queryrowsmodel.h"
#include "production/ui/recordnavigator.h"
#include "production/ui/touchkeypad.h"
#include "shell/brazilianformat.h"
#include "shell/dialogs.h"
#include "shell/stationconfig.h"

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
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace balvora {

Q_LOGGING_CATEGORY(lcApontamento, "balvora.production.screen")

namespace {

TApontamentoFrm *g_instance = nullptr;

const QString WindowCaption = QStringLiteral("Apontamento de Produção");
const QString ProductHeader = QStringLiteral("Selecione Produto do Centro de Custo:");
const QString OptionsPendingTip = QStringLiteral("A janela de opções ainda não está disponível nesta versão da estação.");

// The tare lists, by erp::TareKind: their grids' first column title.
const char *const TareTitles[] = {"Descrição Caixa", "Descrição Tubete", "Descrição Pallet", "Descrição Divisória",
                                  "Descrição Paleteira"};

// Sector pages of the tare page, by TARA - 1.
enum Sector { SectorExtrusao, SectorTecelagem, SectorCorte, SectorOutro };

QPixmap roundPicture(const QColor &colour, const QString &glyph = {})
{
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(colour.darker());
    painter.drawEllipse(2, 2, 36, 36);
    if (!glyph.isEmpty()) {
        painter.setPen(Qt::white);
        QFont f = painter.font();
        f.setBold(true);
        f.setPointSize(16);
        painter.setFont(f);
        painter.drawText(QRect(0, 0, 40, 40), Qt::AlignCenter, glyph);
    }
    return pixmap;
}

QFont largeFont(int points, bool bold = true)
{
    QFont f;
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

QLabel *caption(const QString &text, QWidget *parent, const QString &name = {})
{
    auto *label = new QLabel(text, parent);
    if (!name.isEmpty())
        label->setObjectName(name);
    label->setFont(largeFont(14));
    return label;
}

void setColour(QLabel *label, const QColor &colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

// The platform's default report of a failed statement: the program's plain box with the error.
// `error` is already the operator's text (OperatorList); a DataError carries the technical
// account for the log and the operator's text apart.
void reportStatementFailure(Dialogs &dialogs, const QString &error)
{
    dialogs.systemMessage(fingerprinttexts::plainBoxCaption(), error, SystemIcon::Error);
}

void reportStatementFailure(Dialogs &dialogs, const DataError &error)
{
    qCWarning(lcApontamento).noquote() << error.message();
    reportStatementFailure(dialogs, error.operatorText());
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
    const QRect screen = (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->geometry();
    move(screen.topLeft());
    resize(screen.size());
    show();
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

QPushButton *TApontamentoFrm::makeButton(const QString &name, const QString &captionText)
{
    auto *button = new QPushButton(captionText);
    button->setObjectName(name);
    button->setMinimumSize(200, 70);
    button->setFont(largeFont(14));
    return button;
}

QTableView *TApontamentoFrm::makeGrid(const QString &name, QueryRowsModel *model, int stretchColumn)
{
    auto *grid = new QTableView;
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The description takes the width left by the other columns.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setSectionResizeMode(stretchColumn, QHeaderView::Stretch);
    grid->verticalHeader()->setDefaultSectionSize(44);
    grid->setWordWrap(false);
    grid->setFont(largeFont(13, false));
    return grid;
}

QLineEdit *TApontamentoFrm::makeQuantityField(const QString &name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}(,\\d{0,6})?")), field));
    field->setFont(largeFont(16));
    field->setMinimumHeight(50);
    field->installEventFilter(this);
    return field;
}

QWidget *TApontamentoFrm::buildListPage(const QString &pageCaption, const QString &header, QTableView *grid, QLabel **headerLabel,
                                        const QString &navigatorName, QPushButton *next, QPushButton *back)
{
    auto *page = new QWidget;
    page->setWindowTitle(pageCaption);
    page->setAccessibleName(pageCaption);
    auto *layout = new QVBoxLayout(page);
    QLabel *title = caption(header, page);
    title->setFont(largeFont(18));
    if (headerLabel)
        *headerLabel = title;
    layout->addWidget(title);
    layout->addWidget(grid, 1);
    auto *navigator = new RecordNavigator(grid, page);
    navigator->setObjectName(navigatorName);
    layout->addWidget(navigator);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    if (back)
        buttons->addWidget(back);
    buttons->addWidget(next);
    layout->addLayout(buttons);
    return page;
}

void TApontamentoFrm::buildPages()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);

    // Top bar: the remote database and its state.
    auto *top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(caption(QStringLiteral("Banco Nerb"), this, QStringLiteral("sLabel17")));
    m_imageConnected = new QLabel(this);
    m_imageConnected->setObjectName(QStringLiteral("sImage1"));
    m_imageConnected->setPixmap(roundPicture(Qt::darkGreen));
    m_imageDisconnected = new QLabel(this);
    m_imageDisconnected->setObjectName(QStringLiteral("sImage2"));
    m_imageDisconnected->setPixmap(roundPicture(Qt::red));
    m_connectionText = caption(QString(), this, QStringLiteral("sLabel18"));
    top->addWidget(m_imageConnected);
    top->addWidget(m_imageDisconnected);
    top->addWidget(m_connectionText);
    outer->addLayout(top);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("sPageControl1"));
    outer->addWidget(m_pages, 1);

    // 0 Operador
    m_operatorModel = new QStandardItemModel(0, 1, this);
    m_operatorModel->setHorizontalHeaderLabels({QStringLiteral("Operador")});
    m_gridOperators = new QTableView;
    m_gridOperators->setObjectName(QStringLiteral("sDBGrid1"));
    m_gridOperators->setModel(m_operatorModel);
    m_gridOperators->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_gridOperators->setSelectionMode(QAbstractItemView::SingleSelection);
    m_gridOperators->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_gridOperators->horizontalHeader()->setStretchLastSection(true);
    m_gridOperators->verticalHeader()->setDefaultSectionSize(44);
    m_gridOperators->setFont(largeFont(13, false));
    connect(m_gridOperators->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_operators->setCurrentIndex(current.row()); });
    QPushButton *operatorNext = makeButton(QStringLiteral("sBitBtn1"), QStringLiteral("Próximo"));
    QPushButton *sair = makeButton(QStringLiteral("sBitBtn2"), QStringLiteral("   Sair"));
    m_pages->addWidget(buildListPage(QStringLiteral("Operador"), QStringLiteral("Selecione Operador:"), m_gridOperators, nullptr,
                                     QStringLiteral("sDBNavigator1"), operatorNext, sair));
    connect(operatorNext, &QPushButton::clicked, this, &TApontamentoFrm::operatorProximo);
    connect(sair, &QPushButton::clicked, this, &QWidget::close);

    // 1 Centro de Custo
    m_costCentres = new QueryRowsModel({{QStringLiteral("CTT_CUSTO"), QStringLiteral("Centro de Custo")},
                                        {QStringLiteral("CTT_DESC01"), QStringLiteral("Descrição")}}, this);
    m_gridCostCentres = makeGrid(QStringLiteral("sDBGrid2"), m_costCentres, 1);
    QPushButton *ccNext = makeButton(QStringLiteral("sBitBtn3"), QStringLiteral("Próximo"));
    QPushButton *ccBack = makeButton(QStringLiteral("sBitBtn4"), QStringLiteral("Anterior"));
    m_pages->addWidget(buildListPage(QStringLiteral("Centro de Custo"), QStringLiteral("Selecione o Centro de Custo:"), m_gridCostCentres,
                                     nullptr, QStringLiteral("sDBNavigator2"), ccNext, ccBack));
    connect(ccNext, &QPushButton::clicked, this, &TApontamentoFrm::costCentreProximo);
    connect(ccBack, &QPushButton::clicked, this, [this] { showPage(PageOperador); });

    // 2 Produto
    m_orders = new QueryRowsModel({{QStringLiteral("OP"), QStringLiteral("OP")},
                                   {QStringLiteral("PROD"), QStringLiteral("Produto")},
                                   {QStringLiteral("B1_REFEREN"), QStringLiteral("Referência")}}, this);
    m_gridOrders = makeGrid(QStringLiteral("sDBGrid3"), m_orders, 1);
    QPushButton *productNext = makeButton(QStringLiteral("sBitBtn5"), QStringLiteral("Próximo"));
    QPushButton *productBack = makeButton(QStringLiteral("sBitBtn6"), QStringLiteral("Anterior"));
    m_pages->addWidget(buildListPage(QStringLiteral("Produto"), ProductHeader, m_gridOrders, &m_productHeader,
                                     QStringLiteral("sDBNavigator3"), productNext, productBack));
    m_productHeader->setObjectName(QStringLiteral("sLabel3"));
    connect(productNext, &QPushButton::clicked, this, &TApontamentoFrm::productProximo);
    connect(productBack, &QPushButton::clicked, this, &TApontamentoFrm::productAnterior);

    // 3 Recurso
    m_resources = new QueryRowsModel({{QStringLiteral("H1_DESCRI"), QStringLiteral("Recurso")}}, this);
    m_gridResources = makeGrid(QStringLiteral("sDBGrid4"), m_resources, 0);
    QPushButton *resourceNext = makeButton(QStringLiteral("sBitBtn7"), QStringLiteral("Próximo"));
    QPushButton *resourceBack = makeButton(QStringLiteral("sBitBtn8"), QStringLiteral("Anterior"));
    m_pages->addWidget(buildListPage(QStringLiteral("Recurso"), QStringLiteral("Selecione o Recurso:"), m_gridResources, nullptr,
                                     QStringLiteral("sDBNavigator4"), resourceNext, resourceBack));
    connect(resourceNext, &QPushButton::clicked, this, &TApontamentoFrm::resourceProximo);
    connect(resourceBack, &QPushButton::clicked, this, [this] { showPage(PageProduto); });

    // 4 Tara, 5 Pesagem
    m_pages->addWidget(buildTarePage());
    m_pages->addWidget(buildWeighingPage());
}

QWidget *TApontamentoFrm::buildTarePage()
{
    auto *page = new QWidget;
    page->setWindowTitle(QStringLiteral("Tara"));
    page->setAccessibleName(QStringLiteral("Tara"));
    auto *layout = new QVBoxLayout(page);
    m_tareHeader = caption(QStringLiteral("Selecione o tipo da Tara:"), page, QStringLiteral("sLabel5"));
    m_tareHeader->setFont(largeFont(18));
    layout->addWidget(m_tareHeader);

    for (int kind = 0; kind < 5; ++kind)
        m_tareModels[kind] = new QueryRowsModel({{QStringLiteral("ZAS_DESC"), QString::fromUtf8(TareTitles[kind])},
                                                 {QStringLiteral("ZAS_PESO"), QStringLiteral("Peso")}}, this);

    int gridNumber = 5;
    // A list page of one tare kind: header, grid (sharing the kind's current row), navigator and,
    // for tubes and dividers, the quantity field.
    auto listPage = [this, &gridNumber](const QString &header, erp::TareKind kind, QLineEdit **quantity, const QString &quantityName) {
        auto *inner = new QWidget;
        auto *v = new QVBoxLayout(inner);
        v->addWidget(caption(header, inner));
        const int k = int(kind);
        QTableView *grid = makeGrid(QStringLiteral("sDBGrid%1").arg(gridNumber), m_tareModels[k], 0);
        if (m_tareGridOfKind[k]) {
            QItemSelectionModel *own = grid->selectionModel();
            grid->setSelectionModel(m_tareGridOfKind[k]->selectionModel());
            delete own;
        } else {
            m_tareGridOfKind[k] = grid;
        }
        v->addWidget(grid, 1);
        auto *navigator = new RecordNavigator(grid, inner);
        navigator->setObjectName(QStringLiteral("sDBNavigator%1").arg(gridNumber));
        v->addWidget(navigator);
        ++gridNumber;
        if (quantity) {
            auto *row = new QHBoxLayout;
            QLabel *label = caption(QStringLiteral("Quantidade:"), inner);
            *quantity = makeQuantityField(quantityName, inner);
            label->setBuddy(*quantity);
            (*quantity)->setAccessibleName(QStringLiteral("Quantidade:"));
            row->addWidget(label);
            row->addWidget(*quantity);
            row->addStretch();
            v->addLayout(row);
        }
        return inner;
    };
    auto choice = [](const QString &name, const QString &first, const QString &second, QWidget *parent, QButtonGroup **group) {
        auto *box = new QGroupBox(parent);
        box->setObjectName(name);
        auto *h = new QHBoxLayout(box);
        *group = new QButtonGroup(box);
        int id = 0;
        for (const QString &text : {first, second}) {
            auto *radio = new QRadioButton(text, box);
            radio->setObjectName(name + QLatin1Char('_') + text);
            radio->setFont(largeFont(16));
            (*group)->addButton(radio, id++);
            h->addWidget(radio);
        }
        h->addStretch();
        return box;
    };

    m_sectors = new QStackedWidget(page);
    m_sectors->setObjectName(QStringLiteral("sPageControl2"));

    // Extrusão
    auto *extrusao = new QWidget;
    extrusao->setWindowTitle(QStringLiteral("Extrusão"));
    auto *ev = new QVBoxLayout(extrusao);
    ev->addWidget(choice(QStringLiteral("sRadioGroup1"), QStringLiteral("Caixa"), QStringLiteral("Pallet"), extrusao, &m_extrusaoChoice));
    m_innerExtrusao = new QStackedWidget(extrusao);
    m_innerExtrusao->setObjectName(QStringLiteral("sPageControl3"));
    m_innerExtrusao->addWidget(listPage(QStringLiteral("Selecione a Caixa:"), erp::TareKind::Caixa, nullptr, {}));
    m_innerExtrusao->addWidget(listPage(QStringLiteral("Selecione o Tubete:"), erp::TareKind::Tubete, &m_qtdTubeteExtrusao, QStringLiteral("sCurrencyEdit1")));
    m_innerExtrusao->addWidget(listPage(QStringLiteral("Selecione o Pallet:"), erp::TareKind::Pallet, nullptr, {}));
    m_innerExtrusao->addWidget(listPage(QStringLiteral("Selecione a Divisória:"), erp::TareKind::Divisoria, &m_qtdDivisoria, QStringLiteral("sCurrencyEdit2")));
    ev->addWidget(m_innerExtrusao, 1);
    m_sectors->addWidget(extrusao);

    // Tecelagem/Impressão/Laminação
    auto *tecelagem = listPage(QStringLiteral("Selecione o Tubete:"), erp::TareKind::Tubete, &m_qtdTubeteTecelagem, QStringLiteral("sCurrencyEdit3"));
    tecelagem->setWindowTitle(QStringLiteral("Tecelagem/Impressão/Laminação"));
    m_sectors->addWidget(tecelagem);

    // Corte
    auto *corte = new QWidget;
    corte->setWindowTitle(QStringLiteral("Corte"));
    auto *cv = new QVBoxLayout(corte);
    cv->addWidget(choice(QStringLiteral("sRadioGroup2"), QStringLiteral("Paleteira"), QStringLiteral("Pallet"), corte, &m_corteChoice));
    m_innerCorte = new QStackedWidget(corte);
    m_innerCorte->setObjectName(QStringLiteral("sPageControl4"));
    m_innerCorte->addWidget(listPage(QStringLiteral("Selecione Paleteira:"), erp::TareKind::Paleteira, nullptr, {}));
    m_innerCorte->addWidget(listPage(QStringLiteral("Selecione o Pallet:"), erp::TareKind::Pallet, nullptr, {}));
    cv->addWidget(m_innerCorte, 1);
    m_sectors->addWidget(corte);

    // Outro
    auto *outro = new QWidget;
    outro->setWindowTitle(QStringLiteral("Outro"));
    auto *ov = new QVBoxLayout(outro);
    m_innerOutro = new QStackedWidget(outro);
    m_innerOutro->setObjectName(QStringLiteral("sPageControl5"));
    m_innerOutro->addWidget(listPage(QStringLiteral("Selecione a Caixa:"), erp::TareKind::Caixa, nullptr, {}));
    m_innerOutro->addWidget(listPage(QStringLiteral("Selecione o Tubete:"), erp::TareKind::Tubete, &m_qtdTubeteOutro, QStringLiteral("sCurrencyEdit4")));
    m_innerOutro->addWidget(listPage(QStringLiteral("Selecione o Pallet:"), erp::TareKind::Pallet, nullptr, {}));
    m_innerOutro->addWidget(listPage(QStringLiteral("Selecione Paleteira"), erp::TareKind::Paleteira, nullptr, {}));
    ov->addWidget(m_innerOutro, 1);
    m_sectors->addWidget(outro);

    layout->addWidget(m_sectors, 1);

    // Where the inner sets stand when the screen opens.
    m_innerExtrusao->setCurrentIndex(TareInner::ExtrusaoTubete);
    m_innerCorte->setCurrentIndex(TareInner::CortePallet);
    m_innerOutro->setCurrentIndex(TareInner::OutroCaixa);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *back = makeButton(QStringLiteral("sBitBtn13"), QStringLiteral("Anterior"));
    m_tareProximo = makeButton(QStringLiteral("sBitBtn12"), QStringLiteral("Próximo"));
    buttons->addWidget(back);
    buttons->addWidget(m_tareProximo);
    layout->addLayout(buttons);
    connect(m_tareProximo, &QPushButton::clicked, this, &TApontamentoFrm::tareProximo);
    connect(back, &QPushButton::clicked, this, &TApontamentoFrm::tareAnterior);
    connect(m_extrusaoChoice, &QButtonGroup::idClicked, this, &TApontamentoFrm::extrusaoChoice);
    connect(m_corteChoice, &QButtonGroup::idClicked, this, &TApontamentoFrm::corteChoice);

    // The numeric keypad of the quantity fields, in the middle of the page over the lists.
    m_tareKeypad = new TouchKeypad(page);
    m_tareKeypad->setObjectName(QStringLiteral("sTouchKeyboard1"));
    m_tareKeypad->setAutoFillBackground(true);
    m_tareKeypad->resize(300, 340);
    m_tareKeypad->hide();
    return page;
}

QWidget *TApontamentoFrm::buildWeighingPage()
{
    auto *page = new QWidget;
    page->setWindowTitle(QStringLiteral("Pesagem"));
    page->setAccessibleName(QStringLiteral("Pesagem"));
    auto *layout = new QHBoxLayout(page);

    // The work area is laid out by position: Tipo_Pesagem moves its controls (layoutForTipoPesagem).
    auto *work = new QWidget(page);
    work->setObjectName(QStringLiteral("sPanel1"));
    work->installEventFilter(this);   // placed again when the screen's size changes
    m_weighingWork = work;
    layout->addWidget(work, 1);

    auto numericField = [this, work](const QString &name) {
        auto *field = new QLineEdit(work);
        field->setObjectName(name);
        field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}(,\\d{0,6})?")), field));
        field->setFont(largeFont(36));
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Disabled only against typing: the weight and units stay readable from a step away.
        QPalette palette = field->palette();
        palette.setColor(QPalette::Disabled, QPalette::Text, palette.color(QPalette::Active, QPalette::Text));
        field->setPalette(palette);
        field->installEventFilter(this);
        return field;
    };
    m_captionUnidades = caption(QStringLiteral("Unidades:"), work);
    m_unidades = numericField(QStringLiteral("sCurrencyEdit5"));
    m_unidades->setEnabled(false);
    m_captionPeso = caption(QStringLiteral("Peso (Kg):"), work);
    m_peso = numericField(QStringLiteral("sCurrencyEdit6"));
    m_pesar = new QPushButton(QStringLiteral("Pesar"), work);
    m_pesar->setObjectName(QStringLiteral("sBitBtn9"));
    m_alterarUnidades = new QPushButton(QStringLiteral("Alterar Unidades"), work);
    m_alterarUnidades->setObjectName(QStringLiteral("sBitBtn11"));
    m_captionTrb = caption(QStringLiteral("TRB"), work);
    m_trb = new QLineEdit(work);
    m_trb->setObjectName(QStringLiteral("sEdit1"));
    m_trb->setMaxLength(5);
    m_trb->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), m_trb));
    m_trb->installEventFilter(this);
    m_captionBobina = caption(QStringLiteral("Bobina de Origem"), work);
    m_bobina = new QLineEdit(work);
    m_bobina->setObjectName(QStringLiteral("sEdit2"));
    m_bobina->setMaxLength(10);
    m_bobina->installEventFilter(this);
    m_captionTurma = caption(QStringLiteral("Turma"), work);
    m_turma = new QComboBox(work);
    m_turma->setObjectName(QStringLiteral("sComboBox1"));
    m_turma->addItems({QString(), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")});
    m_turma->view()->setFixedWidth(50);
    m_confirmar = new QPushButton(QStringLiteral("Confirmar Pesagem"), work);
    m_confirmar->setObjectName(QStringLiteral("sBitBtn10"));
    m_status = new QLabel(ProductionRecording::WaitingStatus, work);
    m_status->setObjectName(QStringLiteral("sLabel20"));
    m_status->setFont(largeFont(16));
    m_gauge = new QProgressBar(work);
    m_gauge->setObjectName(QStringLiteral("sGauge1"));
    m_gauge->setRange(0, 100);
    m_gauge->setValue(0);
    m_totalLine = new QLabel(work);
    m_totalLine->setObjectName(QStringLiteral("sLabel21"));
    m_totalLine->setFont(largeFont(14));
    m_labelMemo = new QPlainTextEdit(work);
    m_labelMemo->setObjectName(QStringLiteral("sMemo1"));
    m_labelMemo->setReadOnly(true);
    m_labelMemo->hide();
    for (QLineEdit *field : {m_trb, m_bobina})
        field->setFont(largeFont(20));
    m_turma->setFont(largeFont(20));
    for (QPushButton *b : {m_pesar, m_alterarUnidades, m_confirmar})
        b->setFont(largeFont(16));
    m_captionUnidades->setBuddy(m_unidades);
    m_captionPeso->setBuddy(m_peso);
    m_captionTrb->setBuddy(m_trb);
    m_captionBobina->setBuddy(m_bobina);
    m_captionTurma->setBuddy(m_turma);
    m_unidades->setAccessibleName(QStringLiteral("Unidades:"));
    m_peso->setAccessibleName(QStringLiteral("Peso (Kg):"));
    m_trb->setAccessibleName(QStringLiteral("TRB"));
    m_bobina->setAccessibleName(QStringLiteral("Bobina de Origem"));
    m_turma->setAccessibleName(QStringLiteral("Turma"));

    m_weighingKeypad = new TouchKeypad(work);
    m_weighingKeypad->setObjectName(QStringLiteral("sTouchKeyboard2"));
    m_weighingKeypad->hide();

    connect(m_pesar, &QPushButton::clicked, this, &TApontamentoFrm::pesar);
    connect(m_alterarUnidades, &QPushButton::clicked, this, &TApontamentoFrm::alterarUnidades);
    connect(m_confirmar, &QPushButton::clicked, this, &TApontamentoFrm::sBitBtn10Click);

    // Side panel: what was chosen on the pages, and the side buttons.
    auto *side = new QWidget(page);
    side->setObjectName(QStringLiteral("sPanel2"));
    side->setFixedWidth(300);
    auto *sv = new QVBoxLayout(side);
    auto sideField = [side, sv](const QString &title, const QString &name) {
        sv->addWidget(caption(title, side));
        auto *value = new QLabel(side);
        value->setObjectName(name);
        value->setWordWrap(true);
        value->setFont(largeFont(12, false));
        sv->addWidget(value);
        return value;
    };
    m_sideOperador = sideField(QStringLiteral("Operador:"), QStringLiteral("sLabel22"));
    m_sideCentroCusto = sideField(QStringLiteral("Centro de Custo:"), QStringLiteral("sLabel23"));
    m_sideProduto = sideField(QStringLiteral("Produto:"), QStringLiteral("sLabel24"));
    m_sideRecurso = sideField(QStringLiteral("Recurso:"), QStringLiteral("sLabel25"));
    sv->addStretch();
    m_suporte = makeButton(QStringLiteral("sBitBtn14"), QStringLiteral("Solicitar Suporte"));
    m_opcoes = makeButton(QStringLiteral("sBitBtn15"), QStringLiteral("Opções"));
    // The options window comes with its own screen; until then the button says so.
    m_opcoes->setEnabled(false);
    m_opcoes->setToolTip(OptionsPendingTip);
    sv->addWidget(m_suporte);
    sv->addWidget(m_opcoes);
    auto *pageButtons = new QHBoxLayout;
    QPushButton *back = makeButton(QStringLiteral("sBitBtn16"), QStringLiteral("Anterior"));
    QPushButton *fechar = makeButton(QStringLiteral("sBitBtn17"), QStringLiteral("Fechar"));
    back->setMinimumWidth(140);
    fechar->setMinimumWidth(140);
    pageButtons->addWidget(back);
    pageButtons->addWidget(fechar);
    sv->addLayout(pageButtons);
    layout->addWidget(side);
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
    placeWeighingControls();
}

void TApontamentoFrm::placeWeighingControls()
{
    // Fixed positions of the touch design: the fields on the left, the buttons beside them, the
    // keypad beside those. With the scale the fields are wide; with a typed weight they narrow so
    // the keypad that stays up sits close to them. On a screen narrower than the design the
    // fields give up width, so the keypad still stands whole beside the field it types into.
    const bool scale = m_tipoPesagem == 0;
    const int margin = 16;
    const int gap = 10;
    const int keypadWidth = 260;
    const int buttonWidth = scale ? 212 : 200;
    const int designRight = scale ? 906 : 676;   // right edge of the button column
    const int narrowest = margin + 150 + 8 + buttonWidth;
    const int right = std::clamp(m_weighingWork->width() - keypadWidth - gap - margin, narrowest, designRight);
    const int buttonX = right - buttonWidth;
    const int fieldWidth = buttonX - 8 - margin;
    const int lineWidth = std::min(890, std::max(m_weighingWork->width() - 2 * margin, right - margin));

    m_captionUnidades->setGeometry(margin, 10, 300, 30);
    m_captionPeso->setGeometry(margin, 140, 300, 30);
    m_captionBobina->setGeometry(margin, 270, 300, 30);
    m_unidades->setGeometry(margin, 40, fieldWidth, 90);
    m_peso->setGeometry(margin, 170, fieldWidth, 90);
    m_bobina->setGeometry(margin, 300, fieldWidth, 60);
    m_confirmar->setGeometry(margin, 380, fieldWidth, 100);
    m_status->setGeometry(margin, 500, lineWidth, 40);
    m_gauge->setGeometry(margin, 550, lineWidth, 40);
    m_totalLine->setGeometry(margin, 600, lineWidth, 30);
    m_alterarUnidades->setGeometry(buttonX, 40, buttonWidth, 90);
    m_pesar->setGeometry(buttonX, 170, buttonWidth, 90);
    m_captionTrb->setGeometry(buttonX, 270, buttonWidth, 30);
    m_trb->setGeometry(buttonX, 300, buttonWidth, 60);
    m_captionTurma->setGeometry(buttonX, 380, buttonWidth, 30);
    m_turma->setGeometry(buttonX, 410, buttonWidth, 60);
    m_weighingKeypad->setGeometry(right + gap, 40, keypadWidth, 440);
}

// ---------------------------------------------------------------------------------------------
// Opening the screen

void TApontamentoFrm::FormCreate()
{
    StationConfig &config = m_context.config;
    m_copies = config.readInteger(QStringLiteral("IMPRESSAO"), QStringLiteral("Qtd_Etiquetas"), 0);
    m_tipoPesagem = config.readInteger(QStringLiteral("BALANCA"), QStringLiteral("Tipo_Pesagem"), 0);
    m_conexaoRemota = config.readBool(QStringLiteral("BANCO_DADOS"), QStringLiteral("Conexao_Remota"), true);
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
        openOperators();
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
    m_connectionText->setText(ScreenDataState::indicatorText(connected));
    setColour(m_connectionText, ScreenDataState::indicatorColor(connected));
    m_imageConnected->setVisible(connected);
    m_imageDisconnected->setVisible(!connected);
}

bool TApontamentoFrm::openList(QueryRowsModel *model, QTableView *grid, const ScreenDataState::Read &read)
{
    try {
        QSqlQuery query = m_data->readErp(read);
        model->load(query);
    } catch (const DataError &e) {
        reportStatementFailure(m_context.dialogs, e);
        return false;
    }
    if (model->count() > 0)
        grid->setCurrentIndex(model->index(0, 0));
    return true;
}

bool TApontamentoFrm::openOperators()
{
    QString error;
    const bool opened = m_operators->open(&error);
    m_operatorModel->removeRows(0, m_operatorModel->rowCount());
    for (const OperatorRow &row : m_operators->rows())
        m_operatorModel->appendRow(new QStandardItem(row.nome));
    if (!opened) {
        reportStatementFailure(m_context.dialogs, error);
        return false;
    }
    if (m_operators->count() > 0)
        m_gridOperators->setCurrentIndex(m_operatorModel->index(0, 0));
    return true;
}

const QSqlRecord *TApontamentoFrm::currentRecord(QTableView *grid, QueryRowsModel *model) const
{
    const QModelIndex index = grid->currentIndex();
    if (!index.isValid() || index.row() >= model->count())
        return nullptr;
    return &model->record(index.row());
}

QString TApontamentoFrm::currentText(QTableView *grid, QueryRowsModel *model, const QString &column) const
{
    const QSqlRecord *record = currentRecord(grid, model);
    return record ? record->value(column).toString() : QString();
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
    if (m_operators->currentIndex() >= 0)
        m_gridOperators->setCurrentIndex(m_operatorModel->index(m_operators->currentIndex(), 0));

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

    const QString ccusto = currentText(m_gridCostCentres, m_costCentres, QStringLiteral("CTT_CUSTO"));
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
    const bool hasOrder = currentRecord(m_gridOrders, m_orders) != nullptr;
    const std::optional<OrderValues> order = hasOrder ? currentOrderValues() : std::optional<OrderValues>(OrderValues{});
    if (!order || !m_recording->Consulta_Pesagem(*order))
        return;
    const QString c2cc = currentText(m_gridOrders, m_orders, QStringLiteral("C2_CC"));
    if (!openList(m_resources, m_gridResources, [&](const QSqlDatabase &db) { return erp::resources(db, c2cc); }))
        return;
    showPage(PageRecurso);
}

void TApontamentoFrm::productAnterior()
{
    showPage(PageCentroCusto);
    openOperators();
}

void TApontamentoFrm::resourceProximo()
{
    m_tare = TareSettings::read(m_context.config);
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
    const QString ccusto = currentText(m_gridCostCentres, m_costCentres, QStringLiteral("CTT_CUSTO"));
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
    if (shown) {
        QWidget *page = m_tareKeypad->parentWidget();
        m_tareKeypad->move((page->width() - m_tareKeypad->width()) / 2, (page->height() - m_tareKeypad->height()) / 2);
        m_tareKeypad->raise();
    }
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
    const QSqlRecord *order = currentRecord(m_gridOrders, m_orders);
    const QString c2cc = order ? order->value(QStringLiteral("C2_CC")).toString() : QString();
    m_trb->setEnabled(c2cc.startsWith(QLatin1String("3101")) || c2cc.startsWith(QLatin1String("3601")));

    showPage(PagePesagem);
    m_totalLine->clear();
    m_status->setText(ProductionRecording::WaitingStatus);
    setColour(m_status, Qt::blue);

    const OperatorRow *operador = m_operators->current();
    m_sideOperador->setText(operador ? operador->nome : QString());
    m_sideCentroCusto->setText(c2cc.trimmed());
    m_sideProduto->setText(order ? QStringLiteral("%1 - %2").arg(order->value(QStringLiteral("B1_COD")).toString().trimmed(),
                                                                 order->value(QStringLiteral("B1_DESC")).toString().trimmed())
                                 : QString());
    const QSqlRecord *resource = currentRecord(m_gridResources, m_resources);
    m_sideRecurso->setText(resource ? QStringLiteral("%1 - %2").arg(resource->value(QStringLiteral("H1_CODIGO")).toString().trimmed(),
                                                                    resource->value(QStringLiteral("H1_DESCRI")).toString().trimmed())
                                    : QString());
    if (order) {
        try {
            m_unidades->setText(formatGeneral(erp::OrderRow(RowReader(*order, QStringLiteral("VW_SC2010_ORDEMPRODUCAO_ORV"))).unitsPerWeighing()));
        } catch (const DataError &e) {
            reportStatementFailure(m_context.dialogs, e);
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
        reportStatementFailure(m_context.dialogs, e);
    }
}

void TApontamentoFrm::showCallPicture(bool callOpen)
{
    m_suporte->setIcon(QIcon(callOpen ? roundPicture(QColor(0xE0, 0x80, 0x00), QStringLiteral("!")) : roundPicture(Qt::gray)));
    m_suporte->setIconSize(QSize(40, 40));
    m_suporte->setAccessibleDescription(callOpen ? QStringLiteral("Chamado aberto") : QStringLiteral("Sem chamado"));
}

void TApontamentoFrm::solicitarSuporte()
{
    try {
        MaintenanceCall call(m_context.dm.UniConnection_Remoto.database(), m_filial, m_idMaquina);
        showCallPicture(call.toggle());
    } catch (const DataError &e) {
        reportStatementFailure(m_context.dialogs, e);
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
    if (shown)
        m_weighingKeypad->raise();
    m_weighingKeypad->setVisible(shown);
}

// ---------------------------------------------------------------------------------------------
// "Confirmar Pesagem"

void TApontamentoFrm::setStatusLine(const QString &text, Qt::GlobalColor color)
{
    m_status->setText(text);
    setColour(m_status, color);
}

std::optional<OrderValues> TApontamentoFrm::currentOrderValues()
{
    const QSqlRecord *record = currentRecord(m_gridOrders, m_orders);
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
        reportStatementFailure(m_context.dialogs, e);
        return std::nullopt;
    }
}

TareListRow TApontamentoFrm::currentTareRow(int kind) const
{
    TareListRow row;
    const QSqlRecord *record = currentRecord(m_tareGridOfKind[kind], m_tareModels[kind]);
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
    in.cttXVld = currentText(m_gridCostCentres, m_costCentres, QStringLiteral("CTT_X_VLD"));
    in.order = order;
    if (const QSqlRecord *resource = currentRecord(m_gridResources, m_resources)) {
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
    in.copies = m_copies;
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
        reportStatementFailure(m_context.dialogs, e);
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
        // A gauge refuses a position outside its range; an order weighed past its quantity shows full.
        const int maximum = qMax(outcome.progress->maximum, 0);
        m_gauge->setRange(0, qMax(maximum, 1));
        m_gauge->setValue(qBound(0, outcome.progress->position, qMax(maximum, 1)));
        m_totalLine->setText(outcome.progress->totalLine);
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
    if (watched == m_weighingWork && type == QEvent::Resize) {
        placeWeighingControls();
        return false;
    }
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
