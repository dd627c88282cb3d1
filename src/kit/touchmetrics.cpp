/*
 * Turns a panel's pixel size and logical dpi into the kit's touch unit, gap and text size, and
 * builds fonts from them; forWidget and forScreen only choose which screen to measure.
 */
#include "kit/touchmetrics.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace balvora {

TouchMetrics TouchMetrics::forPanel(QSize panel, qreal dpi)
{
    // A finger does not shrink with the pixels: the minimum follows the dpi. A larger panel gives
    // proportionally larger targets, so the pages fill it instead of floating in one corner.
    const qreal dpiScale = std::max<qreal>(1.0, dpi / 96.0);
    // Example: a 1280 x 1024 panel at 96 dpi gives dpiScale 1 and room min(1.25, 1.333) = 1.25, so
    // the unit is 75, the gap 10 and the text 25.
    const qreal room = std::min(panel.width() / 1024.0, panel.height() / 768.0);
    // The dpi factor and the room factor are not multiplied; the larger one wins, and the result
    // is never below 1.
    const qreal scale = std::max(dpiScale, room);
    TouchMetrics m;
    m.m_unit = int(std::lround(MinimumTarget * scale));
    m.m_gap = int(std::lround(MinimumGap * scale));
    m.m_text = int(std::lround(MinimumListText * scale));
    // Not clamped and blind to dpi: a 1024 x 768 panel gives min(0.906, 1.097) = 0.906.
    m.m_designScale = std::min(panel.width() / qreal(ReferenceSize.width()), panel.height() / qreal(ReferenceSize.height()));
    return m;
}

TouchMetrics TouchMetrics::forScreen(const QScreen *screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return forPanel(QSize(1024, 768), 96);
    return forPanel(screen->geometry().size(), screen->logicalDotsPerInch());
}

TouchMetrics TouchMetrics::forWidget(const QWidget *widget)
{
    return forScreen(widget ? widget->screen() : nullptr);
}

QFont TouchMetrics::font(Face face) const
{
    QFont f;
    switch (face) {
    case Face::Text:
        f.setPixelSize(textPixels());
        break;
    case Face::Title:
        f.setPixelSize(titlePixels());
        f.setBold(true);
        break;
    case Face::Button:
        f.setPixelSize(buttonPixels());
        f.setBold(true);
        break;
    case Face::Field:
        f.setPixelSize(fieldPixels());
        f.setBold(true);
        break;
    case Face::Key:
        // Same size as Title, with integer division: a text size of 25 gives 30.
        f.setPixelSize(m_text * 6 / 5);
        f.setBold(true);
        break;
    }
    return f;
}

} // namespace balvora
