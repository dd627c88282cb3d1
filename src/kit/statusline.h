#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace balvora {

// The status line of a work page (`sLabel20`), with the gauge of the work done (`sGauge1`) and
// its total line (`sLabel21`) under it.
class StatusLine : public QWidget
{
    Q_OBJECT
public:
    explicit StatusLine(const QString &text, QWidget *parent = nullptr);

    void setStatus(const QString &text, const QColor &colour);
    QString status() const;
    QColor statusColour() const;

    // The gauge at `position` of `maximum` (kept inside its range) and the total line's text.
    void setProgress(int position, int maximum, const QString &total);
    void clearTotal();
    // A page whose work has no total shows the status line alone.
    void setProgressShown(bool shown);

private:
    QLabel *m_status;
    QProgressBar *m_gauge;
    QLabel *m_total;
};

} // namespace balvora
