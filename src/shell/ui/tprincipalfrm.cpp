#include "shell/ui/tprincipalfrm.h"

#include "shell/stationconfig.h"

#include <QApplication>
#include <QCloseEvent>
#include <QResizeEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

namespace balvora {

namespace {

struct ServiceButton
{
    const char *name;
    const char *caption;
    QPoint position;   // on the 1130 x 700 design area
    QStyle::StandardPixmap picture;
};

const ServiceButton ServiceButtons[] = {
    {"sBitBtn1", "Apontamento de Produção", {56, 80}, QStyle::SP_FileDialogDetailedView},
    {"sBitBtn2", "Solicitação de Serviços", {605, 80}, QStyle::SP_MessageBoxWarning},
    {"sBitBtn3", "Apontamento de Perdas", {56, 290}, QStyle::SP_TrashIcon},
    {"sBitBtn4", "Transferência de Produto", {605, 290}, QStyle::SP_ArrowRight},
    {"sBitBtn5", "Horas Improdutivas", {56, 500}, QStyle::SP_MediaPause},
    {"sBitBtn6", "Configurações", {605, 500}, QStyle::SP_FileDialogListView},
};

} // namespace

TPrincipalFrm::TPrincipalFrm(StationContext &context, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , m_context(context)
    , m_factories(6)
    , m_openWindows(6)
{
    setObjectName(QStringLiteral("PrincipalFrm"));
    setWindowTitle(QStringLiteral("Central de Serviços"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("sPanel1"));
    panel->setGeometry(0, 0, 1130, 700);
    panel->setMinimumSize(1130, 700);

    QFont font = this->font();
    font.setPixelSize(32);
    font.setBold(true);
    for (int i = 0; i < 6; ++i) {
        const ServiceButton &def = ServiceButtons[i];
        auto *button = new QToolButton(panel);
        button->setObjectName(QLatin1String(def.name));
        button->setText(QString::fromUtf8(def.caption));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIcon(QIcon(style()->standardIcon(def.picture).pixmap(96, 96).scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        button->setIconSize(QSize(96, 96));
        // 32-pixel bold, unless a caption would not fit the button in the installed face.
        QFont fitted = font;
        while (fitted.pixelSize() > 20 && QFontMetrics(fitted).horizontalAdvance(button->text()) > 469 - 24)
            fitted.setPixelSize(fitted.pixelSize() - 1);
        button->setFont(fitted);
        button->setGeometry(QRect(def.position, QSize(469, 200)));
        button->setEnabled(false);
        if (i == 0) {
            QPalette p = button->palette();
            for (auto group : {QPalette::Active, QPalette::Inactive})
                p.setColor(group, QPalette::ButtonText, p.color(QPalette::Link));
            button->setPalette(p);
        }
        const auto service = static_cast<Service>(i + 1);
        connect(button, &QToolButton::clicked, this, [this, service] { openService(service); });
    }

    auto *fechar = new QToolButton(this);
    fechar->setObjectName(QStringLiteral("sBitBtn8"));
    fechar->setText(QStringLiteral("Fechar"));
    fechar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QFont small = this->font();
    small.setPixelSize(20);
    small.setBold(true);
    fechar->setFont(small);
    fechar->setFixedSize(104, 65);
    fechar->move(1130 - 104 - 8, 8);
    connect(fechar, &QToolButton::clicked, this, &QWidget::close);
}

void TPrincipalFrm::setServiceWindow(Service service, ServiceWindowFactory factory)
{
    m_factories[service - 1] = std::move(factory);
    if (auto *button = findChild<QToolButton *>(QStringLiteral("sBitBtn%1").arg(int(service))))
        button->setEnabled(bool(m_factories[service - 1]));
}

void TPrincipalFrm::showFullScreenMenu()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen) {
        move(screen->geometry().topLeft());   // the frame's corner
        resize(screen->geometry().size());
    }
    show();
}

void TPrincipalFrm::resizeEvent(QResizeEvent *event)
{
    // "Fechar" stays in the top right corner however wide the screen is; the service buttons keep
    // their places.
    if (auto *fechar = findChild<QToolButton *>(QStringLiteral("sBitBtn8")))
        fechar->move(width() - fechar->width() - 8, 8);
    QWidget::resizeEvent(event);
}

void TPrincipalFrm::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT closed();
}

QWidget *TPrincipalFrm::AddAChild(const ServiceWindowFactory &factory)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setUpdatesEnabled(false);
    QWidget *window = factory(m_context);
    setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    return window;
}

void TPrincipalFrm::openService(Service service)
{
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
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_context.config.CreateIniFile();
    QWidget::changeEvent(event);
}

} // namespace balvora
