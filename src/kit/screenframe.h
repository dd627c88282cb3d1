#pragma once

#include "kit/connectionindicator.h"

#include <QString>

class QWidget;

namespace balvora {

class PageSet;
class StepLine;
class TopBar;

// The frame of a shop-floor screen, laid out over the whole of `screen`: the top bar with the
// screen's caption and the remote database's indicator ("Banco Nerb"), and under it, within the
// kit's margins, the step line (StepLine) over the page set `sPageControl1`. The screen adds its
// pages, the choices its step line names, and what else its top bar shows, to the parts returned.
struct ScreenFrame
{
    TopBar *top;
    ConnectionIndicator *connection;
    PageSet *pages;
    StepLine *steps;

    static ScreenFrame build(QWidget *screen, const QString &caption,
                             const ConnectionIndicator::Names &indicatorNames = ConnectionIndicator::Names());
};

} // namespace balvora
