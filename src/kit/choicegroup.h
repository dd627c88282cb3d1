#pragma once

#include <QGroupBox>

class QButtonGroup;
class QRadioButton;

namespace balvora {

// An exclusive choice drawn as large toggle buttons: each caption is a radio button named
// `name` + "_" + caption, its id its place in the list; none is marked at first.
class ChoiceGroup : public QGroupBox
{
    Q_OBJECT
public:
    // In one row, or with `columns` above 0 in that many columns, row by row.
    ChoiceGroup(const QString &name, const QStringList &captions, QWidget *parent = nullptr, int columns = 0);

    QButtonGroup *group() const { return m_group; }
    int checkedId() const;
    // Marks the choice `id`; none when there is no such choice (a stored value out of the list).
    void setCheckedId(int id);
    // Back to no choice marked, as at first.
    void clear();
    // The caption of the choice marked; empty while none is.
    QString checkedText() const;
    // Choices of a letter or two (a crew): each button only a touch unit wide, so that all of them
    // fit in one row beside other controls.
    void setNarrow();

private:
    QButtonGroup *m_group;
};

} // namespace balvora
