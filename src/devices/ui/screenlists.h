#pragma once

#include "data/screendatastate.h"

#include <QString>

class QSqlRecord;
class QTableView;

namespace balvora {

class DataError;
class Dialogs;
class QueryRowsModel;

// The ERP lists of a screen in their grids: opened where the screen's set runs now, with no row
// chosen, and a failure told the way the platform tells an unexpected error.
namespace ScreenLists {

// The platform's plain box with the operator's text; a DataError's technical account goes to the
// log.
void reportStatementFailure(Dialogs &dialogs, const QString &operatorText);
void reportStatementFailure(Dialogs &dialogs, const DataError &error);

// Runs `read` through the screen's data state into `model`; false when it failed (reported).
bool load(ScreenDataState &state, Dialogs &dialogs, QueryRowsModel *model, const ScreenDataState::Read &read);
// The same for a list shown in `grid`, which opens with no row chosen.
bool open(ScreenDataState &state, Dialogs &dialogs, QueryRowsModel *model, QTableView *grid, const ScreenDataState::Read &read);

// The row chosen in the grid (current and selected); null when none is.
const QSqlRecord *currentRecord(const QTableView *grid, const QueryRowsModel *model);
// A column of the current row as text; empty when there is none.
QString currentText(const QTableView *grid, const QueryRowsModel *model, const QString &column);

} // namespace ScreenLists

// Places a station window at the top left corner over the whole screen and shows it.
void showOverWholeScreen(QWidget *window);
// The same placement without showing it (a dialog the caller opens itself).
void coverWholeScreen(QWidget *window);

} // namespace balvora
