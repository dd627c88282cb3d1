/*
 * Shows one line over a PageSet with the current page number and the choices made on earlier
 * pages. refresh() rebuilds the line when the page changes and when the widget is shown, and
 * showText() shortens it again on resize. Choices are callbacks keyed by page index and are asked
 * only when the line is rebuilt.
 */
#include "kit/stepline.h"

#include "kit/pageset.h"
#include "kit/touchcontrols.h"
#include "kit/touchmetrics.h"

#include <QHBoxLayout>
#include <QLabel>

namespace balvora {

StepLine::StepLine(PageSet *pages, QWidget *parent)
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
    connect(m_pages, &PageSet::currentChanged, this, &StepLine::refresh);
    refresh();
}

void StepLine::setChoice(int page, std::function<QString()> choice)
{
    // Setting the same page twice replaces its callback.
    m_choices[page] = std::move(choice);
}

void StepLine::showEvent(QShowEvent *event)
{
    refresh();
    QWidget::showEvent(event);
}

void StepLine::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    showText();
}

QString StepLine::text() const
{
    return m_full;
}

void StepLine::showText()
{
    const int room = m_text->contentsRect().width();
    // Before layout the label has no width, so the full text is shown rather than shortened to
    // nothing.
    m_text->setText(room > 0 ? m_text->fontMetrics().elidedText(m_full, Qt::ElideMiddle, room) : m_full);
    m_text->setAccessibleName(m_full);
}

void StepLine::refresh()
{
    const int current = m_pages->currentIndex();
    QStringList choices;
    // The map is ordered by page, so choices appear in page order and the loop stops at the first
    // page not before the current one. On page 2, for example, only pages 0 and 1 are asked.
    for (const auto &[page, choice] : m_choices) {
        if (page >= current)
            break;
        // An empty callback, or one that returns blank text, adds nothing, so no empty part
        // appears between the " › " marks.
        const QString text = choice ? choice().simplified() : QString();
        if (!text.isEmpty())
            choices << text;
    }
    m_full = compose(current, m_pages->count(), choices);
    showText();
}

QString StepLine::compose(int page, int count, const QStringList &choices)
{
    // The page index is zero-based, so index 2 of 6 gives "3/6". A page set with no pages has
    // current index -1 and gives "0/0".
    QString line = QStringLiteral("%1/%2").arg(page + 1).arg(count);
    if (!choices.isEmpty())
        line += QStringLiteral(" · ") + choices.join(QStringLiteral(" › "));
    return line;
}

} // namespace balvora
