#pragma once

#include <QWidget>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace balvora {

// The panel at the side of a work page: what was chosen on the pages before it (a caption over
// each value) and, at its bottom, the page's side buttons.
class SidePanel : public QWidget
{
    Q_OBJECT
public:
    explicit SidePanel(const QString &name, QWidget *parent = nullptr);

    // A caption and the label that shows its value, named `valueName`.
    QLabel *addField(const QString &caption, const QString &valueName);
    // Buttons below the fields, one row each; several given side by side.
    void addButtons(const QList<QAbstractButton *> &buttons);

private:
    QVBoxLayout *m_layout;
    bool m_fieldsEnded = false;
};

} // namespace balvora
