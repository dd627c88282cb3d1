#include "kit/touchcontrols.h"

#include "kit/touchkeypad.h"
#include "kit/touchmetrics.h"
#include "kit/touchpalette.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>

namespace balvora::TouchControls {

namespace {

TouchMetrics metricsFor(QWidget *parent) { return TouchMetrics::forWidget(parent); }

QString scrollBarSheet(const TouchMetrics &m)
{
    // The scroll bar is touched too: as wide as any other target.
    return QStringLiteral("QScrollBar:vertical { width: %1px; } QScrollBar:horizontal { height: %1px; }").arg(m.unit());
}

// A check box `side` pixels wide, in a control of the style sheet type `type`.
QString indicatorSheet(const char *type, int side)
{
    return QStringLiteral("%1::indicator { width: %2px; height: %2px; }").arg(QLatin1String(type)).arg(side);
}

// The box of a check box on a page: a whole touch unit, the target a gloved finger aims at.
QString largeIndicatorSheet(const char *type, const TouchMetrics &m) { return indicatorSheet(type, m.unit()); }

// The box in a list row, which is itself the target (a touch anywhere on the row ticks it): half a
// unit, as an item view lays its text beside a box of its style's size and a larger one covers it.
QString rowIndicatorSheet(const char *type, const TouchMetrics &m) { return indicatorSheet(type, m.unit() / 2); }

} // namespace

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    const TouchMetrics m = metricsFor(parent);
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFont(m.font(TouchMetrics::Face::Button));
    const int textWidth = QFontMetrics(b->font()).horizontalAdvance(text.trimmed());
    b->setMinimumSize(qMax(m.unit() * 2, textWidth + 2 * m.gap()), m.unit());
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    return b;
}

QPushButton *primaryButton(const QString &name, const QString &text, QWidget *parent)
{
    const TouchMetrics m = metricsFor(parent);
    QPushButton *b = button(name, text, parent);
    b->setFont(m.font(TouchMetrics::Face::Title));
    const int textWidth = QFontMetrics(b->font()).horizontalAdvance(text.trimmed());
    b->setMinimumSize(qMax(m.unit() * 3, textWidth + 4 * m.gap()), m.unit() * 5 / 4);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px; }"
                                    "QPushButton:pressed { background: %3; }"
                                    "QPushButton:disabled { background: %4; color: %5; }")
                         .arg(TouchPalette::accent().name())
                         .arg(m.gap())
                         .arg(TouchPalette::accent().darker(130).name(), QColor(Qt::lightGray).name(), QColor(Qt::darkGray).name()));
    return b;
}

QCheckBox *checkBox(const QString &name, const QString &text, QWidget *parent)
{
    const TouchMetrics m = metricsFor(parent);
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setFont(m.font(TouchMetrics::Face::Text));
    box->setMinimumHeight(m.unit());
    // Only the box and its caption take a touch: a wider control would leave an empty strip
    // beside the caption that looks touchable and is not.
    box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    box->setStyleSheet(largeIndicatorSheet("QCheckBox", m));
    return box;
}

void largeRowChecks(QTableView *list)
{
    list->setStyleSheet(list->styleSheet() + u' ' + rowIndicatorSheet("QTableView", metricsFor(list)));
}

QListWidget *tickGrid(const QString &name, const QStringList &items, int rows, QWidget *parent)
{
    const TouchMetrics m = metricsFor(parent);
    // As wide as the box, the widest item and the room around them: more columns fit a panel.
    int widest = 0;
    const QFontMetrics metrics(m.font(TouchMetrics::Face::Text));
    for (const QString &text : items)
        widest = qMax(widest, metrics.horizontalAdvance(text));
    const QSize cell(qMax(m.unit() * 2, m.unit() / 2 + widest + m.gap() * 4), m.unit());
    auto *grid = new QListWidget(parent);
    grid->setObjectName(name);
    grid->setFont(m.font(TouchMetrics::Face::Text));
    // Column by column, each item a whole touch target.
    grid->setFlow(QListView::TopToBottom);
    grid->setWrapping(true);
    grid->setResizeMode(QListView::Adjust);
    grid->setUniformItemSizes(true);
    grid->setGridSize(cell);
    grid->setMinimumHeight(m.unit() * rows + m.gap() * 2);
    grid->setStyleSheet(rowIndicatorSheet("QListWidget", m));
    for (const QString &text : items) {
        auto *item = new QListWidgetItem(text, grid);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
        item->setSizeHint(cell);
    }
    return grid;
}

QLabel *caption(const QString &text, QWidget *parent, const QString &name, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    if (!name.isEmpty())
        label->setObjectName(name);
    label->setFont(metricsFor(parent).font(TouchMetrics::Face::Text));
    if (buddy) {
        label->setBuddy(buddy);
        buddy->setAccessibleName(text);
    }
    return label;
}

QLabel *title(const QString &text, QWidget *parent, const QString &name)
{
    auto *label = caption(text, parent, name);
    label->setFont(metricsFor(parent).font(TouchMetrics::Face::Title));
    // A long header (the chosen cost centres) takes a second line instead of widening the page.
    label->setWordWrap(true);
    return label;
}

QLabel *value(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    QFont f = metricsFor(parent).font(TouchMetrics::Face::Text);
    f.setBold(true);
    label->setFont(f);
    return label;
}

void setFieldKind(QLineEdit *edit, KeypadEditing::Kind kind)
{
    TouchKeypad::setFieldKind(edit, kind);
    const QValidator *previous = edit->validator();
    switch (kind) {
    case KeypadEditing::Kind::Count:
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("\\d{0,%1}").arg(KeypadEditing::MaxIntegerDigits)), edit));
        break;
    case KeypadEditing::Kind::Decimal:
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("\\d{0,%1}(,\\d{0,%2})?").arg(KeypadEditing::MaxIntegerDigits).arg(KeypadEditing::MaxDecimals)),
            edit));
        break;
    case KeypadEditing::Kind::Code:
        // Digits only when the screen says so: the field keeps a validator it was given.
        return;
    case KeypadEditing::Kind::Date:
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}(/\\d{0,2}(/\\d{0,4})?)?")), edit));
        edit->setMaxLength(10);
        edit->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
        break;
    case KeypadEditing::Kind::Time:
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}(:\\d{0,2})?")), edit));
        edit->setMaxLength(5);
        edit->setPlaceholderText(QStringLiteral("hh:mm"));
        break;
    }
    delete previous;
}

QLineEdit *field(const QString &name, KeypadEditing::Kind kind, QWidget *parent, bool large)
{
    const TouchMetrics m = metricsFor(parent);
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    setFieldKind(edit, kind);
    edit->setFont(m.font(large ? TouchMetrics::Face::Field : TouchMetrics::Face::Text));
    edit->setMinimumHeight(large ? m.unit() * 3 / 2 : m.unit());
    edit->setMinimumWidth(m.unit() * 2);
    edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (large)
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Disabled only against typing: the value stays readable from a step away.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Disabled, QPalette::Text, palette.color(QPalette::Active, QPalette::Text));
    edit->setPalette(palette);
    return edit;
}

QLineEdit *keyboardField(const QString &name, QWidget *parent)
{
    // Names and passwords are not numbers: typed as they come.
    QLineEdit *edit = field(name, KeypadEditing::Kind::Code, parent);
    edit->setMinimumWidth(metricsFor(parent).unit() * 7);
    edit->setStyleSheet(QStringLiteral("QLineEdit:focus { background: aqua; }"));
    return edit;
}

void addCaptioned(QBoxLayout *layout, const QString &text, QWidget *field)
{
    layout->addWidget(caption(text, field->parentWidget(), {}, field));
    layout->addWidget(field);
}

QComboBox *comboBox(const QString &name, const QStringList &items, QWidget *parent)
{
    const TouchMetrics m = metricsFor(parent);
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setFont(m.font(TouchMetrics::Face::Field));
    combo->setMinimumHeight(m.unit());
    combo->setMinimumWidth(m.unit() * 2);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A list view honours the row height of the style sheet; each row is a whole touch target.
    auto *view = new QListView(combo);
    view->setFont(m.font(TouchMetrics::Face::Field));
    view->setStyleSheet(QStringLiteral("QListView::item { min-height: %1px; } ").arg(m.unit()) + scrollBarSheet(m));
    combo->setView(view);
    combo->addItems(items);
    combo->setMaxVisibleItems(int(items.size()));
    return combo;
}

QTableView *list(const QString &name, QAbstractItemModel *model, int stretchColumn, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    styleList(grid, stretchColumn);
    return grid;
}

void styleList(QTableView *grid, int stretchColumn)
{
    const TouchMetrics m = metricsFor(grid->parentWidget());
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid->setWordWrap(false);
    grid->setFont(m.font(TouchMetrics::Face::Text));
    grid->horizontalHeader()->setFont(m.font(TouchMetrics::Face::Button));
    grid->horizontalHeader()->setMinimumHeight(m.unit() * 3 / 4);
    // The description takes the width left by the other columns.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setSectionResizeMode(stretchColumn, QHeaderView::Stretch);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(m.listRowHeight());
    grid->verticalHeader()->setMinimumSectionSize(m.listRowHeight());
    grid->verticalHeader()->hide();
    grid->setStyleSheet(QStringLiteral("QTableView { selection-background-color: %1; selection-color: white; } ")
                            .arg(TouchPalette::accent().name())
                        + scrollBarSheet(m));
}

QTabWidget *tabs(const QString &name, QWidget *parent)
{
    const TouchMetrics m = metricsFor(parent);
    auto *tabs = new QTabWidget(parent);
    tabs->setObjectName(name);
    tabs->setFont(m.font(TouchMetrics::Face::Text));
    tabs->setStyleSheet(QStringLiteral("QTabBar::tab { min-height: %1px; padding: 0 %2px; }").arg(m.unit()).arg(m.gap() / 4));
    return tabs;
}

QGroupBox *group(const QString &title, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    box->setFont(metricsFor(parent).font(TouchMetrics::Face::Text));
    return box;
}

QScrollArea *scrolled(QWidget *content)
{
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    area->setStyleSheet(scrollBarSheet(metricsFor(content)));
    return area;
}

QGridLayout *formGrid(QWidget *body)
{
    const TouchMetrics m = metricsFor(body);
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(m.gap() * 2);
    grid->setVerticalSpacing(m.gap());
    return grid;
}

} // namespace balvora::TouchControls
