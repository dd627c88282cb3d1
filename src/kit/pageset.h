#pragma once

#include <QStackedWidget>

namespace balvora {

// A screen's pages, one shown at a time and walked with the pages' own "Próximo" and "Anterior"
// buttons: there are no tabs to touch.
class PageSet : public QStackedWidget
{
    Q_OBJECT
public:
    explicit PageSet(const QString &name, QWidget *parent = nullptr);

    // Adds a page under its caption (its title for screen readers); returns its index.
    int addPage(QWidget *page, const QString &caption);
};

} // namespace balvora
