#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>

class QLabel;

namespace balvora {

class PageSet;

// The line over a wizard's pages that tells the operator where they stand: the page's number of
// all ("3/6") and what the pages before it chose ("ANA PAULA › 3101 › OP 00012301001"). One line of
// text that takes no height from the pages: a line longer than the screen is shortened in its
// middle ("…"), so the page number and the latest choices stay in view.
class StepLine : public QWidget
{
    Q_OBJECT
public:
    // Follows the page shown in `pages`.
    explicit StepLine(PageSet *pages, QWidget *parent = nullptr);

    // What page `page` chose, asked whenever a later page is shown; empty while nothing is.
    void setChoice(int page, std::function<QString()> choice);

    // The line as shown now; built again when another page is shown or on refresh().
    QString text() const;
    void refresh();

    // "n/count", then " · " and the choices joined by " › " when there are any.
    static QString compose(int page, int count, const QStringList &choices);

protected:
    // The pages are all added by the time the screen shows: the count is right from the start.
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    PageSet *m_pages;
    void showText();

    QLabel *m_text;
    QString m_full;
    std::map<int, std::function<QString()>> m_choices;
};

} // namespace balvora
