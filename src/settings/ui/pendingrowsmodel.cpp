#include "settings/ui/pendingrowsmodel.h"

#include <array>

namespace balvora {

namespace {

enum Column { Produto, Descricao, Ccusto, Etiqueta, Status, ColumnCount };

const std::array<QString, ColumnCount> Titles{QStringLiteral("PRODUTO"), QStringLiteral("DESCRICAO"),
                                              QStringLiteral("CCUSTO"), QStringLiteral("ETIQUETA_ORV"),
                                              QStringLiteral("STATUS_BD")};

} // namespace

void PendingRowsModel::setRows(QList<PendingRow> rows)
{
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
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PendingRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= m_rows.size())
        return {};
    const PendingRow &r = m_rows.at(index.row());
    switch (index.column()) {
    case Produto: return r.produto;
    case Descricao: return r.descprod;
    case Ccusto: return r.ccusto;
    case Etiqueta: return r.etiqueta;
    case Status: return r.statusBd.trimmed();
    default: return {};
    }
}

QVariant PendingRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return Titles[size_t(section)];
}

} // namespace balvora
