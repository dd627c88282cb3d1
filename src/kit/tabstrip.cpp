#include "kit/tabstrip.h"

#include "kit/choicegroup.h"
#include "kit/touchmetrics.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace balvora {

TabStrip::TabStrip(const QString &name, QTabWidget *tabs, QWidget *parent)
    : QWidget(parent)
{
    const TouchMetrics m = TouchMetrics::forWidget(parent);
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions.append(tabs->tabText(i).trimmed());

    // As many tabs to a row as the widest caption leaves room for on this panel.
    const QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const int room = (screen ? screen->availableGeometry().width() : TouchMetrics::ReferenceSize.width()) - m.gap() * 6;
    const QFontMetrics metrics(m.font(TouchMetrics::Face::Button));
    int widest = m.unit() * 3;
    for (const QString &caption : std::as_const(captions))
        widest = qMax(widest, metrics.horizontalAdvance(caption) + m.gap() * 6);
    const int perRow = qBound(1, (room + m.gap() * 2) / (widest + m.gap() * 2), int(captions.size()));
    const int rows = (int(captions.size()) + perRow - 1) / perRow;
    // Rows of equal length, so no tab stands alone on the last one.
    const int columns = (int(captions.size()) + rows - 1) / rows;

    setObjectName(name + QStringLiteral("Strip"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_choices = new ChoiceGroup(name, captions, this, columns);
    for (QAbstractButton *b : m_choices->group()->buttons())
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(m_choices);

    tabs->tabBar()->hide();
    m_choices->setCheckedId(tabs->currentIndex());
    connect(m_choices->group(), &QButtonGroup::idClicked, tabs, &QTabWidget::setCurrentIndex);
    // A tab chosen by the screen itself (back to the first tab) is marked too.
    connect(tabs, &QTabWidget::currentChanged, m_choices, &ChoiceGroup::setCheckedId);
}

} // namespace balvora
