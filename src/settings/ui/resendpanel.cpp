/*
 * Builds one resend panel per station table and runs its list and send on the screen's thread.
 * listar reads the pending rows through a ResendEngine built on the local and remote connections
 * and the filter as it stands. integrar hands the listed keys to a new engine under the station's
 * copy lock and moves the gauge between batches. m_running guards both entry points and, through
 * eventFilter, the window's close. m_listed decides whether integrar must list first.
 */
#include "settings/ui/resendpanel.h"

#include "data/dataerror.h"
#include "data/remotecopylock.h"
#include "data/stationcontext.h"
#include "data/tablelayout.h"
#include "data/tdm1.h"
#include "foundation/dialogs.h"
#include "kit/busyaction.h"
#include "kit/touchcontrols.h"
#include "kit/touchmetrics.h"
#include "settings/resendtexts.h"
#include "settings/ui/pendingrowsmodel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

Q_LOGGING_CATEGORY(lcResendPanel, "balvora.resend.screen", QtInfoMsg)

namespace balvora {

namespace {

// Object names for one table's five controls, in the order list button, send button, grid, gauge
// and count label.
struct ControlNames
{
    QString list;
    QString send;
    QString grid;
    QString gauge;
    QString count;
};

// Each table has its own set of names, so the five panels' controls do not share object names.
// Q_UNREACHABLE treats any value outside the five cases as impossible.
ControlNames namesOf(ResendTable table)
{
    switch (table) {
    case ResendTable::Producao:
        return {QStringLiteral("sButton5"), QStringLiteral("sButton6"), QStringLiteral("sDBGrid2"),
                QStringLiteral("sGaugeProducao"), QStringLiteral("sLabelProgressoProducao")};
    case ResendTable::Perdas:
        return {QStringLiteral("sButton7"), QStringLiteral("sButton8"), QStringLiteral("sDBGrid3"),
                QStringLiteral("sGaugePerdas"), QStringLiteral("sLabelProgressoPerdas")};
    case ResendTable::Transferencias:
        return {QStringLiteral("sButton9"), QStringLiteral("sButton10"), QStringLiteral("sDBGrid5"),
                QStringLiteral("sGaugeTransferencias"), QStringLiteral("sLabelProgressoTransferencias")};
    case ResendTable::HorasImprodutivas:
        return {QStringLiteral("sButton11"), QStringLiteral("sButton12"), QStringLiteral("sDBGrid6"),
                QStringLiteral("sGaugeHorasImprodutivas"), QStringLiteral("sLabelProgressoHorasImprodutivas")};
    case ResendTable::Solicitacoes:
        return {QStringLiteral("sButton13"), QStringLiteral("sButton14"), QStringLiteral("sDBGrid7"),
                QStringLiteral("sGaugeSolicitacoes"), QStringLiteral("sLabelProgressoSolicitacoes")};
    }
    Q_UNREACHABLE();
}

// A timer's resend holds the station's copy lock for one batch at a time; longer than this means
// it is stuck, and the run stops with the failure message rather than freezing the screen.
constexpr int LockWaitMs = 20000;

} // namespace

ResendPanel::ResendPanel(ResendTable table, StationContext &station, FilterSource filter, QWidget *parent)
    : QWidget(parent)
    , m_table(table)
    , m_station(station)
    , m_filter(std::move(filter))
    , m_model(new PendingRowsModel(ResendEngine::listColumns(table), this))
{
    const ControlNames names = namesOf(table);
    const TouchMetrics m = TouchMetrics::forWidget(this);
    m_listButton = TouchControls::button(names.list, QStringLiteral("Listar Registros Off-line"), this);
    m_sendButton = TouchControls::button(names.send, QStringLiteral("Integrar Registros"), this);
    m_grid = TouchControls::list(names.grid, m_model, ResendEngine::descriptionColumn(table), this);
    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName(names.gauge);
    // A range of 0..1 at value 0 shows an empty bar before any run. A 0..0 range would make
    // QProgressBar show a busy indicator instead.
    m_gauge->setRange(0, 1);
    m_gauge->setValue(0);
    m_gauge->setMinimumHeight(m.unit() * 2 / 3);
    m_gauge->setFont(m.font(TouchMetrics::Face::Text));
    m_count = TouchControls::caption(QString(), this, names.count);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(m.gap());
    buttons->addWidget(m_listButton);
    buttons->addWidget(m_sendButton);
    buttons->addStretch(1);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(m.gap());
    column->addLayout(buttons);
    column->addWidget(m_grid, 1);
    column->addWidget(m_gauge);
    column->addWidget(m_count);

    connect(m_listButton, &QPushButton::clicked, this, [this] { listar(); });
    connect(m_sendButton, &QPushButton::clicked, this, &ResendPanel::integrar);
}

ResendPanel::~ResendPanel() = default;

bool ResendPanel::listar()
{
    // A new list is refused while a run is under way, so the grid keeps showing the rows being
    // sent.
    if (m_running)
        return false;
    ResendEngine engine(m_station.dm.UniConnection_Local.database(), m_station.dm.UniConnection_Remoto.database(), m_table);
    try {
        // m_filter is called here, so the list follows the filter fields as they stand at the
        // click. On a DataError the model keeps its previous rows and m_listed stays as it was.
        m_model->setRows(engine.list(m_filter()));
    } catch (const DataError &e) {
        qCWarning(lcResendPanel).noquote() << "listing the pending rows of" << ResendEngine::layout(m_table).name
                                           << "failed:" << e.message();
        m_station.dialogs.error(e.operatorText());
        return false;
    }
    m_listed = true;
    m_gauge->setRange(0, 1);
    m_gauge->setValue(0);
    m_count->clear();
    return true;
}

void ResendPanel::integrar()
{
    if (m_running)
        return;
    // The first send with no list lists first. If that listing fails, listar has already told the
    // operator and nothing is sent. Later sends reuse the rows listed before, even after a run,
    // until listar is called again.
    if (!m_listed && !listar())
        return;

    ResendReport report;
    {
        // m_running is set before BusyAction and the event filter, and cleared after them. listar,
        // integrar and the close refusal therefore see the run for its whole length. BusyAction
        // ends with this block, before the result dialogs.
        m_running = true;
        // Touches on the screen are dropped while the run goes on, and both buttons are off.
        BusyAction busy(window(), m_sendButton, nullptr, QString());
        m_listButton->setEnabled(false);
        QWidget *screen = window();
        // The panel filters the window's own events, so eventFilter can refuse a Close while
        // m_running is set.
        screen->installEventFilter(this);

        RemoteCopyLock lock(m_station.folder);
        ResendEngine engine(m_station.dm.UniConnection_Local.database(), m_station.dm.UniConnection_Remoto.database(), m_table);
        // The engine only borrows the lock and its wait bound; both live until the end of this
        // block.
        engine.setLock(&lock, LockWaitMs);
        // The keys are taken once at the start, so rows listed later do not join this run.
        report = engine.send(m_model->keys(), m_station.clock(), [this](qint64 done, qint64 total) {
            showProgress(done, total);
            // Between two batches: the gauge and the rest of the screen paint now.
            QCoreApplication::processEvents();
        });

        screen->removeEventFilter(this);
        m_listButton->setEnabled(true);
        m_running = false;
    }
    qCInfo(lcResendPanel).noquote() << ResendEngine::layout(m_table).name << "resend:" << report.listed << "listed,"
                                    << report.sent << "sent," << report.onlyMarked << "only marked," << report.left << "left";
    if (report.complete()) {
        m_station.dialogs.success(resendtexts::Success);
        return;
    }
    qCWarning(lcResendPanel).noquote() << ResendEngine::layout(m_table).name << "resend incomplete:" << report.firstError;
    // The rows the run went past, each by its label and local row; then, when the run itself
    // stopped (the ERP gone), the connection text.
    if (!report.problems.isEmpty())
        m_station.dialogs.warning(resendtexts::problems(report.problems));
    // The failure text is shown when the run stopped. It is also shown when the run was incomplete
    // with no row problem to explain it, so an incomplete run never ends without an error message.
    if (report.stopped || report.problems.isEmpty())
        m_station.dialogs.error(resendtexts::Failure);
}

bool ResendPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The close box during a run: the window would go while the run still uses its panel.
    if (m_running && watched == window() && event->type() == QEvent::Close) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ResendPanel::showProgress(qint64 done, qint64 total)
{
    // total is clamped into 1..INT_MAX because QProgressBar takes int. A total of 0 gives a range
    // of 0..1 at value 0, never a busy bar, and done is clamped into that range.
    const int top = int(std::clamp<qint64>(total, 1, std::numeric_limits<int>::max()));
    m_gauge->setRange(0, top);
    m_gauge->setValue(int(std::clamp<qint64>(done, 0, top)));
    m_count->setText(QStringLiteral("%1 de %2 registros").arg(done).arg(total));
    // The run goes on between batches without the event loop: drawn now, not at its end.
    m_gauge->repaint();
    m_count->repaint();
}

} // namespace balvora
