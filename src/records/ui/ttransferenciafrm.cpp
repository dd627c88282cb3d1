/*
 * Runs the product-transfer screen: after the operator page, a single page takes a label typed on
 * the letter keypad, plus a cost centre and a warehouse picked on two choice buttons. The choice
 * lists are reloaded from the database each time the operator gets past page 0, and each button's
 * index maps directly to a row of its QueryRowsModel. confirmar turns the label, the rows behind
 * both choices and the operator name into TransferInputs for TransferRecording. An event filter
 * tints the label field while it has the focus.
 */
#include "records/ui/ttransferenciafrm.h"

#include "data/erpqueries.h"
#include "data/rowreader.h"
#include "devices/ui/operatorpage.h"
#include "kit/choicebutton.h"
#include "kit/letterkeypad.h"
#include "kit/pageset.h"
#include "kit/queryrowsmodel.h"
#include "kit/touchcontrols.h"
#include "records/transferrecording.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace balvora {

namespace {

// View names RowReader uses when reading the chosen cost-centre and warehouse rows.
const QString CostCentreView = QStringLiteral("vw_CTT010_CCUSTO_ORV");
const QString WarehouseView = QStringLiteral("vw_ZAX010_ARMAZEM_ORV");

RecordScreenFrame transferFrame()
{
    RecordScreenFrame f;
    f.windowName = QStringLiteral("TransferenciaFrm");
    f.title = QStringLiteral("Transferência de Produtos");
    f.fingerprint = FingerprintScreen::Transfer;
    f.erpQueries = {QStringLiteral("UniQryCCusto"), QStringLiteral("UniQryArmazem")};
    f.indicator = {QStringLiteral("sImage4"), QStringLiteral("sImage3"), QStringLiteral("sLabel4")};
    f.closeQuestion = TTransferenciaFrm::closeQuestion();
    return f;
}

} // namespace

// Same order as the service-request screen: the operator page is wired, the page is built,
// FormCreate runs, and then TransferRecording is made from the context and m_data.
TTransferenciaFrm::TTransferenciaFrm(StationContext &context, FingerprintEngineFactory fingerprints, QWidget *parent)
    : RecordScreen(context, std::move(fingerprints), transferFrame(), parent)
{
    connect(m_operatorPage->nextButton(), &QPushButton::clicked, this, &TTransferenciaFrm::operatorProximo);
    buildTransferPage();
    FormCreate();
    m_recording = std::make_unique<TransferRecording>(m_context.dm, *m_data, m_context.config, m_context.dialogs, m_context.clock);
}

TTransferenciaFrm::~TTransferenciaFrm() = default;

QString TTransferenciaFrm::closeQuestion()
{
    return QStringLiteral("Deseja fechar a tela de Transferência?");
}

void TTransferenciaFrm::buildTransferPage()
{
    // fillChoices fills both models. The columns listed here are the shown ones, while
    // chosenWarehouse also reads other columns of the same records.
    m_costCentreRows = new QueryRowsModel({{QStringLiteral("CTT_CUSTO"), QStringLiteral("Centro de Custo")},
                                           {QStringLiteral("CTT_DESC01"), QStringLiteral("Descrição")}}, this);
    m_warehouseRows = new QueryRowsModel({{QStringLiteral("NNR_DESCRI"), QStringLiteral("Armazém")}}, this);

    auto *body = new QWidget;
    QGridLayout *grid = TouchControls::formGrid(body);
    m_etiqueta = TouchControls::field(QStringLiteral("sEdit1"), KeypadEditing::Kind::Code, body, true);
    // Labels longer than 10 characters cannot be typed.
    m_etiqueta->setMaxLength(10);
    // The screen watches the field's focus changes so that eventFilter can recolour it.
    m_etiqueta->installEventFilter(this);
    m_costCentre = new ChoiceButton(QStringLiteral("sDBLookupComboBox1"), QStringLiteral("Centro de Custo:"), body);
    m_warehouse = new ChoiceButton(QStringLiteral("sDBLookupComboBox2"), QStringLiteral("Armazém:"), body);
    // The label's letters and digits on the letter keypad under the fields; the two choices beside.
    grid->addWidget(TouchControls::caption(QStringLiteral("Etiqueta:"), body, {}, m_etiqueta), 0, 0);
    grid->addWidget(m_etiqueta, 1, 0);
    grid->addWidget(TouchControls::caption(QStringLiteral("Centro de Custo:"), body, {}, m_costCentre), 0, 1);
    grid->addWidget(m_costCentre, 1, 1);
    grid->addWidget(TouchControls::caption(QStringLiteral("Armazém:"), body, {}, m_warehouse), 0, 2);
    grid->addWidget(m_warehouse, 1, 2);
    auto *pad = new LetterKeypad(body);
    pad->setObjectName(QStringLiteral("sTouchKeyboard1"));
    // The letter keypad spans all three columns under the fields, and the stretch on row 3 keeps
    // the rows packed at the top.
    grid->addWidget(pad, 2, 0, 1, 3);
    grid->setRowStretch(3, 1);
    // Equal stretch gives the label, cost-centre and warehouse columns the same width.
    for (int column = 0; column < 3; ++column)
        grid->setColumnStretch(column, 1);

    // The button names go in the order back, confirm, close: sBitBtn4 is "Anterior" back to page
    // 0, sBitBtn3 is "Confirmar" and sBitBtn5 is "Fechar".
    addConfirmPage(QStringLiteral("Transferência Estoque"), QStringLiteral("Transferência Estoque"), body,
                   {QStringLiteral("sBitBtn4"), QStringLiteral("sBitBtn3"), QStringLiteral("sBitBtn5")}, PageOperador,
                   [this] { confirmar(); });
}

void TTransferenciaFrm::operatorProximo()
{
    if (!confirmOperator())
        return;
    // The page is shown before the lists load, and the choices are refilled on every pass, so each
    // new operator sees the rows the database returns at that moment.
    showPage(PageTransferencia);
    fillChoices();
    m_etiqueta->setFocus();
}

void TTransferenciaFrm::fillChoices()
{
    // Nothing is chosen until the operator chooses: an empty choice is refused on "Confirmar".
    QStringList centres;
    // A failed load leaves the list empty, and setChoices still runs with it, so the button then
    // offers nothing. Each entry reads "code - description" with both parts trimmed, e.g. "A1 -
    // Setor".
    if (loadList(m_costCentreRows, [](const QSqlDatabase &db) { return erp::transferCostCentres(db); })) {
        for (int i = 0; i < m_costCentreRows->count(); ++i) {
            const QSqlRecord &r = m_costCentreRows->record(i);
            centres.append(QStringLiteral("%1 - %2").arg(r.value(QStringLiteral("CTT_CUSTO")).toString().trimmed(),
                                                         r.value(QStringLiteral("CTT_DESC01")).toString().trimmed()));
        }
    }
    m_costCentre->setChoices(centres);
    QStringList stores;
    if (loadList(m_warehouseRows, [](const QSqlDatabase &db) { return erp::warehouses(db); })) {
        for (int i = 0; i < m_warehouseRows->count(); ++i)
            stores.append(m_warehouseRows->record(i).value(QStringLiteral("NNR_DESCRI")).toString().trimmed());
    }
    m_warehouse->setChoices(stores);
}

std::optional<TransferCostCentre> TTransferenciaFrm::chosenCostCentre() const
{
    // Any index outside the model yields nullopt, whether it is -1 for no choice or past the rows
    // after a shorter reload; confirmar passes that on as is.
    const int i = m_costCentre->currentIndex();
    if (i < 0 || i >= m_costCentreRows->count())
        return std::nullopt;
    const RowReader r(m_costCentreRows->record(i), CostCentreView);
    return TransferCostCentre{r.text(QStringLiteral("CTT_CUSTO")), r.text(QStringLiteral("CTT_DESC01"))};
}

std::optional<TransferWarehouse> TTransferenciaFrm::chosenWarehouse() const
{
    const int i = m_warehouse->currentIndex();
    if (i < 0 || i >= m_warehouseRows->count())
        return std::nullopt;
    const RowReader r(m_warehouseRows->record(i), WarehouseView);
    // Besides the shown description, the ZAX_ columns and CTT_DESC01 are read from the same
    // record.
    return TransferWarehouse{r.text(QStringLiteral("ZAX_FILIAL")), r.text(QStringLiteral("ZAX_CUSTO")), r.text(QStringLiteral("ZAX_LOCAL")),
                             r.text(QStringLiteral("CTT_DESC01")), r.text(QStringLiteral("NNR_DESCRI"))};
}

void TTransferenciaFrm::confirmar()
{
    TransferInputs in;
    in.etiqueta = m_etiqueta->text();
    in.costCentre = chosenCostCentre();
    in.warehouse = chosenWarehouse();
    in.operador = operatorName();
    const RecordBatch batch = m_recording->confirm(in);
    // A label stored at least locally is done; one that was not stays for another try.
    if (batch.stored() > 0) {
        // Only the label is cleared; both choices stay for the next label.
        m_etiqueta->clear();
        m_etiqueta->setFocus();
    }
}

bool TTransferenciaFrm::eventFilter(QObject *watched, QEvent *event)
{
    // Only the label field's focus changes are handled. The field gets a cyan base while focused
    // and the screen's own base colour when the focus leaves.
    if (watched == m_etiqueta && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        QPalette p = m_etiqueta->palette();
        p.setColor(QPalette::Base, event->type() == QEvent::FocusIn ? QColor(Qt::cyan) : palette().color(QPalette::Base));
        m_etiqueta->setPalette(p);
    }
    // Every event, handled here or not, still goes to RecordScreen::eventFilter, and that result
    // is returned, so nothing is swallowed here.
    return RecordScreen::eventFilter(watched, event);
}

} // namespace balvora
