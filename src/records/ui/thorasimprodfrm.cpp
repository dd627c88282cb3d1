/*
 * Builds the unproductive-hours screen on the shared record frame and steps it through four pages:
 * operator, period, reason, resources. Each "Próximo" handler checks its page's input and loads
 * the next page's rows before switching, so a failed check or query leaves the operator on the
 * page they are on. The period fields, the current reason row and the ticked resources are read
 * back together only in confirmar, which hands them to UnproductiveHoursRecording. The constructor
 * connects the operator button and adds the pages before FormCreate, and makes the recording
 * object only afterwards, since it takes the screen's data state.
 */
#include "records/ui/thorasimprodfrm.h"

#include "data/erpqueries.h"
#include "data/rowreader.h"
#include "devices/ui/operatorpage.h"
#include "devices/ui/screenlists.h"
#include "foundation/dialogs.h"
#include "foundation/keypadediting.h"
#include "foundation/stationconfig.h"
#include "kit/checklist.h"
#include "kit/listpage.h"
#include "kit/pageset.h"
#include "kit/stepline.h"
#include "kit/queryrowsmodel.h"
#include "kit/touchcontrols.h"
#include "kit/touchkeypad.h"
#include "records/recordtexts.h"
#include "records/unproductivehoursrecording.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace balvora {

namespace {

// The views the reason and resource records belong to, given to RowReader with each record read in
// confirmar.
const QString ReasonView = QStringLiteral("vw_ZAG010_ORV");
const QString ResourceView = QStringLiteral("vw_SH1010_RECURSOS_ORV");

// What sets this screen apart in the shared frame: its names, the fingerprint screen kind, the two
// ERP queries switched between remote and local, the three indicator widgets and the closing
// question.
RecordScreenFrame hoursFrame()
{
    RecordScreenFrame f;
    f.windowName = QStringLiteral("HorasImprodFrm");
    f.title = QStringLiteral("Horas Improdutivas");
    f.fingerprint = FingerprintScreen::UnproductiveHours;
    f.erpQueries = {QStringLiteral("UniQryMotivo"), QStringLiteral("UniQryRecurso")};
    f.indicator = {QStringLiteral("sImage2"), QStringLiteral("sImage1"), QStringLiteral("sLabel3")};
    f.closeQuestion = THorasImprodFrm::closeQuestion();
    return f;
}

} // namespace

// m_operatorPage is dereferenced here, so the base constructor has already made page 0.
THorasImprodFrm::THorasImprodFrm(StationContext &context, FingerprintEngineFactory fingerprints, QWidget *parent)
    : RecordScreen(context, std::move(fingerprints), hoursFrame(), parent)
{
    connect(m_operatorPage->nextButton(), &QPushButton::clicked, this, &THorasImprodFrm::operatorProximo);
    // The screen's own pages must exist before FormCreate, which runs once they were added.
    buildPages();
    FormCreate();
    // Made after FormCreate and handed *m_data, so it records through the same database state the
    // lists were opened with.
    m_recording = std::make_unique<UnproductiveHoursRecording>(m_context.dm, *m_data, m_context.config, m_context.dialogs,
                                                               m_context.clock);
}

THorasImprodFrm::~THorasImprodFrm() = default;

QString THorasImprodFrm::closeQuestion()
{
    return QStringLiteral("Deseja fechar a tela de Horas Improdutivas?");
}

// Static so the summary windows show the same text for a period that does not parse.
QString THorasImprodFrm::invalidPeriodMessage()
{
    return QStringLiteral("Data ou hora inválida!\r\nFavor informar as datas como dd/mm/aaaa e as horas como hh:mm.");
}

// Pages are added after page 0 in the order of the Page enum, whose values showPage is given, so
// the order of the three blocks below must follow it.
void THorasImprodFrm::buildPages()
{
    // 1 Período
    auto *body = new QWidget;
    QGridLayout *grid = TouchControls::formGrid(body);
    using Kind = KeypadEditing::Kind;
    m_dataIni = TouchControls::field(QStringLiteral("sDateEdit1"), Kind::Date, body, true);
    m_dataFim = TouchControls::field(QStringLiteral("sDateEdit2"), Kind::Date, body, true);
    m_horaIni = TouchControls::field(QStringLiteral("sTimeEdit1"), Kind::Time, body, true);
    m_horaFim = TouchControls::field(QStringLiteral("sTimeEdit2"), Kind::Time, body, true);
    grid->addWidget(TouchControls::caption(QStringLiteral("Data de:"), body, {}, m_dataIni), 0, 0);
    grid->addWidget(m_dataIni, 1, 0);
    grid->addWidget(TouchControls::caption(QStringLiteral("até:"), body, {}, m_dataFim), 0, 1);
    grid->addWidget(m_dataFim, 1, 1);
    grid->addWidget(TouchControls::caption(QStringLiteral("Hora de:"), body, {}, m_horaIni), 2, 0);
    grid->addWidget(m_horaIni, 3, 0);
    grid->addWidget(TouchControls::caption(QStringLiteral("até:"), body, {}, m_horaFim), 2, 1);
    grid->addWidget(m_horaFim, 3, 1);
    // The empty row below the fields takes the spare height, keeping the fields at the top beside
    // the keypad.
    grid->setRowStretch(4, 1);
    // The keypad spans all five rows of the third column, beside the four fields.
    grid->addWidget(keypad(QStringLiteral("sTouchKeyboard1"), body), 0, 2, 5, 1);
    // "Anterior" goes back to the operator page; the returned "Próximo" is wired to the period
    // check.
    QPushButton *periodNext = addStepPage(QStringLiteral("Período"), QStringLiteral("Entre com o período:"), body,
                                          QStringLiteral("sBitBtn3"), QStringLiteral("sBitBtn4"), PageOperador);
    connect(periodNext, &QPushButton::clicked, this, &THorasImprodFrm::periodProximo);

    // 2 Motivo
    // One reason is listed once per cost centre it applies to: the centre tells the rows apart.
    m_reasons = new QueryRowsModel({{QStringLiteral("ZAG_MOTIVO"), QStringLiteral("Motivo")},
                                    {QStringLiteral("X5_DESCRI"), QStringLiteral("Descrição Motivo")},
                                    {QStringLiteral("ZAG_CCUSTO"), QStringLiteral("Centro de Custo")}}, this);
    m_reasonGrid = TouchControls::list(QStringLiteral("sDBGrid2"), m_reasons, 1);
    auto *reasonPage = new ListPage(QStringLiteral("Selecione o Motivo:"), m_reasonGrid, QStringLiteral("sDBNavigator2"), m_pages);
    const ListPage::Steps reasonSteps = reasonPage->addSteps(QStringLiteral("sBitBtn5"), QStringLiteral("sBitBtn6"));
    m_pages->addPage(reasonPage, QStringLiteral("Motivo"));
    // Going back keeps the typed period, because resetPeriod runs only from the operator page and
    // after a stored batch.
    connect(reasonSteps.back, &QPushButton::clicked, this, [this] { showPage(PagePeriodo); });
    connect(reasonSteps.next, &QPushButton::clicked, this, &THorasImprodFrm::reasonProximo);

    // 3 Recurso
    m_resources = new QueryRowsModel({{QStringLiteral("H1_CODIGO"), QStringLiteral("Código")}}, this);
    // Filled by reasonProximo from m_resources in row order, so the ticked sources are row numbers
    // of that model.
    m_resourceList = new CheckList(QStringLiteral("sListView1"), {QStringLiteral("Código"), QStringLiteral("Recurso")}, 1, this);
    // "Anterior" goes back to the reason list; "Confirmar" runs confirmar.
    addConfirmPage(QStringLiteral("Recurso"), QStringLiteral("Selecione o Recurso:"), m_resourceList,
                   {QStringLiteral("sBitBtn7"), QStringLiteral("sBitBtn8"), QStringLiteral("sBitBtn9")}, PageMotivo,
                   [this] { confirmar(); });

    // The step line shows the period as "dd/mm/aaaa hh:mm – dd/mm/aaaa hh:mm", start first, built
    // from the fields' text as typed.
    m_steps->setChoice(PagePeriodo, [this] {
        return QStringLiteral("%1 %2 – %3 %4").arg(m_dataIni->text(), m_horaIni->text(), m_dataFim->text(), m_horaFim->text());
    });
    // The reason's description from the grid's current row.
    m_steps->setChoice(PageMotivo, [this] { return ScreenLists::currentText(m_reasonGrid, m_reasons, QStringLiteral("X5_DESCRI")); });
}

// Sets both dates and both times to the same moment from the context clock, leaving the operator
// to change start or end.
void THorasImprodFrm::resetPeriod()
{
    const QDateTime now = m_context.clock();
    for (QLineEdit *date : {m_dataIni, m_dataFim})
        date->setText(KeypadEditing::dateText(now.date()));
    for (QLineEdit *time : {m_horaIni, m_horaFim})
        time->setText(KeypadEditing::timeText(now.time()));
}

void THorasImprodFrm::operatorProximo()
{
    // An unconfirmed operator stays on page 0 and the period fields are left as they are.
    if (!confirmOperator())
        return;
    resetPeriod();
    showPage(PagePeriodo);
}

void THorasImprodFrm::periodProximo()
{
    // A typed date or time that is not a real one is never recorded.
    if (!KeypadEditing::dateOf(m_dataIni->text()).isValid() || !KeypadEditing::dateOf(m_dataFim->text()).isValid()
        || !KeypadEditing::timeOf(m_horaIni->text()).isValid() || !KeypadEditing::timeOf(m_horaFim->text()).isValid()) {
        m_context.dialogs.warning(invalidPeriodMessage());
        return;
    }
    // The branch comes from section MAQUINA, key FILIAL, and is "01" when the setting is absent.
    const QString filial = m_context.config.readString(QStringLiteral("MAQUINA"), QStringLiteral("FILIAL"), QStringLiteral("01"));
    // openList reports its own failure, so the screen just stays on the period page.
    if (!openList(m_reasons, m_reasonGrid, [&](const QSqlDatabase &db) { return erp::stopReasons(db, filial); }))
        return;
    showPage(PageMotivo);
}

void THorasImprodFrm::reasonProximo()
{
    // The current reason's cost centre chooses which resources are offered.
    const QString ccusto = ScreenLists::currentText(m_reasonGrid, m_reasons, QStringLiteral("ZAG_CCUSTO"));
    // Cleared before loading, so a failed load leaves an empty list rather than the previous
    // reason's resources.
    m_resourceList->clearLines();
    if (!loadList(m_resources, [&](const QSqlDatabase &db) { return erp::resourcesOfReason(db, ccusto); }))
        return;
    QList<QStringList> lines;
    for (int i = 0; i < m_resources->count(); ++i) {
        const QSqlRecord &r = m_resources->record(i);
        lines.append({r.value(QStringLiteral("H1_CODIGO")).toString().trimmed(), r.value(QStringLiteral("H1_DESCRI")).toString().trimmed()});
    }
    m_resourceList->fill(lines);
    showPage(PageRecurso);
}

void THorasImprodFrm::confirmar()
{
    UnproductiveHoursInputs in;
    in.dataIni = KeypadEditing::dateOf(m_dataIni->text());
    in.dataFim = KeypadEditing::dateOf(m_dataFim->text());
    in.horaIni = KeypadEditing::timeOf(m_horaIni->text());
    in.horaFim = KeypadEditing::timeOf(m_horaFim->text());
    // With no current reason row, in.motivo keeps its default value.
    if (const QSqlRecord *reason = ScreenLists::currentRecord(m_reasonGrid, m_reasons)) {
        const RowReader r(*reason, ReasonView);
        in.motivo = StopReason{r.text(QStringLiteral("ZAG_FILIAL")), r.text(QStringLiteral("ZAG_MOTIVO")), r.text(QStringLiteral("X5_DESCRI")),
                               r.text(QStringLiteral("ZAG_CCUSTO"))};
    }
    // Each ticked source is a row of m_resources, because the list lines were appended in that
    // model's row order.
    for (int source : m_resourceList->tickedSources()) {
        const RowReader r(m_resources->record(source), ResourceView);
        in.ticked.append(StoppedResource{r.text(QStringLiteral("H1_CODIGO")), r.text(QStringLiteral("H1_DESCRI"))});
    }
    in.operador = operatorName();
    // Only when the batch stored something does the screen return to a fresh period; otherwise it
    // stays on the resource page with everything still chosen.
    const RecordBatch batch = m_recording->confirm(in);
    // The reason and the ticks stay until the list is filled again.
    if (batch.stored() > 0) {
        resetPeriod();
        showPage(PagePeriodo);
    }
}

} // namespace balvora
