#include "kit/statusline.h"

#include "kit/touchcontrols.h"
#include "kit/touchmetrics.h"
#include "kit/touchpalette.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace balvora {

StatusLine::StatusLine(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    const TouchMetrics m = TouchMetrics::forWidget(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m.gap() / 2);
    m_status = TouchControls::caption(text, this, QStringLiteral("sLabel20"));
    m_status->setFont(m.font(TouchMetrics::Face::Title));
    m_status->setWordWrap(true);
    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName(QStringLiteral("sGauge1"));
    m_gauge->setRange(0, 100);
    m_gauge->setValue(0);
    m_gauge->setMinimumHeight(m.unit() * 2 / 3);
    m_gauge->setFont(m.font(TouchMetrics::Face::Text));
    m_total = TouchControls::caption(QString(), this, QStringLiteral("sLabel21"));
    column->addWidget(m_status);
    column->addWidget(m_gauge);
    column->addWidget(m_total);
}

void StatusLine::setStatus(const QString &text, const QColor &colour)
{
    m_status->setText(text);
    TouchPalette::setTextColour(m_status, colour);
    m_status->repaint();
}

QString StatusLine::status() const
{
    return m_status->text();
}

QColor StatusLine::statusColour() const
{
    return m_status->palette().color(QPalette::WindowText);
}

void StatusLine::setProgress(int position, int maximum, const QString &total)
{
    // A gauge refuses a position outside its range; work past its end shows full.
    const int top = qMax(maximum, 1);
    m_gauge->setRange(0, top);
    m_gauge->setValue(qBound(0, position, top));
    m_total->setText(total);
    // Drawn now: the work that moved it may go on without returning to the event loop, and the
    // gauge would show its old value until something else is drawn.
    m_gauge->repaint();
    m_total->repaint();
}

void StatusLine::clearTotal()
{
    m_total->clear();
}

void StatusLine::setProgressShown(bool shown)
{
    m_gauge->setVisible(shown);
    m_total->setVisible(shown);
}

} // namespace balvora
