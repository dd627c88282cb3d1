#pragma once

// Finding and using a screen's controls by their object names, for the tests that drive screens.

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QSet>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QWidget>

#include <memory>
#include <stdexcept>
#include <vector>

namespace balvora::test {

// A control the test names that the screen lacks (renamed, or never built) fails the test where
// it is asked for. The exception then unwinds the test function, so the databases, PTYs and
// servers it started are stopped by their owners on the way out, before the test program ends.
struct MissingControl : std::logic_error
{
    using std::logic_error::logic_error;
};

template <typename T> inline T *child(QWidget *screen, const char *name)
{
    T *w = screen->findChild<T *>(QLatin1String(name));
    if (!w) {
        const QByteArray why = QByteArray("no control ") + name;
        QTest::qFail(why.constData(), __FILE__, __LINE__);
        throw MissingControl(why.toStdString());
    }
    return w;
}

// A touch on a button; false (and no touch) when the button is disabled.
[[nodiscard]] inline bool click(QWidget *screen, const char *button)
{
    auto *b = child<QAbstractButton>(screen, button);
    if (!b->isEnabled())
        return false;
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
}

// Moves a grid's current row to the first row whose shown column `column` reads `text`.
[[nodiscard]] inline bool choose(QWidget *screen, const char *grid, int column, const QString &text)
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

// A touch on row `row` of a grid, as the operator chooses it (the lists open with no row chosen);
// false when the grid has no such row or the touch did not make it the chosen one.
[[nodiscard]] inline bool touchRow(QWidget *screen, const char *grid, int row = 0)
{
    auto *view = child<QTableView>(screen, grid);
    const QModelIndex index = view->model()->index(row, 0);
    if (!index.isValid())
        return false;
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    return view->currentIndex().row() == row;
}

// The page of the screen's page set shown now.
inline int page(QWidget *screen) { return child<QStackedWidget>(screen, "sPageControl1")->currentIndex(); }
// The page shown now of an inner page set (a tare sector's lists).
inline int innerPage(QWidget *screen, const char *set) { return child<QStackedWidget>(screen, set)->currentIndex(); }

// The texts of one shown column of a grid, top to bottom.
inline QStringList column(QWidget *screen, const char *grid, int col)
{
    QStringList out;
    auto *view = child<QTableView>(screen, grid);
    for (int row = 0; row < view->model()->rowCount(); ++row)
        out << view->model()->index(row, col).data().toString();
    return out;
}

// Qt's model tester on every model the screen's grids show, failing the running test at the first
// broken rule, for as long as the list lives.
inline std::vector<std::unique_ptr<QAbstractItemModelTester>> testGridModels(QWidget *screen)
{
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    QSet<QAbstractItemModel *> models;
    for (QTableView *grid : screen->findChildren<QTableView *>()) {
        if (grid->model() && !models.contains(grid->model())) {
            models.insert(grid->model());
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest));
        }
    }
    return testers;
}

} // namespace balvora::test
