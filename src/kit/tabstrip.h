#pragma once

#include <QWidget>

class QTabWidget;

namespace balvora {

class ChoiceGroup;

// The tabs of a tab widget as the kit's large choice buttons, in as many rows as the panel needs
// to show every caption whole: a tab bar too wide for a 1024 panel elides its captions
// ("Laborat…") and scrolls with arrows far smaller than a finger. The tab widget's own bar is
// hidden; the strip and the tab widget follow each other. Made once the tabs are added; named
// `name` + "_" + caption for each tab.
class TabStrip : public QWidget
{
    Q_OBJECT
public:
    TabStrip(const QString &name, QTabWidget *tabs, QWidget *parent = nullptr);

private:
    ChoiceGroup *m_choices = nullptr;
};

} // namespace balvora
