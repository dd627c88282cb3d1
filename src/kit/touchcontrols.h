#pragma once

#include "foundation/keypadediting.h"

#include <QStringList>

class QAbstractItemModel;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTableView;
class QWidget;

namespace balvora {

// The plain controls of the touch screens, sized by the touch unit and drawn in the kit's fonts.
// A screen makes its buttons, captions, fields and lists here and never sizes a control itself.
namespace TouchControls {

QPushButton *button(const QString &name, const QString &caption, QWidget *parent = nullptr);
// The one button a page is for ("Confirmar Pesagem"): larger than the others and in the accent
// colour, so the eye finds it first; greyed while it is off.
QPushButton *primaryButton(const QString &name, const QString &caption, QWidget *parent = nullptr);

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

// A field for a name or a password typed on the terminal's keyboard, wide enough for either; it
// turns aqua while it has the focus, so the field being typed in stands out.
QLineEdit *keyboardField(const QString &name, QWidget *parent);

// A caption above its field in `layout`, the field named for screen readers by the caption.
void addCaptioned(QBoxLayout *layout, const QString &caption, QWidget *field);

// A check box whose box is a touch unit and whose caption is in the kit's text face; the whole
// control is one touch unit high.
QCheckBox *checkBox(const QString &name, const QString &caption, QWidget *parent);
// Makes the check boxes of a list's rows large enough to read; the row, a touch unit high, is the
// target.
void largeRowChecks(QTableView *list);
// Items to tick in columns of `rows` items (the hours of a day), each item a touch target a unit
// high and as wide as its box and its text; none ticked at first.
QListWidget *tickGrid(const QString &name, const QStringList &items, int rows, QWidget *parent);
// A drop-down whose popup rows are as tall and as wide as the control itself.
QComboBox *comboBox(const QString &name, const QStringList &items, QWidget *parent);

// Tabs whose captions are in the text face, so that many fit side by side on the smallest panel,
// each tab a touch unit high.
QTabWidget *tabs(const QString &name, QWidget *parent);
// A framed group of controls under `title`, the title in the text face.
QGroupBox *group(const QString &title, QWidget *parent);
// `content` in a scroll area without a frame, so that every control of a tab stays reachable on
// the smallest panel; the scroll bars are touch targets.
QScrollArea *scrolled(QWidget *content);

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
