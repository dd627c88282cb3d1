/*
 * Runs the service-request screen as a chain of pages: after the operator page, the operator
 * enters a date and a maintenance kind, then picks an area, an asset and a service, and finally
 * ticks tasks. Each "Próximo" handler loads the next page's list through openList or loadList, and
 * moves on only when that load succeeds, so m_areas, m_assets, m_services and m_tasks are filled
 * in page order. The step line reads back each finished page's choice through the lambdas set at
 * the end of buildPages. confirmar gathers the current row of every grid and the ticked tasks into
 * ServiceRequestInputs and hands them to ServiceRequestRecording, which the constructor creates
 * after the pages exist.
 */
#include "records/ui/tsolicitservicosfrm.h"

#include "data/erpqueries.h"
#include "data/rowreader.h"
#include "devices/ui/operatorpage.h"
#include "devices/ui/screenlists.h"
#include "foundation/dialogs.h"
#include "foundation/keypadediting.h"
#include "foundation/stationconfig.h"
#include "foundation/textutils.h"
#include "kit/checklist.h"
#include "kit/choicegroup.h"
#include "kit/listpage.h"
#include "kit/pageset.h"
#include "kit/stepline.h"
#include "kit/queryrowsmodel.h"
#include "kit/touchcontrols.h"
#include "kit/touchkeypad.h"
#include "kit/touchmetrics.h"
#include "records/servicerequestrecording.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace balvora {

namespace {

// View names handed to RowReader in confirmar, one for each list whose current row is read there.
const QString AreaView = QStringLiteral("vw_STD010_AREA_ORV");
const QString AssetView = QStringLiteral("vw_ST9010_BENS_ORV");
const QString ServiceView = QStringLiteral("vw_ST4010_SERVICO_ORV");
const QString TaskView = QStringLiteral("vw_ST5010_TAREFA_ORV");
// Settings section that areaProximo reads for the cost centres and serviceProximo reads for
// FILIAL.
const QString Maquina = QStringLiteral("MAQUINA");

// Fixed description of this screen for RecordScreen: window name, title, fingerprint screen, the
// four query names, the connection indicator's widget names and the close question.
RecordScreenFrame requestFrame()
{
    RecordScreenFrame f;
    f.windowName = QStringLiteral("SolicitServicosFrm");
    f.title = QStringLiteral("Solicitação de Serviços");
    f.fingerprint = FingerprintScreen::ServiceRequests;
    f.erpQueries = {QStringLiteral("UniQryArea"), QStringLiteral("UniQryBem"), QStringLiteral("UniQryServico"),
                    QStringLiteral("UniQryTarefa")};
    f.indicator = {QStringLiteral("sImage2"), QStringLiteral("sImage1"), QStringLiteral("sLabel7")};
    f.closeQuestion = TSolicitServicosFrm::closeQuestion();
    return f;
}

} // namespace

// The operator page's "Próximo" is wired first. buildPages then adds pages 1 to 5 before
// FormCreate runs, and m_recording is built last from the shared context and RecordScreen's
// m_data.
TSolicitServicosFrm::TSolicitServicosFrm(StationContext &context, FingerprintEngineFactory fingerprints, QWidget *parent)
    : RecordScreen(context, std::move(fingerprints), requestFrame(), parent)
{
    connect(m_operatorPage->nextButton(), &QPushButton::clicked, this, &TSolicitServicosFrm::operatorProximo);
    buildPages();
    FormCreate();
    m_recording = std::make_unique<ServiceRequestRecording>(m_context.dm, *m_data, m_context.config, m_context.dialogs,
                                                            m_context.clock);
}

TSolicitServicosFrm::~TSolicitServicosFrm() = default;

QString TSolicitServicosFrm::closeQuestion()
{
    return QStringLiteral("Deseja fechar a tela de Solicitação de Serviços?");
}

QString TSolicitServicosFrm::invalidDateMessage()
{
    return QStringLiteral("Data inválida!\r\nFavor informar a data como dd/mm/aaaa.");
}

// Adds one grid page and returns its grid, so the handlers can read its current row later. The
// number picks the object names: 3 gives sDBGrid3 and sDBNavigator3. The grid is given the model's
// last column index, which is 0 for the one-column area model. "Anterior" jumps straight to the
// page passed as back, and "Próximo" calls the member passed as next, which decides whether to
// move on.
QTableView *TSolicitServicosFrm::addListPage(const QString &caption, const QString &header, QueryRowsModel *model, int number,
                                             const char *backName, const char *nextName, Page back,
                                             void (TSolicitServicosFrm::*next)())
{
    QTableView *grid = TouchControls::list(QStringLiteral("sDBGrid%1").arg(number), model, model->columnCount() - 1);
    auto *page = new ListPage(header, grid, QStringLiteral("sDBNavigator%1").arg(number), m_pages);
    const ListPage::Steps steps = page->addSteps(QLatin1String(backName), QLatin1String(nextName));
    m_pages->addPage(page, caption);
    connect(steps.back, &QPushButton::clicked, this, [this, back] { showPage(back); });
    connect(steps.next, &QPushButton::clicked, this, next);
    return grid;
}

void TSolicitServicosFrm::buildPages()
{
    const TouchMetrics m = TouchMetrics::forWidget(this);

    // 1 Solicitação
    auto *body = new QWidget;
    QGridLayout *grid = TouchControls::formGrid(body);
    // The date field uses the keypad's date kind, and operatorProximo refills it with today's date
    // each time the operator gets past page 0.
    m_dataSolicitacao = TouchControls::field(QStringLiteral("sDateEdit1"), KeypadEditing::Kind::Date, body, true);
    auto *tipo = new ChoiceGroup(QStringLiteral("sRadioGroup1"), {ServiceRequestRecording::Preventiva, ServiceRequestRecording::Corretiva}, body);
    tipo->setTitle(QStringLiteral(" Tipo de Manutenção "));
    tipo->setFont(m.font(TouchMetrics::Face::Text));   // the title's; the choices keep their own
    // Only the button group is kept; the "Próximo" state, the step text and confirmar all read its
    // checked button.
    m_tipo = tipo->group();
    grid->addWidget(TouchControls::caption(QStringLiteral("Data:"), body, {}, m_dataSolicitacao), 0, 0);
    grid->addWidget(m_dataSolicitacao, 1, 0);
    grid->addWidget(tipo, 2, 0);
    grid->setRowStretch(3, 1);
    // The keypad takes column 1 across rows 0 to 3, beside the date field and the choice.
    grid->addWidget(keypad(QStringLiteral("sTouchKeyboard1"), body), 0, 1, 4, 1);
    QPushButton *requestNext = addStepPage(QStringLiteral("Solicitação"), QStringLiteral("Entre com os dados da solicitação:"), body,
                                           QStringLiteral("sBitBtn3"), QStringLiteral("sBitBtn4"), PageOperador);
    connect(requestNext, &QPushButton::clicked, this, &TSolicitServicosFrm::requestProximo);
    // No kind of maintenance is chosen for the operator: "Próximo" waits for "Preventiva" or
    // "Corretiva".
    requestNext->setEnabled(false);
    // checkedId() is -1 while no button is checked, so the button turns on only once a kind is
    // picked.
    connect(m_tipo, &QButtonGroup::idToggled, requestNext, [this, requestNext] { requestNext->setEnabled(m_tipo->checkedId() >= 0); });

    // 2 Área, 3 Bem, 4 Serviço
    m_areas = new QueryRowsModel({{QStringLiteral("TD_NOME"), QStringLiteral("Área")}}, this);
    m_areaGrid = addListPage(QStringLiteral("Área"), QStringLiteral("Selecione a Área:"), m_areas, 2, "sBitBtn5", "sBitBtn6",
                             PageSolicitacao, &TSolicitServicosFrm::areaProximo);
    m_assets = new QueryRowsModel({{QStringLiteral("T9_CODBEM"), QStringLiteral("Código")}, {QStringLiteral("T9_NOME"), QStringLiteral("Nome")}}, this);
    m_assetGrid = addListPage(QStringLiteral("Bem"), QStringLiteral("Selecione o Bem:"), m_assets, 3, "sBitBtn7", "sBitBtn8", PageArea,
                              &TSolicitServicosFrm::assetProximo);
    m_services = new QueryRowsModel({{QStringLiteral("T4_SERVICO"), QStringLiteral("Código")}, {QStringLiteral("T4_NOME"), QStringLiteral("Nome")}}, this);
    m_serviceGrid = addListPage(QStringLiteral("Serviço"), QStringLiteral("Selecione o Serviço:"), m_services, 4, "sBitBtn9", "sBitBtn10",
                                PageBem, &TSolicitServicosFrm::serviceProximo);

    // 5 Tarefa
    m_tasks = new QueryRowsModel({{QStringLiteral("T5_TAREFA"), QStringLiteral("Tarefa")}}, this);
    m_taskList = new CheckList(QStringLiteral("sListView1"), {QStringLiteral("Descrição"), QStringLiteral("Tarefa")}, 0, this);
    addConfirmPage(QStringLiteral("Tarefa"), QStringLiteral("Selecione a Tarefa:"), m_taskList,
                   {QStringLiteral("sBitBtn11"), QStringLiteral("sBitBtn12"), QStringLiteral("sBitBtn13")}, PageServico,
                   [this] { confirmar(); });

    // Step-line texts for finished pages. Page 1 shows the date text, a space and the kind, such
    // as the date followed by " Corretiva"; it shows an empty text while no kind is checked.
    m_steps->setChoice(PageSolicitacao, [this] {
        return m_tipo->checkedButton() ? m_dataSolicitacao->text() + u' ' + m_tipo->checkedButton()->text() : QString();
    });
    // Pages 2 to 4 show the name column of their grid's current row.
    m_steps->setChoice(PageArea, [this] { return ScreenLists::currentText(m_areaGrid, m_areas, QStringLiteral("TD_NOME")); });
    m_steps->setChoice(PageBem, [this] { return ScreenLists::currentText(m_assetGrid, m_assets, QStringLiteral("T9_NOME")); });
    m_steps->setChoice(PageServico, [this] { return ScreenLists::currentText(m_serviceGrid, m_services, QStringLiteral("T4_NOME")); });
}

// Nothing happens unless confirmOperator accepts. The date is then reset to today before page 1
// shows, so a date edited during an earlier request is not kept.
void TSolicitServicosFrm::operatorProximo()
{
    if (!confirmOperator())
        return;
    m_dataSolicitacao->setText(KeypadEditing::dateText(m_context.clock().date()));
    showPage(PageSolicitacao);
}

void TSolicitServicosFrm::requestProximo()
{
    // A text that dateOf cannot turn into a valid date, such as 31/02 of any year, keeps the
    // operator on page 1 with the warning.
    if (!KeypadEditing::dateOf(m_dataSolicitacao->text()).isValid()) {
        m_context.dialogs.warning(invalidDateMessage());
        return;
    }
    // The area list is reloaded from the database on every pass; if that load fails, the page does
    // not change.
    if (!openList(m_areas, m_areaGrid, [](const QSqlDatabase &db) { return erp::areas(db); }))
        return;
    showPage(PageArea);
}

void TSolicitServicosFrm::areaProximo()
{
    // The machine's cost centres, not the chosen area, decide which assets are offered.
    StationConfig &config = m_context.config;
    // Without settings, the first centre is "3101" and the other two are empty strings; all three
    // are passed to the asset query as they are.
    const QString c1 = config.readString(Maquina, QStringLiteral("CENTRO_CUSTO1"), QStringLiteral("3101"));
    const QString c2 = config.readString(Maquina, QStringLiteral("CENTRO_CUSTO2"), QString());
    const QString c3 = config.readString(Maquina, QStringLiteral("CENTRO_CUSTO3"), QString());
    if (!openList(m_assets, m_assetGrid, [&](const QSqlDatabase &db) { return erp::costCentres(db, Stmt::Assets, c1, c2, c3); }))
        return;
    showPage(PageBem);
}

void TSolicitServicosFrm::assetProximo()
{
    // Services are filtered by the FILIAL column of the current asset row, not by the station's
    // FILIAL setting that serviceProximo uses.
    const QString filial = ScreenLists::currentText(m_assetGrid, m_assets, QStringLiteral("T9_FILIAL"));
    if (!openList(m_services, m_serviceGrid, [&](const QSqlDatabase &db) { return erp::services(db, filial); }))
        return;
    showPage(PageServico);
}

void TSolicitServicosFrm::serviceProximo()
{
    // Here FILIAL comes from the station's settings and is "01" when unset. The task query also
    // takes the current service code and the current asset code, passed through Remove_Caractere
    // with a space.
    const QString filial = m_context.config.readString(Maquina, QStringLiteral("FILIAL"), QStringLiteral("01"));
    const QString servico = ScreenLists::currentText(m_serviceGrid, m_services, QStringLiteral("T4_SERVICO"));
    const QString codbem = Remove_Caractere(u' ', ScreenLists::currentText(m_assetGrid, m_assets, QStringLiteral("T9_CODBEM")));
    // The list is cleared before loading, so a failed task query leaves it empty and the screen
    // stays on Serviço.
    m_taskList->clearLines();
    if (!loadList(m_tasks, [&](const QSqlDatabase &db) { return erp::tasks(db, filial, codbem, servico); }))
        return;
    QList<QStringList> lines;
    // Lines follow model order with the description first, so a line's position is also its row in
    // m_tasks; confirmar reads m_tasks->record at each index from tickedSources.
    for (int i = 0; i < m_tasks->count(); ++i) {
        const QSqlRecord &r = m_tasks->record(i);
        lines.append({r.value(QStringLiteral("T5_DESCRIC")).toString().trimmed(), r.value(QStringLiteral("T5_TAREFA")).toString().trimmed()});
    }
    m_taskList->fill(lines);
    showPage(PageTarefa);
}

void TSolicitServicosFrm::confirmar()
{
    ServiceRequestInputs in;
    in.data = KeypadEditing::dateOf(m_dataSolicitacao->text());
    in.tipoManutencao = m_tipo->checkedButton() ? m_tipo->checkedButton()->text() : ServiceRequestRecording::Preventiva;
    // Area, asset and service are each set only when their grid has a current record; otherwise
    // that part of the inputs keeps its default.
    if (const QSqlRecord *area = ScreenLists::currentRecord(m_areaGrid, m_areas)) {
        const RowReader r(*area, AreaView);
        in.area = RequestArea{r.text(QStringLiteral("TD_CODAREA")), r.text(QStringLiteral("TD_NOME"))};
    }
    if (const QSqlRecord *asset = ScreenLists::currentRecord(m_assetGrid, m_assets)) {
        const RowReader r(*asset, AssetView);
        in.bem = RequestAsset{r.text(QStringLiteral("T9_FILIAL")), r.text(QStringLiteral("T9_CODBEM")), r.text(QStringLiteral("T9_NOME")),
                              r.text(QStringLiteral("T9_CCUSTO"))};
    }
    if (const QSqlRecord *service = ScreenLists::currentRecord(m_serviceGrid, m_services)) {
        const RowReader r(*service, ServiceView);
        in.servico = RequestService{r.text(QStringLiteral("T4_SERVICO")), r.text(QStringLiteral("T4_NOME")), r.text(QStringLiteral("T4_CODAREA")),
                                    r.text(QStringLiteral("T4_TIPOMAN"))};
    }
    for (int source : m_taskList->tickedSources()) {
        const RowReader r(m_tasks->record(source), TaskView);
        in.ticked.append(RequestTask{r.text(QStringLiteral("T5_TAREFA")), r.text(QStringLiteral("T5_DESCRIC"))});
    }
    in.operador = operatorName();
    const RecordBatch batch = m_recording->confirm(in);
    // The kind of maintenance keeps its choice.
    if (batch.stored() > 0) {
        m_dataSolicitacao->setText(KeypadEditing::dateText(m_context.clock().date()));
        showPage(PageSolicitacao);
    }
}

} // namespace balvora
