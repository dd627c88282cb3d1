/*
 * Builds a page that asks for one row of a table. The header comes first, then the table taking
 * all the stretch, then a RecordNavigator under it. After that come, when asked for, a button row
 * from setButtons() or addSteps() and extra rows from addRow(). The page's "Próximo" is tied to
 * the list through enableOnChoice(), which checks isChosen() again whenever the selection, the
 * current row or the model's rows change. The constructor creates the layout that setButtons() and
 * addRow() append to.
 */
#include "kit/listpage.h"

#include "kit/recordnavigator.h"
#include "kit/touchcontrols.h"
#include "kit/touchmetrics.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace balvora {

ListPage::ListPage(const QString &headerText, QTableView *list, const QString &navigatorName, QWidget *parent)
    : QWidget(parent)
    , m_list(list)
{
    const TouchMetrics m = TouchMetrics::forWidget(parent);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(m.gap());
    m_header = TouchControls::title(headerText, this);
    m_layout->addWidget(m_header);
    // The page takes the list as its child, so the list is deleted along with the page.
    list->setParent(this);
    m_layout->addWidget(list, 1);
    auto *navigator = new RecordNavigator(list, this);
    navigator->setObjectName(navigatorName);
    m_layout->addWidget(navigator);
}

void ListPage::setCaption(const QString &caption)
{
    setWindowTitle(caption);
    setAccessibleName(caption);
}

void ListPage::setButtons(QPushButton *back, QPushButton *next, bool backLeavesScreen)
{
    const TouchMetrics m = TouchMetrics::forWidget(this);
    auto *row = new QHBoxLayout;
    row->setSpacing(m.gap() * 2);
    // With backLeavesScreen the given back button stands at the far left. Otherwise that place
    // gets "Fechar", and back, if given, goes after the stretch beside next. For example,
    // addSteps() with "Anterior" gives Fechar, stretch, Anterior, Próximo.
    if (back && backLeavesScreen)
        row->addWidget(back);
    else
        row->addWidget(closeButton(this));
    row->addStretch();
    if (back && !backLeavesScreen)
        row->addWidget(back);
    row->addWidget(next);
    m_layout->addLayout(row);
    enableOnChoice(m_list, next);
}

QPushButton *ListPage::closeButton(QWidget *page)
{
    QPushButton *close = TouchControls::button(QStringLiteral("FecharTela"), QStringLiteral("Fechar"), page);
    // The button is both sender and context, so the connection ends when the button is destroyed.
    QObject::connect(close, &QPushButton::clicked, close, [close] { close->window()->close(); });
    return close;
}

bool ListPage::hasChoice() const
{
    return isChosen(m_list);
}

bool ListPage::isChosen(const QAbstractItemView *list)
{
    const QModelIndex current = list->currentIndex();
    // A view may have no selection model, so it is checked before use. A current row that is not
    // also selected does not count.
    return current.isValid() && list->selectionModel() && list->selectionModel()->isSelected(current);
}

void ListPage::enableOnChoice(QTableView *list, QPushButton *next)
{
    // The selection model of a list may be shared with other lists of the same rows (the tare
    // lists of one kind): a choice made in any of them counts.
    auto update = [list, next] { next->setEnabled(isChosen(list)); };
    // Both signals are needed because isChosen() needs both a current row and its selection.
    // Moving the current row without selecting it leaves next off.
    QObject::connect(list->selectionModel(), &QItemSelectionModel::currentChanged, next, update);
    QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, next, update);
    QAbstractItemModel *model = list->model();
    // Changes to the model's rows can change the answer without a touch on the list, so they
    // trigger the check too.
    QObject::connect(model, &QAbstractItemModel::modelReset, next, update);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, next, update);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, next, update);
    // Sets the state at once, so next starts off when the list opens with nothing chosen.
    update();
}

ListPage::Steps ListPage::addSteps(const QString &backName, const QString &nextName, const QString &backCaption)
{
    const Steps steps{TouchControls::button(backName, backCaption, this), TouchControls::button(nextName, QStringLiteral("Próximo"), this)};
    // The back button counts as leaving the screen unless its caption is exactly "Anterior". A
    // first step's "Sair" therefore goes to the far left.
    setButtons(steps.back, steps.next, backCaption != QLatin1String("Anterior"));
    return steps;
}

void ListPage::addRow(QHBoxLayout *row)
{
    m_layout->addLayout(row);
}

} // namespace balvora
