/*
 * Lays out a screen as a top bar, holding the connection indicator, above a body with margins that
 * holds the step line and the page set. It returns pointers to all four parts so the screen can
 * fill them in. The page set is created first because the step line is built to follow it.
 */
#include "kit/screenframe.h"

#include "kit/pageset.h"
#include "kit/stepline.h"
#include "kit/topbar.h"
#include "kit/touchmetrics.h"

#include <QVBoxLayout>

namespace balvora {

ScreenFrame ScreenFrame::build(QWidget *screen, const QString &caption, const ConnectionIndicator::Names &indicatorNames)
{
    const TouchMetrics m = TouchMetrics::forWidget(screen);
    auto *outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    ScreenFrame frame;
    frame.top = new TopBar(caption, screen);
    frame.connection = new ConnectionIndicator(QStringLiteral("Banco Nerb"), frame.top, indicatorNames);
    frame.top->addIndicator(frame.connection);
    outer->addWidget(frame.top);

    frame.pages = new PageSet(QStringLiteral("sPageControl1"), screen);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(m.gap() * 2, m.gap(), m.gap() * 2, m.gap());
    body->setSpacing(m.gap());
    frame.steps = new StepLine(frame.pages, screen);
    body->addWidget(frame.steps);
    // The page set takes all of the body's stretch; the step line keeps only its own height.
    body->addWidget(frame.pages, 1);
    outer->addLayout(body, 1);
    return frame;
}

} // namespace balvora
