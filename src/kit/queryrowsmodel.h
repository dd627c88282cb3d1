#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>

namespace balvora {

// The rows of one list statement as a grid shows them: every column of every row is kept (the
// screen reads hidden columns of the current row), only the columns named at construction are shown,
// under their titles. The statements run forward-only, so the rows are read once when opened.
class QueryRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Shown
    {
        QString column;
        QString title;
    };

    explicit QueryRowsModel(QList<Shown> shown, QObject *parent = nullptr);

    // Replaces the rows with those of an executed statement.
    void load(QSqlQuery &query);
    void clear();

    const QSqlRecord &record(int row) const { return m_rows.at(row); }
    int count() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<Shown> m_shown;
    QList<QSqlRecord> m_rows;
};

} // namespace balvora
