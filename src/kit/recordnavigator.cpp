/*
 * Adds four touch buttons that move a grid's current row to the first, prior, next or last row.
 * Each click works out a target row from the grid's current index or its row count and passes it
 * to moveTo(). moveTo() clamps the target into the model's range and makes that row, in column 0,
 * the grid's current index.
 */
#include "kit/recordnavigator.h"

#include "kit/touchmetrics.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QToolButton>

namespace balvora {

RecordNavigator::RecordNavigator(QAbstractItemView *grid, QWidget *parent)
    : QWidget(parent)
    , m_grid(grid)
{
    const TouchMetrics metrics = TouchMetrics::forWidget(parent);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(metrics.gap());
    const struct { const char *name; const char *glyph; const char *tip; } buttons[] = {
        {"First", "|◀", "Primeiro"}, {"Prior", "◀", "Anterior"}, {"Next", "▶", "Próximo"}, {"Last", "▶|", "Último"},
    };
    for (const auto &b : buttons) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(b.name));
        button->setText(QString::fromUtf8(b.glyph));
        button->setToolTip(QString::fromUtf8(b.tip));
        button->setAccessibleName(QString::fromUtf8(b.tip));
        button->setMinimumSize(metrics.unit() * 3 / 2, metrics.unit());
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // The buttons take no focus, so a touch leaves the focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        button->setFont(metrics.font(TouchMetrics::Face::Key));
        layout->addWidget(button);
    }
    layout->addStretch();
    auto current = [this] { return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1; };
    auto rows = [this] { return m_grid->model() ? m_grid->model()->rowCount() : 0; };
    // The buttons are found by the object names given in the loop above.
    connect(findChild<QToolButton *>(QStringLiteral("First")), &QToolButton::clicked, this, [this] { moveTo(0); });
    // With no current row, current() gives -1, so Prior asks for -2 and Next asks for 0; moveTo()
    // brings both to the first row.
    connect(findChild<QToolButton *>(QStringLiteral("Prior")), &QToolButton::clicked, this, [this, current] { moveTo(current() - 1); });
    connect(findChild<QToolButton *>(QStringLiteral("Next")), &QToolButton::clicked, this, [this, current] { moveTo(current() + 1); });
    connect(findChild<QToolButton *>(QStringLiteral("Last")), &QToolButton::clicked, this, [this, rows] { moveTo(rows() - 1); });
}

void RecordNavigator::moveTo(int row)
{
    QAbstractItemModel *model = m_grid->model();
    if (!model || model->rowCount() == 0)
        return;
    // Clamping makes a move past either end stay where it is. Next on the last of 5 rows asks for
    // row 5 and stays on row 4.
    row = qBound(0, row, model->rowCount() - 1);
    // Only the current index is set, in column 0.
    m_grid->setCurrentIndex(model->index(row, 0));
}

} // namespace balvora
