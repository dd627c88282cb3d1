#pragma once

// Finding and using the production screen's controls by their object names, for the tests that
// drive it.

#include <QStackedWidget>
#include <QString>
#include <QTableView>
#include <QWidget>

namespace balvora::test {

template <typename T> inline T *child(QWidget *screen, const char *name)
{
    T *w = screen->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

// Moves a grid's current row to the first row whose shown column `column` reads `text`.
inline bool choose(QWidget *screen, const char *grid, int column, const QString &text)
{
    auto *view = child<QTableView>(screen, grid);
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        if (view->model()->index(row, column).data().toString() == text) {
            view->setCurrentIndex(view->model()->index(row, 0));
            return true;
        }
    }
    return false;
}

// The page of the screen's page set shown now.
inline int page(QWidget *screen) { return child<QStackedWidget>(screen, "sPageControl1")->currentIndex(); }

} // namespace balvora::test
