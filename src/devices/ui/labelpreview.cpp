/*
 * Shows the first label that ZplPreview renders from a text and keeps the renderer's list of what
 * it could not draw. showLabel clears the widget, renders, and stores the unscaled image. rescale
 * then fits that image into the widget at each resize, so every resize scales from the stored
 * image and not from the previous pixmap.
 */
#include "devices/ui/labelpreview.h"

#include "devices/zplpreview.h"
#include "kit/touchmetrics.h"

#include <QLoggingCategory>
#include <QPixmap>
#include <QResizeEvent>

Q_LOGGING_CATEGORY(lcLabelPreview, "balvora.preview")

namespace balvora {

LabelPreview::LabelPreview(const QString &name, QWidget *parent)
    : QLabel(parent)
{
    setObjectName(name);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Box);
    // The minimum size is four touch units wide and two high, scaled to this widget's screen.
    setMinimumSize(TouchMetrics::forWidget(this).unit() * 4, TouchMetrics::forWidget(this).unit() * 2);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setStyleSheet(QStringLiteral("background: white;"));
}

void LabelPreview::clear()
{
    m_image = {};
    m_unsupported.clear();
    setToolTip({});
    QLabel::clear();
}

void LabelPreview::showLabel(const QString &zpl)
{
    // Clearing first means an empty text, or a render with no label, leaves no old picture or
    // tooltip behind.
    clear();
    if (zpl.isEmpty())
        return;
    const ZplPreview::Result result = ZplPreview().render(zpl);
    m_unsupported = result.unsupported;
    if (!m_unsupported.isEmpty()) {
        qCWarning(lcLabelPreview).noquote() << "parte da etiqueta fora da prévia:" << m_unsupported.join(QStringLiteral("; "));
        setToolTip(QStringLiteral("A prévia pode diferir da etiqueta impressa."));
    }
    // When there is no label the picture stays blank, but the unsupported tooltip set above
    // remains.
    if (result.labels.isEmpty())
        return;
    m_image = result.labels.first().image;
    rescale();
}

void LabelPreview::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    rescale();
}

void LabelPreview::rescale()
{
    if (m_image.isNull())
        return;
    // contentsRect leaves out the box frame, so the scaled picture never covers it.
    const QSize room = contentsRect().size();
    setPixmap(QPixmap::fromImage(m_image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

} // namespace balvora
