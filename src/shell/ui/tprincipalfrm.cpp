/*
 * Builds the station's main menu. A top band holds the remote connection indicator and a Fechar
 * button. Below it, a two-column grid holds six service buttons, each opening a window through a
 * factory given later by setServiceWindow. Each button stays disabled until its factory is set,
 * and Configurações also needs a settings login. Opened windows are kept per service and in
 * opening order, so a repeated touch or bringForward raises an existing visible window instead of
 * making another. fitToSize scales margins, gaps, captions and pictures with the window, and
 * timers refresh the connection state and poll a scheduled update that may close the menu.
 */
#include "shell/ui/tprincipalfrm.h"

#include "data/pendingrecords.h"
#include "data/tdm1.h"
#include "foundation/stationconfig.h"
#include "kit/connectionindicator.h"
#include "kit/touchmetrics.h"
#include "kit/touchpalette.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace balvora {

namespace {

// row and column place a button in the grid. The digit in name is also the Service value it opens.
struct ServiceButton
{
    const char *name;
    const char *caption;
    int row, column;   // left and right column, top to bottom
    QStyle::StandardPixmap picture;
};

// The digit in each name equals its index plus one, the Service value. setServiceWindow finds a
// button by building "sBitBtn%1" from that value.
const ServiceButton ServiceButtons[] = {
    {"sBitBtn1", "Apontamento de Produção", 0, 0, QStyle::SP_FileDialogDetailedView},
    {"sBitBtn2", "Solicitação de Serviços", 0, 1, QStyle::SP_MessageBoxWarning},
    {"sBitBtn3", "Apontamento de Perdas", 1, 0, QStyle::SP_TrashIcon},
    {"sBitBtn4", "Transferência de Produto", 1, 1, QStyle::SP_ArrowRight},
    {"sBitBtn5", "Horas Improdutivas", 2, 0, QStyle::SP_MediaPause},
    {"sBitBtn6", "Configurações", 2, 1, QStyle::SP_FileDialogListView},
};

// The design area's proportions: 469 x 200 buttons at x 56 and 605, y 80, 290 and 500.
constexpr int DesignSide = 56;
// Column gap: 56 + 469 + 80 = 605, the right column's x.
constexpr int DesignColumnGap = 80;
// Row gap: 80 + 200 + 10 = 290, the second row's y.
constexpr int DesignRowGap = 10;
// Height of the top band at the design size. It is also where the first row begins.
constexpr int DesignTop = 80;
constexpr int DesignCaptionPixels = 32;
// Picture side at the design size. Icons are rendered at twice this size so scaling up stays
// sharp.
constexpr int DesignPicture = 96;
// How often the menu looks again at the records waiting for the ERP (a resend may run beside it).
constexpr int PendingRefreshMs = 60 * 1000;

} // namespace

TPrincipalFrm::TPrincipalFrm(StationContext &context, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , m_context(context)
    , m_factories(6)
    , m_openWindows(6)
{
    setObjectName(QStringLiteral("PrincipalFrm"));
    setWindowTitle(QStringLiteral("Central de Serviços"));
    // Closing only hides the menu. The widget stays alive after closeEvent emits closed().
    setAttribute(Qt::WA_DeleteOnClose, false);
    const TouchMetrics m = TouchMetrics::forWidget(this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The ERP's state and the records waiting for it at the left, "Fechar" in the top right corner,
    // as large as any touch target.
    m_topBand = new QWidget(this);
    auto *top = new QHBoxLayout(m_topBand);
    top->setContentsMargins(0, 0, 8, 0);
    m_connection = new ConnectionIndicator(QStringLiteral("Banco Nerb"), m_topBand);
    m_connection->setPendingCount(
        [this] { return pendingRecordCount(m_context.dm.UniConnection_Local.database(), m_context.config); });
    top->addWidget(m_connection);
    top->addStretch();
    auto *fechar = new QToolButton(this);
    fechar->setObjectName(QStringLiteral("sBitBtn8"));
    fechar->setText(QStringLiteral("Fechar"));
    fechar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    fechar->setFont(m.font(TouchMetrics::Face::Button));
    // The minimum width is three units or the text width plus a gap on each side, whichever is
    // larger. The height is one unit.
    fechar->setMinimumSize(qMax(m.unit() * 3, QFontMetrics(fechar->font()).horizontalAdvance(fechar->text()) + 2 * m.gap()), m.unit());
    fechar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    top->addWidget(fechar);
    outer->addWidget(m_topBand);
    // One touch would end the station and leave a kiosk on its login prompt: it asks first.
    connect(fechar, &QToolButton::clicked, this, [this] {
        if (m_context.confirmClose(closeQuestion()))
            close();
    });

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("sPanel1"));
    m_grid = new QGridLayout(panel);
    outer->addWidget(panel, 1);

    for (int i = 0; i < 6; ++i) {
        const ServiceButton &def = ServiceButtons[i];
        auto *button = new QToolButton(panel);
        button->setObjectName(QLatin1String(def.name));
        button->setText(QString::fromUtf8(def.caption));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIcon(QIcon(style()->standardIcon(def.picture).pixmap(DesignPicture * 2, DesignPicture * 2)));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setMinimumSize(m.unit() * 3, m.unit() * 2);
        // The button stays disabled until setServiceWindow supplies a usable factory.
        button->setEnabled(false);
        // The first service's caption takes the palette's link colour in the Active and Inactive
        // groups. The Disabled group keeps its usual colour.
        if (i == 0) {
            QPalette p = button->palette();
            for (auto group : {QPalette::Active, QPalette::Inactive})
                p.setColor(group, QPalette::ButtonText, p.color(QPalette::Link));
            button->setPalette(p);
        }
        m_grid->addWidget(button, def.row, def.column);
        m_services.append(button);
        // Index 0 gives service 1, whose button is sBitBtn1.
        const auto service = static_cast<Service>(i + 1);
        connect(button, &QToolButton::clicked, this, [this, service] { openService(service); });
    }
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, 1);
    // Laying out at the reference size gives the grid sizes before the first resize event arrives.
    fitToSize(TouchMetrics::ReferenceSize);

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(1000);
    // Timer1 is not started here. Timer1Timer restarts it after each check.
    connect(m_timer1, &QTimer::timeout, this, &TPrincipalFrm::Timer1Timer);

    auto *pendingTimer = new QTimer(this);
    pendingTimer->setInterval(PendingRefreshMs);
    connect(pendingTimer, &QTimer::timeout, this, &TPrincipalFrm::refreshConnection);
    pendingTimer->start();
    // An immediate refresh shows the state without waiting a minute for the first tick.
    refreshConnection();
}

void TPrincipalFrm::refreshConnection()
{
    m_connection->showState(m_context.dm.UniConnection_Remoto.isConnected());
}

void TPrincipalFrm::fitToSize(QSize size)
{
    // The design's margins and gaps grow and shrink with the window, so at the design size the
    // buttons stand where the design has them and on any panel they fill it the same way.
    const qreal sx = size.width() / qreal(TouchMetrics::ReferenceSize.width());
    // At the reference size sx = sy = 1, which gives side 56, column gap 80, row gap 10 and band
    // height 80. At half width, side becomes 28 and the column gap 40, unless m.gap() is larger.
    const qreal sy = size.height() / qreal(TouchMetrics::ReferenceSize.height());
    const TouchMetrics m = TouchMetrics::forWidget(this);
    const int side = int(std::lround(DesignSide * sx));
    m_grid->setContentsMargins(side, 0, side, 0);
    m_grid->setHorizontalSpacing(qMax(m.gap(), int(std::lround(DesignColumnGap * sx))));
    m_grid->setVerticalSpacing(qMax(m.gap(), int(std::lround(DesignRowGap * sy))));
    m_topBand->setFixedHeight(qMax(m.unit() + 2 * m.gap(), int(std::lround(DesignTop * sy))));
    if (auto *top = m_topBand->layout())
        top->setContentsMargins(side, m.gap(), 8, m.gap());   // the indicator over the left column

    // One caption size for all six: the design's, unless the longest caption would not fit.
    const qreal scale = qMin(sx, sy);
    // The two columns share the width left after both side margins and the gap. For example, a
    // width of 1130 gives (1130 - 112 - 80) / 2 = 469, the design's button width.
    const int buttonWidth = (size.width() - 2 * side - m_grid->horizontalSpacing()) / 2;
    QFont font = this->font();
    font.setBold(true);
    // The smaller scale keeps captions within both dimensions. The size never goes below
    // m.textPixels().
    font.setPixelSize(qMax(m.textPixels(), int(DesignCaptionPixels * scale)));
    auto fits = [&] {
        const QFontMetrics metrics(font);
        for (const QToolButton *b : std::as_const(m_services))
            if (metrics.horizontalAdvance(b->text()) > buttonWidth - 2 * m.gap())
                return false;
        return true;
    };
    // The size shrinks one pixel at a time until every caption fits its button less a gap on each
    // side. The loop stops at m.textPixels() even if a caption is still too wide.
    while (font.pixelSize() > m.textPixels() && !fits())
        font.setPixelSize(font.pixelSize() - 1);
    // Pictures stay square and at least one touch unit wide.
    const int picture = qMax(m.unit(), int(DesignPicture * scale));
    for (QToolButton *b : std::as_const(m_services)) {
        b->setFont(font);
        b->setIconSize(QSize(picture, picture));
    }
}

void TPrincipalFrm::setServiceWindow(Service service, ServiceWindowFactory factory)
{
    // service must be 1 to 6 to land in the six slots.
    m_factories[service - 1] = std::move(factory);
    // Configurações becomes usable only when both its factory and the settings login are set.
    const bool usable = m_factories[service - 1] && (service != Configuracoes || m_settingsLogin);
    if (auto *button = findChild<QToolButton *>(QStringLiteral("sBitBtn%1").arg(int(service))))
        button->setEnabled(usable);
}

void TPrincipalFrm::setSettingsLogin(SettingsLoginWindow login)
{
    m_settingsLogin = std::move(login);
    // Re-applying the current factory makes the Configurações button's enabled state follow the
    // new login.
    setServiceWindow(Configuracoes, m_factories[Configuracoes - 1]);
}

void TPrincipalFrm::setScheduledUpdate(std::function<bool(StationContext &)> check)
{
    m_scheduledUpdate = std::move(check);
}

void TPrincipalFrm::Timer1Timer()
{
    // Stopping the timer keeps it from firing again while the check runs. It restarts before any
    // close.
    m_timer1->stop();
    const bool due = m_scheduledUpdate && m_scheduledUpdate(m_context);
    m_timer1->start();
    // A due update closes the menu. closeEvent then emits closed() if the close is accepted.
    if (due)
        close();
}

void TPrincipalFrm::sBitBtn6Click()
{
    const ServiceWindowFactory &factory = m_factories[Configuracoes - 1];
    if (!factory || !m_settingsLogin)
        return;
    // A visible settings window is raised without asking for the password again.
    if (QWidget *open = m_openWindows[Configuracoes - 1]; open && open->isVisible()) {
        bringWindowForward(open);
        return;
    }
    // The menu is disabled during login and creation, so a second touch cannot start another.
    setEnabled(false);
    m_settingsLogin(m_context);
    // The login sets Senha_Valida. It is reset to false below, so every later opening asks again.
    if (m_context.Senha_Valida) {
        QWidget *window = AddAChild(factory);
        m_openWindows[Configuracoes - 1] = window;
        // Null entries, such as from a factory that returned none, are dropped before appending.
        // The newest window stays last, which bringForward relies on.
        m_openOrder.removeAll(nullptr);
        m_openOrder.append(window);
    }
    setEnabled(true);
    m_context.Senha_Valida = false;
}

void TPrincipalFrm::showFullScreenMenu()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen) {
        // The frame's corner goes to the primary screen's corner and the size becomes the
        // screen's. Without a screen, the menu is only shown.
        move(screen->geometry().topLeft());   // the frame's corner
        resize(screen->geometry().size());
    }
    show();
}

void TPrincipalFrm::resizeEvent(QResizeEvent *event)
{
    // Buttons and gaps are refitted to the new size before the base handler runs.
    fitToSize(event->size());
    QWidget::resizeEvent(event);
}

void TPrincipalFrm::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // closed() is emitted only when the close was not ignored.
    if (event->isAccepted())
        Q_EMIT closed();
}

QWidget *TPrincipalFrm::AddAChild(const ServiceWindowFactory &factory)
{
    // A wait cursor shows and the menu stops repainting while the factory builds the window. Both
    // are undone in reverse order.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setUpdatesEnabled(false);
    QWidget *window = factory(m_context);
    setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    return window;
}

void TPrincipalFrm::openService(Service service)
{
    // Configurações goes through the password path.
    if (service == Configuracoes) {
        sBitBtn6Click();
        return;
    }
    const ServiceWindowFactory &factory = m_factories[service - 1];
    if (!factory)
        return;
    if (QWidget *open = m_openWindows[service - 1]; open && open->isVisible()) {
        bringWindowForward(open);
        return;
    }
    setEnabled(false);
    QWidget *window = AddAChild(factory);
    setEnabled(true);
    m_openWindows[service - 1] = window;
    m_openOrder.removeAll(nullptr);
    m_openOrder.append(window);
}

void TPrincipalFrm::bringForward()
{
    // An active modal widget wins. Otherwise the newest visible window in opening order wins, and
    // with neither the menu itself is raised.
    QWidget *front = QApplication::activeModalWidget();
    for (qsizetype i = m_openOrder.size() - 1; !front && i >= 0; --i) {
        if (m_openOrder[i] && m_openOrder[i]->isVisible())
            front = m_openOrder[i];
    }
    bringWindowForward(front ? front : this);
}

void TPrincipalFrm::bringWindowForward(QWidget *window)
{
    // Only a minimised window is restored: a service screen keeps its full-screen state.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void TPrincipalFrm::changeEvent(QEvent *event)
{
    // Keys deleted from the configuration while the station runs come back when the operator
    // returns to the menu.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // Each return to the menu completes the configuration file and refreshes the connection
        // state.
        m_context.config.CreateIniFile();
        refreshConnection();
    }
    QWidget::changeEvent(event);
}

} // namespace balvora
