/*
 * Builds an exclusive set of radio buttons, drawn as large framed buttons, in a row or a grid. The
 * QButtonGroup gives each button an id equal to its place in `captions`, and setCheckedId,
 * checkedId and checkedText all work through that group. clear has to lift exclusivity for a
 * moment so that no button is left marked.
 */
#include "kit/choicegroup.h"

#include "kit/touchmetrics.h"
#include "kit/touchpalette.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>

namespace balvora {

ChoiceGroup::ChoiceGroup(const QString &name, const QStringList &captions, QWidget *parent, int columns)
    : QGroupBox(parent)
    , m_group(new QButtonGroup(this))
{
    const TouchMetrics m = TouchMetrics::forWidget(parent);
    setObjectName(name);
    setFlat(true);
    // Only one of the two layouts is created, and it is installed on this box: a row when
    // `columns` is 0 or less, otherwise a grid.
    auto *row = columns > 0 ? nullptr : new QHBoxLayout(this);
    auto *grid = columns > 0 ? new QGridLayout(this) : nullptr;
    QLayout *layout = row ? static_cast<QLayout *>(row) : grid;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(m.gap() * 2);
    // The whole button is the target; the small circle of a radio button is not drawn.
    const QString sheet = QStringLiteral(
        "QRadioButton { border: 2px solid %1; border-radius: %2px; padding: 0 %3px; background: white; color: %1; }"
        "QRadioButton:checked { background: %1; color: white; }"
        "QRadioButton::indicator { width: 0px; height: 0px; border: none; background: transparent; image: none; }")
                              .arg(TouchPalette::accent().name())
                              .arg(m.gap())
                              .arg(m.gap() * 2);
    int id = 0;
    for (const QString &text : captions) {
        auto *radio = new QRadioButton(text, this);
        radio->setObjectName(name + QLatin1Char('_') + text);
        radio->setFont(m.font(TouchMetrics::Face::Button));
        radio->setStyleSheet(sheet);
        const int width = QFontMetrics(radio->font()).horizontalAdvance(text) + m.gap() * 6;
        // A caption narrower than three units still gets three, so short choices stay easy to
        // touch; the height is fixed at one unit.
        radio->setMinimumSize(qMax(m.unit() * 3, width), m.unit());
        radio->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // Filled row by row: with 3 columns, id 4 goes to row 1, column 1.
        if (grid)
            grid->addWidget(radio, id / columns, id % columns);
        else
            row->addWidget(radio);
        m_group->addButton(radio, id++);
    }
    // The trailing stretch keeps the buttons packed at the left instead of spread across the row.
    if (row)
        row->addStretch();
}

int ChoiceGroup::checkedId() const
{
    return m_group->checkedId();
}

void ChoiceGroup::setCheckedId(int id)
{
    // An unknown id, such as -1 or a stored value beyond the list, unmarks every button instead of
    // leaving an older choice marked.
    if (QAbstractButton *button = m_group->button(id))
        button->setChecked(true);
    else
        clear();
}

void ChoiceGroup::clear()
{
    // An exclusive group never lets its last marked button go.
    m_group->setExclusive(false);
    for (QAbstractButton *button : m_group->buttons())
        button->setChecked(false);
    m_group->setExclusive(true);
}

} // namespace balvora

namespace balvora {

QString ChoiceGroup::checkedText() const
{
    const QAbstractButton *button = m_group->checkedButton();
    return button ? button->text() : QString();
}

void ChoiceGroup::setNarrow()
{
    const TouchMetrics m = TouchMetrics::forWidget(this);
    for (QAbstractButton *button : m_group->buttons()) {
        // This replaces the six-gap padding of the constructor with two gaps, with a floor of one
        // unit; only the minimum width changes, and the Preferred policy still lets a layout widen
        // the button.
        const int width = QFontMetrics(button->font()).horizontalAdvance(button->text()) + m.gap() * 2;
        button->setMinimumWidth(qMax(m.unit(), width));
    }
}

} // namespace balvora
