/*
 * Holds the records of an executed query in memory and shows the chosen columns of them in a
 * table. load() and clear() reset the whole model. data() formats each shown value for display
 * only, so record() still gives the raw values.
 */
#include "kit/queryrowsmodel.h"

#include "foundation/brazilianformat.h"

namespace balvora {

QueryRowsModel::QueryRowsModel(QList<Shown> shown, QObject *parent)
    : QAbstractTableModel(parent)
    , m_shown(std::move(shown))
{
}

void QueryRowsModel::load(QSqlQuery &query)
{
    beginResetModel();
    m_rows.clear();
    // Reads every remaining row of the query. A query already at its end loads nothing, which
    // leaves the model empty.
    while (query.next())
        m_rows.append(query.record());
    endResetModel();
}

void QueryRowsModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int QueryRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int QueryRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant QueryRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_shown.size())
        return {};
    if (role != Qt::DisplayRole)
        return {};
    // Each value is looked up by column name in the row's record; m_shown maps a grid column to
    // that name.
    const QVariant value = m_rows.at(index.row()).value(m_shown.at(index.column()).column);
    // ERP texts are space-padded to their width; numbers are shown the Brazilian way.
    if (value.typeId() == QMetaType::Double)
        return formatGeneral(value.toDouble());
    // Any value that is not a double, a null included, is shown as text with its padding trimmed.
    return value.toString().trimmed();
}

QVariant QueryRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= m_shown.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_shown.at(section).title;
}

} // namespace balvora
