/*
 * Builds a panel with a filled background that stacks captioned value labels from the top and
 * pushes button rows to the bottom. The first addButtons() call inserts the stretch, so a field
 * added after it lands below the buttons. addField() calls therefore belong before addButtons().
 */
#include "kit/sidepanel.h"

#include "kit/touchcontrols.h"
#include "kit/touchmetrics.h"
#include "kit/touchpalette.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace balvora {

SidePanel::SidePanel(const QString &name, QWidget *parent)
    : QWidget(parent)
{
    const TouchMetrics m = TouchMetrics::forWidget(parent);
    setObjectName(name);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, TouchPalette::panel());
    setPalette(p);
    // As wide as its widest button needs at least; the page gives it a share of the rest.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(m.gap(), m.gap(), m.gap(), m.gap());
    m_layout->setSpacing(m.gap() / 2);
}

QLabel *SidePanel::addField(const QString &caption, const QString &valueName)
{
    m_layout->addWidget(TouchControls::caption(caption, this));
    QLabel *value = TouchControls::value(this, valueName);
    m_layout->addWidget(value);
    m_layout->addSpacing(TouchMetrics::forWidget(this).gap());
    return value;
}

void SidePanel::addButtons(const QList<QAbstractButton *> &buttons)
{
    const TouchMetrics m = TouchMetrics::forWidget(this);
    // Only the first button row gets the stretch above it. Later rows are set apart by one gap,
    // which keeps all button rows together at the bottom.
    if (!m_fieldsEnded) {
        m_layout->addStretch();
        m_fieldsEnded = true;
    } else {
        m_layout->addSpacing(m.gap());
    }
    auto *row = new QHBoxLayout;
    row->setSpacing(m.gap());
    for (QAbstractButton *b : buttons) {
        b->setParent(this);
        // Each button in a row expands, so the buttons share the row's width.
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        row->addWidget(b);
    }
    m_layout->addLayout(row);
}

} // namespace balvora
