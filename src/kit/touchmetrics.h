#pragma once

#include <QFont>
#include <QSize>

class QScreen;
class QWidget;

namespace balvora {

// The one touch unit of the station's screens, from the panel's size and dpi: the smallest side
// of anything an operator touches. 60 px on a 96 dpi panel of 1024 x 768, larger on a panel with
// more dots per inch or more room; every size and font of the kit is a multiple of it, so a change
// of panel or of touch size is made here only.
class TouchMetrics
{
public:
    // The design area the screens' pixel positions were drawn on.
    static constexpr QSize ReferenceSize{1130, 700};
    static constexpr int MinimumTarget = 60;   // px at 96 dpi
    static constexpr int MinimumGap = 8;       // px at 96 dpi between two targets
    static constexpr int MinimumListText = 20; // px at 96 dpi

    // From a panel's size in pixels and its logical dpi.
    static TouchMetrics forPanel(QSize panel, qreal dpi);
    // The screen a station window covers; the primary screen for a window not shown yet.
    static TouchMetrics forScreen(const QScreen *screen);
    static TouchMetrics forWidget(const QWidget *widget);

    int unit() const { return m_unit; }             // touch target side
    int gap() const { return m_gap; }               // space between targets
    int listRowHeight() const { return m_unit; }
    int textPixels() const { return m_text; }       // list rows, captions, side panel
    int titlePixels() const { return m_text * 6 / 5; }
    int buttonPixels() const { return m_text; }
    int fieldPixels() const { return m_text * 9 / 5; }  // the large weight and units fields
    // The scale of the reference design on this panel (1 at 1130 x 700 and 96 dpi).
    qreal designScale() const { return m_designScale; }

    enum class Face { Text, Title, Button, Field, Key };
    QFont font(Face face) const;

private:
    int m_unit = MinimumTarget;
    int m_gap = MinimumGap;
    int m_text = MinimumListText;
    qreal m_designScale = 1.0;
};

} // namespace balvora
