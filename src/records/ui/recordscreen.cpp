/*
 * Holds the frame shared by the record screens: the operator list and confirmation, the pages, and
 * helpers to add step pages, a confirm page and keypads. The constructor only builds widgets.
 * FormCreate then fills the header, wires the pending count, creates the ScreenDataState from the
 * remote switch and opens the operator page. It must run before openList or loadList, which use
 * m_data. Confirm clicks disable the button during the call and refresh the pending count
 * afterwards, and closing asks the screen's close question.
 */
#include "records/ui/recordscreen.h"

#include "data/pendingrecords.h"
#include "data/tdm1.h"
#include "devices/operatorconfirmation.h"
#include "devices/operatorlist.h"
#include "devices/ui/operatorpage.h"
#include "devices/ui/screenlists.h"
#include "foundation/dialogs.h"
#include "kit/listpage.h"
#include "kit/pageset.h"
#include "kit/screenframe.h"
#include "kit/stepline.h"
#include "kit/topbar.h"
#include "kit/touchcontrols.h"
#include "kit/touchkeypad.h"
#include "kit/touchmetrics.h"
#include "records/recordtexts.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace balvora {

RecordScreen::RecordScreen(StationContext &context, FingerprintEngineFactory fingerprints, RecordScreenFrame frame, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_frame(std::move(frame))
    , m_fingerprints(std::move(fingerprints))
{
    setObjectName(m_frame.windowName);
    setWindowTitle(m_frame.title);
    // The screen deletes itself once closed, so a caller must not keep its pointer past the close.
    setAttribute(Qt::WA_DeleteOnClose);

    // The operator list reads the local database with a query chosen by the fingerprint setting
    // and the engine. The confirmation works on that same list, so it is created afterwards.
    m_operators = std::make_unique<OperatorList>(m_context.dm.UniConnection_Local.database(),
                                                 operatorQuery(m_frame.fingerprint, m_context.dm.UniConnection_Local.engine()));
    m_confirmation = std::make_unique<OperatorConfirmation>(m_frame.fingerprint, m_context.dialogs, m_context.config,
                                                            m_fingerprints, *m_operators);

    const ScreenFrame screenFrame = ScreenFrame::build(this, m_frame.title, m_frame.indicator);
    m_connection = screenFrame.connection;
    m_pages = screenFrame.pages;
    m_costCentres = TouchControls::caption(QString(), screenFrame.top, QStringLiteral("sLabel1"));
    m_costCentres->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Three cost centres beside the title and the indicator are wider than a 1024 panel: the
    // line wraps instead of widening the window past the screen.
    m_costCentres->setWordWrap(true);
    screenFrame.top->addIndicator(m_costCentres);

    m_operatorPage = OperatorPage::addFirstPage(m_pages, *m_operators, m_context.dialogs, this);
    m_steps = screenFrame.steps;
    // Step 0 shows the current operator's name, read again each time the step line asks.
    m_steps->setChoice(0, [this] { return operatorName(); });
}

RecordScreen::~RecordScreen() = default;

void RecordScreen::FormCreate()
{
    m_costCentres->setText(recordtexts::costCentreHeader(m_context.config));
    // On one line when the room allows it; a wrapped label would take its narrowest width.
    m_costCentres->setMinimumWidth(
        qMin(QFontMetrics(m_costCentres->font()).horizontalAdvance(m_costCentres->text()) + 2, TouchMetrics::forWidget(this).unit() * 4));
    m_connection->setPendingCount(
        [this] { return pendingRecordCount(m_context.dm.UniConnection_Local.database(), m_context.config); });
    // The remote switch decides whether a record is copied at all; the state of the remote
    // connection now decides where the lists are read and what the indicator says.
    m_data = std::make_unique<ScreenDataState>(m_context.dm, m_frame.erpQueries, readRemoteSwitch(m_context.config, m_context.dialogs),
                                               [this](bool connected) { m_connection->showState(connected); });
    // Without an engine the screen stays on its operator page with an empty list, as the error
    // already told.
    const bool engine = m_confirmation->createForScreen();
    // The data state is created whether or not an engine exists, so later list calls always find
    // one.
    m_data->create();
    if (engine)
        m_operatorPage->open();
    showPage(0);
}

void RecordScreen::showFullScreenWindow()
{
    showOverWholeScreen(this);
}

void RecordScreen::showPage(int page)
{
    m_pages->setCurrentIndex(page);
}

int RecordScreen::currentPage() const
{
    return m_pages->currentIndex();
}

bool RecordScreen::confirmOperator()
{
    // When proximo() fails, the page is left unchanged and the caller gets false.
    if (!m_confirmation->proximo())
        return false;
    m_operatorPage->showCurrent();
    return true;
}

QString RecordScreen::operatorName() const
{
    const OperatorRow *row = m_operators->current();
    // With no current row, for example before the list is opened, the name is empty.
    return row ? row->nome : QString();
}

bool RecordScreen::openList(QueryRowsModel *model, QTableView *grid, const ScreenDataState::Read &read)
{
    return ScreenLists::open(*m_data, m_context.dialogs, model, grid, read);
}

bool RecordScreen::loadList(QueryRowsModel *model, const ScreenDataState::Read &read)
{
    return ScreenLists::load(*m_data, m_context.dialogs, model, read);
}

QWidget *RecordScreen::addWorkPage(const QString &caption, const QString &header, QWidget *body, const QList<QWidget *> &buttons,
                                   QWidget *leftmost)
{
    const TouchMetrics m = TouchMetrics::forWidget(this);
    auto *page = new QWidget;
    // Each page has a title on top, the body taking all spare height with stretch 1, and a button
    // row at the bottom.
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(m.gap());
    layout->addWidget(TouchControls::title(header, page));
    body->setParent(page);
    layout->addWidget(body, 1);
    auto *row = new QHBoxLayout;
    row->setSpacing(m.gap() * 2);
    // The optional leftmost widget sits at the left edge, and the stretch pushes the other buttons
    // to the right in the order given.
    if (leftmost) {
        leftmost->setParent(page);
        row->addWidget(leftmost);
    }
    row->addStretch();
    for (QWidget *button : buttons) {
        button->setParent(page);
        row->addWidget(button);
    }
    layout->addLayout(row);
    // Pages are appended, so a page's index is the order of its add call; backPage and showPage
    // rely on that order.
    m_pages->addPage(page, caption);
    return page;
}

QPushButton *RecordScreen::addStepPage(const QString &caption, const QString &header, QWidget *body, const QString &backName,
                                       const QString &nextName, int backPage)
{
    QPushButton *back = TouchControls::button(backName, QStringLiteral("Anterior"));
    QPushButton *next = TouchControls::button(nextName, QStringLiteral("Próximo"));
    // The way out of the screen at the far left, where every step page of the wizards has it.
    addWorkPage(caption, header, body, {back, next}, ListPage::closeButton(this));
    // "Anterior" always goes to the fixed backPage. "Próximo" is returned unconnected so the
    // caller can attach its own checks.
    connect(back, &QPushButton::clicked, this, [this, backPage] { showPage(backPage); });
    return next;
}

void RecordScreen::addConfirmPage(const QString &caption, const QString &header, QWidget *body, const ConfirmButtons &names,
                                  int backPage, std::function<void()> confirm)
{
    QPushButton *back = TouchControls::button(names.back, QStringLiteral("Anterior"));
    // m_confirmar keeps only one confirm button, so a second addConfirmPage would replace the
    // first.
    m_confirmar = TouchControls::button(names.confirm, QStringLiteral("Confirmar"));
    QPushButton *fechar = TouchControls::button(names.close, QStringLiteral("Fechar"));
    addWorkPage(caption, header, body, {back, m_confirmar, fechar});
    connect(back, &QPushButton::clicked, this, [this, backPage] { showPage(backPage); });
    connect(m_confirmar, &QPushButton::clicked, this, [this, confirm = std::move(confirm)] {
        // The button is disabled during confirm() so a second tap cannot start another batch. The
        // scope guard re-enables it and refreshes the pending count even when confirm() throws.
        m_confirmar->setEnabled(false);
        const auto reenable = qScopeGuard([this] {
            m_confirmar->setEnabled(true);
            m_connection->refreshPending();   // the copy may have failed, or a resend caught up
        });
        confirm();
    });
    // "Fechar" goes through close(), so the question asked in closeEvent still applies.
    connect(fechar, &QPushButton::clicked, this, &QWidget::close);
}

TouchKeypad *RecordScreen::keypad(const QString &name, QWidget *parent)
{
    auto *pad = new TouchKeypad(parent);
    pad->setObjectName(name);
    return pad;
}

void RecordScreen::closeEvent(QCloseEvent *event)
{
    // When the question is refused, the event is ignored and the screen stays open. Accepting it
    // lets WA_DeleteOnClose delete the screen.
    if (!m_context.confirmClose(m_frame.closeQuestion)) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace balvora
