#pragma once

#include "kit/listpage.h"

class QPushButton;
class QStandardItemModel;

namespace balvora {

class Dialogs;
class OperatorList;
class PageSet;

// Page 0 of every shop-floor screen: "Selecione Operador:" over the grid of active operators (one
// column "Operador"), its navigator, "   Sair" and "Próximo". The grid's current row is the
// operator list's; the screen confirms the operator (OperatorConfirmation) on "Próximo".
class OperatorPage : public ListPage
{
    Q_OBJECT
public:
    struct Names
    {
        QString grid;
        QString navigator;
        QString next;   // "Próximo"
        QString exit;   // "   Sair"
    };

    OperatorPage(OperatorList &operators, Dialogs &dialogs, const Names &names, QWidget *parent = nullptr);

    // Page 0 of a shop-floor screen's `pages`, under the names every such screen gives it
    // (`sDBGrid1`, `sDBNavigator1`, "Próximo" `sBitBtn1`, "   Sair" `sBitBtn2`); "   Sair" closes
    // `screen`.
    static OperatorPage *addFirstPage(PageSet *pages, OperatorList &operators, Dialogs &dialogs, QWidget *screen);

    // Runs the list's statement anew and shows its rows with nobody chosen; with `keepCurrent` the
    // operator chosen before stays chosen (reopening must not hand the work to whoever is listed
    // first). False
    // when the statement failed, which has been reported.
    bool open(bool keepCurrent = false);
    // The grid follows the list's current row (after identification moved it).
    void showCurrent();

    QPushButton *nextButton() const { return m_next; }
    QPushButton *exitButton() const { return m_exit; }

private:
    OperatorList &m_operators;
    Dialogs &m_dialogs;
    QStandardItemModel *m_model;
    QPushButton *m_next;
    QPushButton *m_exit;
};

} // namespace balvora
