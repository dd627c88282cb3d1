#include "records/ui/tresumofrm.h"

#include "data/dataerror.h"
#include "data/stationcontext.h"
#include "data/tdm1.h"
#include "devices/fingerprintmessages.h"
#include "devices/ui/labelpreview.h"
#include "devices/zpllabel.h"
#include "foundation/brazilianformat.h"
#include "foundation/dialogs.h"
#include "kit/choicegroup.h"
#include "kit/touchcontrols.h"
#include "kit/touchmetrics.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcSummary, "balvora.summary")

namespace balvora {

TResumoFrm::TResumoFrm(WeighingSummary::Kind kind, StationContext &context, PrintLabel print, QWidget *parent)
    : QDialog(parent)
    , m_kind(kind)
    , m_context(context)
    , m_print(std::move(print))
{
    setObjectName(kind == WeighingSummary::Kind::Loss ? QStringLiteral("ResumoProdPerdas") : QStringLiteral("ResumoProd"));
    setWindowTitle(WeighingSummary::caption(kind));
    setWindowFlag(Qt::Tool);
    setModal(true);
    resize(TouchMetrics::OptionWindowSize);
    const TouchMetrics m = TouchMetrics::forWidget(this);

    auto *outer = new QHBoxLayout(this);
    outer->setSpacing(m.gap());
    auto *left = new QVBoxLayout;
    outer->addLayout(left, 2);

    auto *periodBox = new QGroupBox(QStringLiteral("Período:"), this);
    periodBox->setFont(m.font(TouchMetrics::Face::Text));
    auto *periodGrid = new QGridLayout(periodBox);
    m_dataIni = TouchControls::dateField(QStringLiteral("sDateEdit1"), periodBox);
    m_horaIni = TouchControls::timeField(QStringLiteral("sTimeEdit1"), periodBox);
    m_dataFim = TouchControls::dateField(QStringLiteral("sDateEdit2"), periodBox);
    m_horaFim = TouchControls::timeField(QStringLiteral("sTimeEdit2"), periodBox);
    periodGrid->addWidget(TouchControls::caption(QStringLiteral("De:"), periodBox, {}, m_dataIni), 0, 0);
    periodGrid->addWidget(m_dataIni, 0, 1);
    periodGrid->addWidget(m_horaIni, 0, 2);
    periodGrid->addWidget(TouchControls::caption(QStringLiteral("Até:"), periodBox, {}, m_dataFim), 1, 0);
    periodGrid->addWidget(m_dataFim, 1, 1);
    periodGrid->addWidget(m_horaFim, 1, 2);
    left->addWidget(periodBox);

    left->addWidget(TouchControls::caption(QStringLiteral("Centro de Custo:"), this));
    m_choiceRoom = new QVBoxLayout;
    left->addLayout(m_choiceRoom);

    auto *resultBox = new QGroupBox(QStringLiteral("Resultado"), this);
    resultBox->setFont(m.font(TouchMetrics::Face::Text));
    auto *resultLayout = new QVBoxLayout(resultBox);
    m_model = new QStandardItemModel(0, 4, this);
    m_model->setHorizontalHeaderLabels(
        {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Peso"), QStringLiteral("C. Custo")});
    m_grid = TouchControls::list(QStringLiteral("sDBGrid1"), m_model, 1, resultBox);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    resultLayout->addWidget(m_grid, 1);
    m_total = TouchControls::value(resultBox, QStringLiteral("sLabel1"));
    resultLayout->addWidget(m_total);
    left->addWidget(resultBox, 1);

    auto *buttons = new QHBoxLayout;
    auto *pesquisar = TouchControls::button(QStringLiteral("sBitBtn1"), QStringLiteral("Pesquisar"), this);
    m_imprimir = TouchControls::button(QStringLiteral("sBitBtn2"), QStringLiteral("Imprimir"), this);
    auto *fechar = TouchControls::button(QStringLiteral("sBitBtn3"), QStringLiteral("Fechar"), this);
    buttons->addWidget(pesquisar);
    buttons->addWidget(m_imprimir);
    buttons->addWidget(fechar);
    left->addLayout(buttons);

    m_preview = new LabelPreview(QStringLiteral("imgPreview"), this);
    outer->addWidget(m_preview, 1);

    m_imprimir->setEnabled(false);
    connect(pesquisar, &QPushButton::clicked, this, &TResumoFrm::pesquisar);
    connect(m_imprimir, &QPushButton::clicked, this, &TResumoFrm::imprimir);
    connect(fechar, &QPushButton::clicked, this, &QDialog::close);
}

TResumoFrm::~TResumoFrm()
{
    m_context.dm.UniConnection_Laboratorio.close();
}

void TResumoFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fillOnce();
}

void TResumoFrm::fillOnce()
{
    // Filled when the window first shows, not at each activation: coming back from a message
    // would otherwise add the cost centres again and put the period the operator set back.
    if (m_filled)
        return;
    m_filled = true;
    std::optional<ConfigRefusal> refusal;
    m_station = WeighingSummary::readStation(m_context.config, &refusal);
    if (refusal) {
        showRefusal(m_context.dialogs, *refusal);
        m_station = {};
    }
    m_centres = new ChoiceGroup(QStringLiteral("sRadioGroup1"), WeighingSummary::choices(m_station), this, 2);
    m_choiceRoom->addWidget(m_centres);
    const WeighingSummary::Period opening = WeighingSummary::openingPeriod(m_context.clock().date());
    m_dataIni->setDate(opening.dataIni);
    m_dataFim->setDate(opening.dataFim);
    m_horaIni->setTime(opening.horaIni);
    m_horaFim->setTime(opening.horaFim);
    m_remote = m_context.dm.UniConnection_Remoto.isConnected();
}

QString TResumoFrm::chosen() const
{
    QAbstractButton *b = m_centres ? m_centres->group()->checkedButton() : nullptr;
    return b ? b->text() : QString();
}

WeighingSummary::Period TResumoFrm::period() const
{
    return {m_dataIni->date(), m_dataFim->date(), m_horaIni->time(), m_horaFim->time()};
}

void TResumoFrm::pesquisar()
{
    const QString choice = chosen();
    if (choice.isEmpty()) {
        m_context.dialogs.notice(ChooseCentreMessage);
        return;
    }
    m_rows.clear();
    m_imprimir->setEnabled(false);
    m_preview->clear();
    const QSqlDatabase db = m_remote ? m_context.dm.UniConnection_Remoto.database() : m_context.dm.UniConnection_Local.database();
    try {
        m_rows = WeighingSummary::search(db, m_kind, period(), choice, m_station);
    } catch (const DataError &e) {
        qCWarning(lcSummary).noquote() << e.message();
        showRows();
        m_context.dialogs.systemMessage(fingerprinttexts::plainBoxCaption(), e.operatorText(), SystemIcon::Error);
        return;
    }
    m_searched = period();
    m_searchedChoice = choice;
    showRows();
    m_imprimir->setEnabled(true);
    const QList<QStringList> labels = WeighingSummary::labels(m_kind, m_rows, m_searched, m_station.filial, m_searchedChoice);
    m_preview->showLabel(ZplLabel::labelText(labels.first()));
}

void TResumoFrm::showRows()
{
    m_model->removeRows(0, m_model->rowCount());
    for (const WeighingSummary::Row &r : m_rows) {
        auto *peso = new QStandardItem(formatFloat(QStringLiteral("#,##0.00"), r.peso));
        peso->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_model->appendRow({new QStandardItem(r.codigo), new QStandardItem(r.descricao), peso, new QStandardItem(r.ccusto)});
    }
    m_total->setText(QStringLiteral("Peso total (kg): ") + formatFloat(QStringLiteral("#,##0.00"), WeighingSummary::total(m_rows)));
}

void TResumoFrm::imprimir()
{
    // Each print goes over the whole result from its first row.
    const QList<QStringList> labels = WeighingSummary::labels(m_kind, m_rows, m_searched, m_station.filial, m_searchedChoice);
    for (const QStringList &label : labels)
        m_print(ZplLabel::labelText(label));
}

} // namespace balvora
