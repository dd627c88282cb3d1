/*
 * Opens a screen's ERP lists into their grids and reports what fails. load runs a read through
 * ScreenDataState into a QueryRowsModel. It catches DataError, sends the technical message to the
 * log and shows the operator text in a plain error box. open also clears the grid's current index.
 * currentRecord and currentText read a row back only when ListPage::isChosen agrees and the row
 * exists in the model. The two window helpers size a window to its screen.
 */
#include "devices/ui/screenlists.h"

#include "data/dataerror.h"
#include "devices/fingerprintmessages.h"
#include "foundation/dialogs.h"
#include "kit/listpage.h"
#include "kit/queryrowsmodel.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QTableView>
#include <QWidget>

namespace balvora {

namespace {
Q_LOGGING_CATEGORY(lcScreenLists, "balvora.screen.lists")
}

namespace ScreenLists {

void reportStatementFailure(Dialogs &dialogs, const QString &operatorText)
{
    dialogs.systemMessage(fingerprinttexts::plainBoxCaption(), operatorText, SystemIcon::Error);
}

void reportStatementFailure(Dialogs &dialogs, const DataError &error)
{
    qCWarning(lcScreenLists).noquote() << error.message();
    reportStatementFailure(dialogs, error.operatorText());
}

bool load(ScreenDataState &state, Dialogs &dialogs, QueryRowsModel *model, const ScreenDataState::Read &read)
{
    try {
        // A DataError thrown by the read or by the model's load becomes a report and a false
        // return, so callers need no try block; any other exception passes through.
        QSqlQuery query = state.readErp(read);
        model->load(query);
    } catch (const DataError &e) {
        reportStatementFailure(dialogs, e);
        return false;
    }
    return true;
}

bool open(ScreenDataState &state, Dialogs &dialogs, QueryRowsModel *model, QTableView *grid, const ScreenDataState::Read &read)
{
    if (!load(state, dialogs, model, read))
        return false;
    // The rows were read anew: nothing is chosen until the operator touches a row.
    grid->setCurrentIndex(QModelIndex());
    return true;
}

const QSqlRecord *currentRecord(const QTableView *grid, const QueryRowsModel *model)
{
    // Only a row the operator chose counts, never one the list made current by itself.
    const QModelIndex index = grid->currentIndex();
    // The bound check covers a current index left past the model's rows, e.g. row 5 in a model of
    // 3 rows gives null.
    if (!ListPage::isChosen(grid) || index.row() >= model->count())
        return nullptr;
    return &model->record(index.row());
}

QString currentText(const QTableView *grid, const QueryRowsModel *model, const QString &column)
{
    const QSqlRecord *record = currentRecord(grid, model);
    return record ? record->value(column).toString() : QString();
}

} // namespace ScreenLists

void coverWholeScreen(QWidget *window)
{
    // A window that has no screen yet is placed by the primary screen's geometry.
    const QRect screen = (window->screen() ? window->screen() : QGuiApplication::primaryScreen())->geometry();
    window->move(screen.topLeft());
    window->resize(screen.size());
}

void showOverWholeScreen(QWidget *window)
{
    coverWholeScreen(window);
    window->show();
}

} // namespace balvora
