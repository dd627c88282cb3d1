/*
 * Builds a fixed-size, frameless, partly transparent splash window with two icons, the product
 * name, a status line and a progress bar, centred on the primary screen. Each status text and
 * progress step is painted at once, because the event loop does not run during the blocking
 * startup steps. The wait cursor is pushed in the constructor and popped in the destructor, so the
 * two stay paired for the window's lifetime.
 */
#include "shell/ui/tsplashfrm.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>

namespace balvora {

TSplashFrm::TSplashFrm(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SplashFrm"));
    setFixedSize(497, 288);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // 200 out of 255, about 0.78 opacity.
    setWindowOpacity(200.0 / 255.0);

    auto *image1 = new QLabel(this);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(64, 64));
    image1->setGeometry(24, 24, 64, 64);
    auto *image2 = new QLabel(this);
    image2->setObjectName(QStringLiteral("Image2"));
    image2->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(64, 64));
    image2->setGeometry(409, 24, 64, 64);

    auto *name = new QLabel(QStringLiteral("Balvora"), this);
    name->setObjectName(QStringLiteral("Label2"));
    QFont big = name->font();
    big.setPixelSize(56);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    name->setGeometry(0, 90, 497, 80);

    m_status = new QLabel(QStringLiteral("Abrindo programa..."), this);
    m_status->setObjectName(QStringLiteral("Label1"));
    m_status->setGeometry(24, 200, 449, 24);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("sProgressBar1"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setGeometry(24, 236, 449, 24);

    // Without a primary screen the window keeps its default position; on a 1920x1080 screen the
    // top left lands at (711, 396).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TSplashFrm::~TSplashFrm()
{
    QApplication::restoreOverrideCursor();
}

void TSplashFrm::status(const QString &text)
{
    m_status->setText(text);
    // repaint() paints synchronously, since a queued update would wait for the blocked event loop.
    m_status->repaint();
}

void TSplashFrm::advance(int percent)
{
    // `percent` is an increment, capped at 100: at 90, advance(20) gives 100.
    m_progress->setValue(qMin(100, m_progress->value() + percent));
    m_progress->repaint();
}

} // namespace balvora
