/*
 * Fills a table of tickable lines from a list of texts and reports which source lines are ticked.
 * Column 0 holds the box and the source index of each row; the texts follow in columns 1 onwards.
 * A click anywhere on a row toggles its box through toggleCurrent.
 */
#include "kit/checklist.h"

#include "kit/touchcontrols.h"
#include "kit/touchmetrics.h"

#include <QStandardItemModel>

namespace balvora {

namespace {
// Holds each row's index in the `lines` given to fill, which stays correct however the rows end up
// ordered.
constexpr int SourceRole = Qt::UserRole + 1;
}

CheckList::CheckList(const QString &name, const QStringList &titles, int stretchTitle, QWidget *parent)
    : QTableView(parent)
    , m_model(new QStandardItemModel(0, int(titles.size()) + 1, this))
{
    m_model->setHorizontalHeaderLabels(QStringList{QStringLiteral("Selecionar")} + titles);
    setObjectName(name);
    setModel(m_model);
    // The box column comes first in the model, so title `stretchTitle` sits in model column
    // stretchTitle + 1.
    TouchControls::styleList(this, stretchTitle + 1);
    // A box that reads from a step away; the touch that ticks it is the whole line.
    const int box = TouchMetrics::forWidget(parent).unit() / 2;
    setStyleSheet(styleSheet() + QStringLiteral(" QTableView::indicator { width: %1px; height: %1px; }").arg(box));
    connect(this, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            toggleCurrent();
    });
}

void CheckList::clearLines()
{
    m_model->removeRows(0, m_model->rowCount());
}

void CheckList::fill(const QList<QStringList> &lines)
{
    clearLines();
    for (int i = 0; i < lines.size(); ++i) {
        QList<QStandardItem *> items;
        auto *box = new QStandardItem;
        // Ticked by a touch on the line (toggleCurrent), not by the box alone.
        box->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        box->setData(Qt::Unchecked, Qt::CheckStateRole);
        box->setData(i, SourceRole);
        items.append(box);
        for (const QString &text : lines.at(i)) {
            auto *item = new QStandardItem(text);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            items.append(item);
        }
        // Inserting at row 0 reverses the order: lines A, B, C show as C, B, A, and ticking the
        // top row makes tickedSources return {2}.
        m_model->insertRow(0, items);
    }
}

int CheckList::count() const
{
    return m_model->rowCount();
}

bool CheckList::isTicked(int row) const
{
    // `row` must lie within 0..count()-1, because item() has no row outside that range.
    return m_model->item(row, 0)->data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

void CheckList::setTicked(int row, bool ticked)
{
    m_model->item(row, 0)->setData(ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

QList<int> CheckList::tickedSources() const
{
    QList<int> sources;
    for (int row = 0; row < count(); ++row)
        if (isTicked(row))
            sources.append(m_model->item(row, 0)->data(SourceRole).toInt());
    return sources;
}

void CheckList::toggleCurrent()
{
    const QModelIndex current = currentIndex();
    // A click can arrive after clearLines has emptied the model, so the current index is checked
    // against the row count first.
    if (!current.isValid() || current.row() >= count())
        return;
    setTicked(current.row(), !isTicked(current.row()));
}

} // namespace balvora
