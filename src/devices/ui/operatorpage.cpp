/*
 * Lists operator names in a one-column touch grid and keeps the OperatorList's current operator in
 * step with what is chosen in the grid. open reloads the list, rebuilds the rows, and can
 * re-select the operator chosen before by matching codUsuario. showCurrent moves the grid back to
 * the list's current row. addFirstPage builds the page with fixed object names and makes its exit
 * button close the whole screen.
 */
#include "devices/ui/operatorpage.h"

#include "devices/operatorlist.h"
#include "devices/ui/screenlists.h"
#include "kit/pageset.h"
#include "kit/touchcontrols.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace balvora {

namespace {

QTableView *operatorGrid(const QString &name, QStandardItemModel *model)
{
    model->setHorizontalHeaderLabels({QStringLiteral("Operador")});
    return TouchControls::list(name, model, 0);
}

} // namespace

OperatorPage::OperatorPage(OperatorList &operators, Dialogs &dialogs, const Names &names, QWidget *parent)
    : ListPage(QStringLiteral("Selecione Operador:"), operatorGrid(names.grid, new QStandardItemModel(0, 1, parent)), names.navigator, parent)
    , m_operators(operators)
    , m_dialogs(dialogs)
    , m_model(static_cast<QStandardItemModel *>(list()->model()))
{
    m_model->setParent(this);
    const Steps steps = addSteps(names.exit, names.next, QStringLiteral("   Sair"));
    m_exit = steps.back;
    m_next = steps.next;
    // The operator list's current operator is the one chosen in the grid, or nobody.
    auto follow = [this] {
        if (isChosen(list()))
            m_operators.setCurrentIndex(list()->currentIndex().row());
        else
            m_operators.clearCurrent();
    };
    connect(list()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, follow);
    connect(list()->selectionModel(), &QItemSelectionModel::selectionChanged, this, follow);
}

OperatorPage *OperatorPage::addFirstPage(PageSet *pages, OperatorList &operators, Dialogs &dialogs, QWidget *screen)
{
    auto *page = new OperatorPage(operators, dialogs,
                                  {QStringLiteral("sDBGrid1"), QStringLiteral("sDBNavigator1"), QStringLiteral("sBitBtn1"),
                                   QStringLiteral("sBitBtn2")},
                                  pages);
    pages->addPage(page, QStringLiteral("Operador"));
    connect(page->exitButton(), &QPushButton::clicked, screen, &QWidget::close);
    return page;
}

bool OperatorPage::open(bool keepCurrent)
{
    // Only codUsuario is compared after the reload, so the value is copied into `chosen` before
    // m_operators.open runs.
    const OperatorRow *before = keepCurrent ? m_operators.current() : nullptr;
    const bool keep = before != nullptr;
    const int chosen = keep ? before->codUsuario : 0;
    QString error;
    const bool opened = m_operators.open(&error);
    // The rows are rebuilt even when open fails, so the grid shows whatever rows() holds after the
    // failure.
    m_model->removeRows(0, m_model->rowCount());
    for (const OperatorRow &row : m_operators.rows())
        m_model->appendRow(new QStandardItem(row.nome));
    if (!opened) {
        ScreenLists::reportStatementFailure(m_dialogs, error);
        return false;
    }
    // Nobody is chosen until the operator touches a name, unless the one chosen before stays.
    int row = -1;
    // If codUsuario 7 was at row 2 and is now at row 4, row becomes 4. If it is gone, or
    // keepCurrent is false, row stays -1.
    for (int i = 0; keep && i < m_operators.count(); ++i) {
        if (m_operators.row(i).codUsuario == chosen) {
            row = i;
            break;
        }
    }
    list()->setCurrentIndex(row >= 0 ? m_model->index(row, 0) : QModelIndex());
    // If the grid had no current row already, setting an invalid index emits no signal, so the
    // list's current operator is cleared here directly.
    if (row < 0)
        m_operators.clearCurrent();
    return true;
}

void OperatorPage::showCurrent()
{
    // A negative index means nobody is chosen, and the grid is then left as it is.
    if (m_operators.currentIndex() >= 0)
        list()->setCurrentIndex(m_model->index(m_operators.currentIndex(), 0));
}

} // namespace balvora
