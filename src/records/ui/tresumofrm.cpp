/*
 * A modal, full-screen dialog that sums weighings of one WeighingSummary kind over a typed period
 * and a chosen cost centre, and prints the result as labels. The constructor builds only the
 * widgets; fillOnce, on first show, adds the cost-centre choices, the opening period and the
 * choice between the remote and local database. pesquisar checks the choice and the period, runs
 * WeighingSummary::search and keeps the rows with the period and centre they came from. imprimir
 * builds its labels from those kept values, so editing the fields after a search changes nothing
 * that prints until the next search.
 */
#include "records/ui/tresumofrm.h"

#include "data/dataerror.h"
#include "data/stationcontext.h"
#include "data/tdm1.h"
#include "devices/fingerprintmessages.h"
#include "devices/ui/labelpreview.h"
#include "devices/ui/screenlists.h"
#include "devices/zpllabel.h"
#include "foundation/brazilianformat.h"
#include "foundation/dialogs.h"
#include "kit/choicegroup.h"
#include "kit/statusline.h"
#include "kit/touchcontrols.h"
#include "kit/touchkeypad.h"
#include "kit/touchmetrics.h"
#include "kit/touchpalette.h"
#include "records/ui/thorasimprodfrm.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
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

// Where search failures are logged before the operator sees them.
Q_LOGGING_CATEGORY(lcSummary, "balvora.summary")

namespace balvora {

// Builds the widgets only; nothing is read from the configuration or the database until the first
// show.
TResumoFrm::TResumoFrm(WeighingSummary::Kind kind, StationContext &context, PrintLabel print, QWidget *parent)
    : QDialog(parent)
    , m_kind(kind)
    , m_context(context)
    , m_print(std::move(print))
{
    // The object name tells the loss summary from the production one.
    setObjectName(kind == WeighingSummary::Kind::Loss ? QStringLiteral("ResumoProdPerdas") : QStringLiteral("ResumoProd"));
    setWindowTitle(WeighingSummary::caption(kind));
    setWindowFlag(Qt::Tool);
    setModal(true);
    // The panel's whole size, so its buttons are on the screen of any panel, with the name of the
    // summary over the keypad: a kiosk draws no window title.
    coverWholeScreen(this);
    const TouchMetrics m = TouchMetrics::forWidget(this);

    auto *outer = new QHBoxLayout(this);
    outer->setSpacing(m.gap());
    auto *left = new QVBoxLayout;
    // The fields, choices and result take two thirds of the width; the title, keypad and preview
    // take the rest.
    outer->addLayout(left, 2);

    auto *periodBox = new QGroupBox(QStringLiteral("Período:"), this);
    periodBox->setFont(m.font(TouchMetrics::Face::Text));
    auto *periodGrid = new QGridLayout(periodBox);
    periodGrid->setSpacing(m.gap());
    // Typed on the keypad beside the preview, as the period of the unproductive hours: no small
    // spin arrows to hit.
    using Kind = KeypadEditing::Kind;
    m_dataIni = TouchControls::field(QStringLiteral("sDateEdit1"), Kind::Date, periodBox);
    m_horaIni = TouchControls::field(QStringLiteral("sTimeEdit1"), Kind::Time, periodBox);
    m_dataFim = TouchControls::field(QStringLiteral("sDateEdit2"), Kind::Date, periodBox);
    m_horaFim = TouchControls::field(QStringLiteral("sTimeEdit2"), Kind::Time, periodBox);
    periodGrid->addWidget(TouchControls::caption(QStringLiteral("De:"), periodBox, {}, m_dataIni), 0, 0);
    periodGrid->addWidget(m_dataIni, 0, 1);
    periodGrid->addWidget(m_horaIni, 0, 2);
    periodGrid->addWidget(TouchControls::caption(QStringLiteral("Até:"), periodBox, {}, m_dataFim), 1, 0);
    periodGrid->addWidget(m_dataFim, 1, 1);
    periodGrid->addWidget(m_horaFim, 1, 2);
    left->addWidget(periodBox);

    left->addWidget(TouchControls::caption(QStringLiteral("Centro de Custo:"), this));
    // An empty place kept in the left column: the ChoiceGroup goes in here from fillOnce, once the
    // station's cost centres are read.
    m_choiceRoom = new QVBoxLayout;
    left->addLayout(m_choiceRoom);

    auto *resultBox = new QGroupBox(QStringLiteral("Resultado"), this);
    resultBox->setFont(m.font(TouchMetrics::Face::Text));
    auto *resultLayout = new QVBoxLayout(resultBox);
    // Starts with no rows and four columns; showRows refills it after each search.
    m_model = new QStandardItemModel(0, 4, this);
    m_model->setHorizontalHeaderLabels(
        {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Peso"), QStringLiteral("C. Custo")});
    m_grid = TouchControls::list(QStringLiteral("sDBGrid1"), m_model, 1, resultBox);
    // The result is read-only; touches on the grid never open an editor.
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
    // What "Imprimir" did, beside the buttons: the window has no height to spare on a 768 panel.
    m_status = new StatusLine(QString(), this);
    // Only text is shown here, no progress bar.
    m_status->setProgressShown(false);
    buttons->addWidget(m_status, 1);
    left->addLayout(buttons);

    auto *right = new QVBoxLayout;
    outer->addLayout(right, 1);
    QLabel *title = TouchControls::title(WeighingSummary::caption(kind), this, QStringLiteral("lblTitulo"));
    title->setWordWrap(true);
    right->addWidget(title);
    auto *keypad = new TouchKeypad(this);
    keypad->setObjectName(QStringLiteral("sTouchKeyboard1"));
    right->addWidget(keypad);
    m_preview = new LabelPreview(QStringLiteral("imgPreview"), this);
    right->addWidget(m_preview, 1);

    // Off until a search succeeds; pesquisar turns it off again at the start of each search, so a
    // failed one leaves it off.
    m_imprimir->setEnabled(false);
    connect(pesquisar, &QPushButton::clicked, this, &TResumoFrm::pesquisar);
    connect(m_imprimir, &QPushButton::clicked, this, &TResumoFrm::imprimir);
    connect(fechar, &QPushButton::clicked, this, &QDialog::close);
}

TResumoFrm::~TResumoFrm()
{
    // Closes the laboratory connection when the window goes.
    m_context.dm.UniConnection_Laboratorio.close();
}

void TResumoFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on every show but does its work only the first time.
    fillOnce();
}

void TResumoFrm::fillOnce()
{
    // Filled when the window first shows, not at each activation: coming back from a message
    // would otherwise add the cost centres again and put the period the operator set back.
    if (m_filled)
        return;
    m_filled = true;
    // Filled by readStation when the configuration is refused.
    std::optional<ConfigRefusal> refusal;
    m_station = WeighingSummary::readStation(m_context.config, &refusal);
    if (refusal) {
        showRefusal(m_context.dialogs, *refusal);
        // A refused configuration is reported and the station falls back to its default value, so
        // the window still opens with the choices made from it.
        m_station = {};
    }
    m_centres = new ChoiceGroup(QStringLiteral("sRadioGroup1"), WeighingSummary::choices(m_station), this, 2);
    m_choiceRoom->addWidget(m_centres);
    // The opening period is worked out from the clock's date alone, times included.
    const WeighingSummary::Period opening = WeighingSummary::openingPeriod(m_context.clock().date());
    m_dataIni->setText(KeypadEditing::dateText(opening.dataIni));
    m_dataFim->setText(KeypadEditing::dateText(opening.dataFim));
    m_horaIni->setText(KeypadEditing::timeText(opening.horaIni));
    m_horaFim->setText(KeypadEditing::timeText(opening.horaFim));
    // Fixed here for the life of the window: a connection that comes or goes later does not switch
    // the database a search uses.
    m_remote = m_context.dm.UniConnection_Remoto.isConnected();
}

QString TResumoFrm::chosen() const
{
    // Before fillOnce there is no group, and the empty text makes pesquisar ask for a cost centre.
    QAbstractButton *b = m_centres ? m_centres->group()->checkedButton() : nullptr;
    // The checked button's text is the choice itself, as passed to the search and to the labels.
    return b ? b->text() : QString();
}

std::optional<WeighingSummary::Period> TResumoFrm::period() const
{
    // All four fields are parsed first, and any one that does not parse voids the whole period.
    const WeighingSummary::Period typed{KeypadEditing::dateOf(m_dataIni->text()), KeypadEditing::dateOf(m_dataFim->text()),
                                        KeypadEditing::timeOf(m_horaIni->text()), KeypadEditing::timeOf(m_horaFim->text())};
    if (!typed.dataIni.isValid() || !typed.dataFim.isValid() || !typed.horaIni.isValid() || !typed.horaFim.isValid())
        return std::nullopt;
    return typed;
}

QString TResumoFrm::printedStatus(int printed, int labels)
{
    // For example printedStatus(2, 3) gives "Resumo impresso: 2 de 3 etiqueta(s).".
    return QStringLiteral("Resumo impresso: %1 de %2 etiqueta(s).").arg(printed).arg(labels);
}

void TResumoFrm::pesquisar()
{
    const QString choice = chosen();
    if (choice.isEmpty()) {
        m_context.dialogs.warning(ChooseCentreMessage);
        return;
    }
    // A date or time that is not a real one searches nothing.
    const std::optional<WeighingSummary::Period> typed = period();
    if (!typed) {
        m_context.dialogs.warning(THorasImprodFrm::invalidPeriodMessage());
        return;
    }
    // Cleared before the query, so a failed search shows an empty grid, no preview and no
    // printing.
    m_rows.clear();
    m_imprimir->setEnabled(false);
    m_preview->clear();
    m_status->setStatus(QString(), TouchPalette::text());
    // The database chosen when the window opened, not the one connected now.
    const QSqlDatabase db = m_remote ? m_context.dm.UniConnection_Remoto.database() : m_context.dm.UniConnection_Local.database();
    // Only DataError is caught here; the warning log keeps the message, while the operator sees
    // its operator text.
    try {
        m_rows = WeighingSummary::search(db, m_kind, *typed, choice, m_station);
    } catch (const DataError &e) {
        qCWarning(lcSummary).noquote() << e.message();
        // Shows the cleared rows, emptying the grid and the total.
        showRows();
        m_context.dialogs.systemMessage(fingerprinttexts::plainBoxCaption(), e.operatorText(), SystemIcon::Error);
        return;
    }
    // Kept only after a successful search, for imprimir to label what was actually searched.
    m_searched = *typed;
    m_searchedChoice = choice;
    showRows();
    m_imprimir->setEnabled(true);
    const QList<QStringList> labels = WeighingSummary::labels(m_kind, m_rows, m_searched, m_station.filial, m_searchedChoice);
    // The preview shows only the first label of the result.
    m_preview->showLabel(ZplLabel::labelText(labels.first()));
}

void TResumoFrm::showRows()
{
    // Rebuilt from scratch each time, so nothing from an earlier search remains.
    m_model->removeRows(0, m_model->rowCount());
    for (const WeighingSummary::Row &r : m_rows) {
        // Two decimals with grouped thousands, right-aligned so the weights line up.
        auto *peso = new QStandardItem(formatFloat(QStringLiteral("#,##0.00"), r.peso));
        peso->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_model->appendRow({new QStandardItem(r.codigo), new QStandardItem(r.descricao), peso, new QStandardItem(r.ccusto)});
    }
    // The total is summed over the rows just shown.
    m_total->setText(QStringLiteral("Peso total (kg): ") + formatFloat(QStringLiteral("#,##0.00"), WeighingSummary::total(m_rows)));
}

void TResumoFrm::imprimir()
{
    // Each print goes over the whole result from its first row.
    const QList<QStringList> labels = WeighingSummary::labels(m_kind, m_rows, m_searched, m_station.filial, m_searchedChoice);
    int printed = 0;
    for (const QStringList &label : labels)
        printed += m_print(ZplLabel::labelText(label)) ? 1 : 0;
    // For example 2 of 3 printed shows "2 de 3" in the error colour; an empty label list counts as
    // all printed.
    const bool all = printed == labels.size();
    m_status->setStatus(printedStatus(printed, int(labels.size())),
                        TouchPalette::colour(all ? TouchPalette::Kind::Success : TouchPalette::Kind::Error));
}

} // namespace balvora
