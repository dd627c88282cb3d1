/*
 * Stacks a screen's pages and gives each one its caption as window title and accessible name.
 */
#include "kit/pageset.h"

namespace balvora {

PageSet::PageSet(const QString &name, QWidget *parent)
    : QStackedWidget(parent)
{
    setObjectName(name);
}

int PageSet::addPage(QWidget *page, const QString &caption)
{
    page->setWindowTitle(caption);
    page->setAccessibleName(caption);
    return addWidget(page);
}

} // namespace balvora
