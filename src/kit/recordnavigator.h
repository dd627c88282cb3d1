#pragma once

#include <QWidget>

class QAbstractItemView;

namespace balvora {

// The record navigator under a list: first, prior, next and last row of the grid it serves.
class RecordNavigator : public QWidget
{
    Q_OBJECT
public:
    RecordNavigator(QAbstractItemView *grid, QWidget *parent = nullptr);

private:
    void moveTo(int row);

    QAbstractItemView *m_grid;
};

} // namespace balvora
