/*
 * Builds the strip above a screen's pages, filled with the panel colour. A non-wrapping title sits
 * at the left, then a stretch, so indicators added later line up at the right.
 */
#include "kit/topbar.h"

#include "kit/touchcontrols.h"
#include "kit/touchmetrics.h"
#include "kit/touchpalette.h"

#include <QHBoxLayout>
#include <QLabel>

namespace balvora {

TopBar::TopBar(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    const TouchMetrics m = TouchMetrics::forWidget(parent);
    setObjectName(QStringLiteral("topBar"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, TouchPalette::panel());
    setPalette(p);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(m.gap() * 2, m.gap() / 2, m.gap() * 2, m.gap() / 2);
    m_row->setSpacing(m.gap() * 2);
    QLabel *caption = TouchControls::title(title, this);
    caption->setWordWrap(false);
    m_row->addWidget(caption);
    m_row->addStretch();
}

// Reparents `indicator` to the bar and places it after the stretch, in call order.
void TopBar::addIndicator(QWidget *indicator)
{
    indicator->setParent(this);
    m_row->addWidget(indicator);
}

} // namespace balvora
