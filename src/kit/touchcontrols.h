#pragma once

#include "foundation/keypadediting.h"

#include <QStringList>

class QAbstractItemModel;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace balvora {

// The plain controls of the touch screens, sized by the touch unit and drawn in the kit's fonts.
// A screen makes its buttons, captions, fields and lists here and never sizes a control itself.
namespace TouchControls {

QPushButton *button(const QString &name, const QString &caption, QWidget *parent = nullptr);

// A caption in the kit's text face; `buddy`, when given, is the field it names for screen readers.
QLabel *caption(const QString &text, QWidget *parent, const QString &name = {}, QWidget *buddy = nullptr);
// The header of a page.
QLabel *title(const QString &text, QWidget *parent, const QString &name = {});
// A value shown, not touched (side panel values, total line).
QLabel *value(QWidget *parent, const QString &name);

// A field typed on the keypad: its kind decides what it accepts (whole number, decimal comma,
// digits as typed); `large` for the weight and units the operator reads from a step away.
QLineEdit *field(const QString &name, KeypadEditing::Kind kind, QWidget *parent, bool large = false);

// Changes what a field takes: the keypad's rules and the field's own check of typed text.
void setFieldKind(QLineEdit *field, KeypadEditing::Kind kind);

// A check box whose box is half a touch unit and whose caption is in the kit's text face; the
// whole control is one touch unit high.
QCheckBox *checkBox(const QString &name, const QString &caption, QWidget *parent);
// Makes the check boxes of a list's rows as large as a check box of the kit.
void largeRowChecks(QTableView *list);
// A drop-down whose popup rows are as tall and as wide as the control itself.
QComboBox *comboBox(const QString &name, const QStringList &items, QWidget *parent);

// A date ("dd/MM/yyyy") or a time ("HH:mm") stepped with large up and down arrows: the day,
// month, year, hour or minute under the cursor moves by one.
QDateTimeEdit *dateField(const QString &name, QWidget *parent);
QDateTimeEdit *timeField(const QString &name, QWidget *parent);
// The grid of a page's fields in `body`: no margin of its own, the kit's gap between rows and
// twice it between columns (a field and the button beside it, the fields and the keypad).
QGridLayout *formGrid(QWidget *body);

// A list of rows for touching: one row per touch unit, text at the list size, the row chosen
// whole; the column `stretchColumn` takes the width the others leave.
QTableView *list(const QString &name, QAbstractItemModel *model, int stretchColumn, QWidget *parent = nullptr);
// The same look for a list view made elsewhere (the check list), after its model was set.
void styleList(QTableView *grid, int stretchColumn);

} // namespace TouchControls

} // namespace balvora
