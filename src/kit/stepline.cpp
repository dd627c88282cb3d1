#include "kit/stepline.h"

#include "kit/pageset.h"
#include "kit/touchcontrols.h"
#include "kit/touchmetrics.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace balvora {

StepLine::StepLine(PageSet *pages, QWidget *screen, QWidget *parent)
    : QWidget(parent)
    , m_pages(pages)
{
    setObjectName(QStringLiteral("StepLine"));
    const TouchMetrics m = TouchMetrics::forWidget(parent);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m.gap() * 2);
    m_text = TouchControls::caption(QString(), this, QStringLiteral("StepLineText"));
    // A long line of choices is cut at its end rather than widening the screen.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_text->setMinimumWidth(m.unit());
    row->addWidget(m_text, 1);
    m_close = TouchControls::button(QStringLiteral("StepLineFechar"), QStringLiteral("Fechar"), this);
    row->addWidget(m_close);
    connect(m_close, &QPushButton::clicked, screen, &QWidget::close);
    connect(m_pages, &PageSet::currentChanged, this, &StepLine::refresh);
    refresh();
}

void StepLine::setChoice(int page, std::function<QString()> choice)
{
    m_choices[page] = std::move(choice);
}

void StepLine::setOwnExit(int page)
{
    m_ownExits.insert(page);
    refresh();
}

void StepLine::showEvent(QShowEvent *event)
{
    refresh();
    QWidget::showEvent(event);
}

QString StepLine::text() const
{
    return m_text->text();
}

void StepLine::refresh()
{
    const int current = m_pages->currentIndex();
    QStringList choices;
    for (const auto &[page, choice] : m_choices) {
        if (page >= current)
            break;
        const QString text = choice ? choice().simplified() : QString();
        if (!text.isEmpty())
            choices << text;
    }
    m_text->setText(compose(current, m_pages->count(), choices));
    m_close->setVisible(current >= 0 && !m_ownExits.count(current));
}

QString StepLine::compose(int page, int count, const QStringList &choices)
{
    QString line = QStringLiteral("%1/%2").arg(page + 1).arg(count);
    if (!choices.isEmpty())
        line += QStringLiteral(" · ") + choices.join(QStringLiteral(" › "));
    return line;
}

} // namespace balvora
