#pragma once

#include <QImage>
#include <QLabel>
#include <QStringList>

namespace balvora {

// The picture of a label before it is printed: the very text the printer will receive, drawn by
// ZplPreview and scaled into the widget, turned as the label is read. What the renderer could not
// draw is written under the picture, so the operator is not shown a picture that claims more
// than it knows.
class LabelPreview : public QLabel
{
    Q_OBJECT
public:
    explicit LabelPreview(const QString &name, QWidget *parent = nullptr);

    // Shows the first label of `zpl`; an empty text clears the picture.
    void showLabel(const QString &zpl);
    void clear();

    const QImage &image() const { return m_image; }
    const QStringList &unsupported() const { return m_unsupported; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rescale();

    QImage m_image;
    QStringList m_unsupported;
};

} // namespace balvora
