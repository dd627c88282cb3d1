/*
 * Serves the pending rows of one station table to a Qt table view. The column list is fixed at
 * construction, setRows replaces all rows at once, and data and headerData read both lists by
 * position. keys() gives each row's local key in display order for the send.
 */
#include "settings/ui/pendingrowsmodel.h"

#include "settings/ui/resendcolumntitles.h"

namespace balvora {

PendingRowsModel::PendingRowsModel(QList<PendingColumn> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_columns(std::move(columns))
{
}

void PendingRowsModel::setRows(QList<PendingRow> rows)
{
    // The reset around the swap makes attached views drop their old rows and selection before the
    // list changes.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QList<qint64> PendingRowsModel::keys() const
{
    QList<qint64> keys;
    keys.reserve(m_rows.size());
    for (const PendingRow &r : m_rows)
        keys.append(r.key);
    return keys;
}

int PendingRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PendingRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant PendingRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    // value() gives an empty string when a row has fewer cells than there are columns.
    const QString cell = m_rows.at(index.row()).cells.value(index.column());
    // The status is a one-character ERP text in some tables, padded with a blank by some engines.
    return m_columns.at(index.column()).column == QLatin1String("STATUS_BD") ? cell.trimmed() : cell;
}

QVariant PendingRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
        return {};
    const PendingColumn &c = m_columns.at(section);
    return resendColumnTitle(c.column, c.title);
}

} // namespace balvora
