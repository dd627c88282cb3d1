#pragma once

#include "settings/resendengine.h"

#include <QAbstractTableModel>

namespace balvora {

// The pending rows of one station table as the resend grids show them, by the table's list
// columns (ResendEngine::listColumns), each row with its local key for the run.
class PendingRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    PendingRowsModel(QList<PendingColumn> columns, QObject *parent = nullptr);

    void setRows(QList<PendingRow> rows);
    const QList<PendingRow> &rows() const { return m_rows; }
    QList<qint64> keys() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<PendingColumn> m_columns;
    QList<PendingRow> m_rows;
};

} // namespace balvora
