#pragma once

#include "data/erpqueries.h"
#include "weighing/ordervalues.h"
#include "weighing/tarepageflow.h"

#include <QWidget>

#include <functional>

class QButtonGroup;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace balvora {

class ChoiceGroup;
class Dialogs;
class QueryRowsModel;
class TouchKeypad;

// The tare page both weighing screens show after the resource page, with all it holds: the header
// "Selecione o tipo da Tara:" sLabel5, the four sectors sPageControl2 (0 Extrusão: choice
// sRadioGroup1, inner set sPageControl3 with box sDBGrid5, tube sDBGrid6 and sCurrencyEdit1,
// pallet sDBGrid7, divider sDBGrid8 and sCurrencyEdit2; 1 Tecelagem/Impressão/Laminação: tube
// sDBGrid9 and sCurrencyEdit3; 2 Corte: choice sRadioGroup2, inner set sPageControl4 with pallet
// jack sDBGrid10, pallet sDBGrid11; 3 Outro: inner set sPageControl5 with box sDBGrid12, tube
// sDBGrid13 and sCurrencyEdit4, pallet sDBGrid14, pallet jack sDBGrid15), the keypad
// sTouchKeyboard1 of the quantity fields, "Anterior" sBitBtn13 and "Próximo" sBitBtn12. Lists of
// one kind share their current row, none chosen when a list is read; "Próximo" waits for a row of
// the list shown, and on Extrusão and Corte for the choice, before which no list is shown. The screen says which scheme the station has and which step
// of TarePageFlow to take; the page keeps where it stands, the choices, the quantities and the
// cost centre its lists were read for.
class TarePage : public QWidget
{
    Q_OBJECT
public:
    // The sectors, by TARA - 1.
    enum Sector { SectorExtrusao, SectorTecelagem, SectorCorte, SectorOutro };

    // Where the inner sets of the sectors stand when the screen opens.
    struct Opening
    {
        int extrusao = 0;
        int corte = 0;
        int outro = 0;
    };

    // Reads one tare list of the chosen cost centre into its model and grid; false when it could
    // not be read (the operator was told).
    using ListReader = std::function<bool(QueryRowsModel *model, QTableView *grid, erp::TareKind kind)>;

    TarePage(const Opening &opening, ListReader readList, Dialogs &dialogs, QWidget *parent = nullptr);

    QPushButton *proximo() const { return m_proximo; }

    // The station's TARA and Outro items, as read on the resource page.
    void setScheme(int tara, const OutroItems &outro);
    int tara() const { return m_tara; }

    // The station's sector, with or without the header, the keypad hidden.
    void showSector(bool header);
    void hideHeader();
    // The sector as TarePageFlow::fromResourcePage's `step` opens it: Extrusão and Corte wait for
    // the choice (one made on an earlier visit shows its list again, as it stands); the others
    // show list `step.inner`, if any, with "Próximo" on only when it has rows.
    void open(const TareStep &step);
    // Inner page `inner` of the station's sector with its list read, the tube quantity preset to
    // 1 when asked; "Próximo" on only when the list has rows.
    void showList(int inner, bool presetTube = false);
    // A step of "Próximo" or "Anterior" that stays on the page (ShowInner, QuantityMissing); false
    // for a step that leaves it, which the screen takes.
    bool apply(const TareStep &step);

    // Where the page stands, for TarePageFlow.
    TarePageState state() const;
    TareListRow currentRow(erp::TareKind kind) const;
    ExtrusaoChoice extrusaoChoice() const;
    CorteChoice corteChoice() const;
    // What the page chose, for the step line: the sector's choice ("Caixa", "Pallet",
    // "Paleteira") and the item chosen in the list shown last.
    QString choiceText() const;

    // The order list of cost centre `ccusto` is opened: lists read for another cost centre are
    // emptied and the choices cleared, so no tare item of one cost centre is weighed under
    // another.
    void forgetOtherCostCentre(const QString &ccusto);

protected:
    // The quantity fields' keys and focus rules.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStackedWidget *innerSetOf(int sector) const;
    static int kindOfInner(int sector, int inner);
    bool readList(int kind);
    QLineEdit *quantityField(int sector, int inner) const;
    void chooseExtrusao(int id);
    void chooseCorte(int id);
    void enableProximoForChoice(int sector);
    // Reads the list of `kind`, now the one shown, whose chosen row "Próximo" waits for.
    void showKind(int kind);
    // "Próximo" on once the sector's choice is made and a row of the shown list is chosen.
    void updateProximo();
    void showListsOfChoice();
    void showKeypad(bool shown);
    // The current page of the screen's page set is this one.
    bool isCurrentPage() const;

    ListReader m_readList;
    Dialogs &m_dialogs;

    int m_tara = 0;                   // MAQUINA / TARA as read on the resource page
    OutroItems m_outro;               // MAQUINA_TARA_OUTRO as read on the resource page
    QString m_costCentre;             // the cost centre the lists were read for
    bool m_checkingOutroTube = false;
    int m_shownKind = -1;             // the tare kind of the list shown; -1 when none is

    QueryRowsModel *m_models[5] = {};   // by erp::TareKind
    QTableView *m_gridOfKind[5] = {};   // a grid of each kind: its selection is the kind's current row
    QLabel *m_header = nullptr;
    QStackedWidget *m_sectors = nullptr;
    QStackedWidget *m_innerExtrusao = nullptr;
    QStackedWidget *m_innerCorte = nullptr;
    QStackedWidget *m_innerOutro = nullptr;
    ChoiceGroup *m_extrusaoChoice = nullptr;
    ChoiceGroup *m_corteChoice = nullptr;
    QLineEdit *m_qtdTubeteExtrusao = nullptr;
    QLineEdit *m_qtdDivisoria = nullptr;
    QLineEdit *m_qtdTubeteTecelagem = nullptr;
    QLineEdit *m_qtdTubeteOutro = nullptr;
    QPushButton *m_proximo = nullptr;
    TouchKeypad *m_keypad = nullptr;
};

// Enter, Return, or Ctrl+J (a line feed) from a keypad or a scanner.
bool isEnterKey(const QKeyEvent *key);
// A number field of the weighing screens as a quantity: empty or unreadable counts as 0, which
// every check refuses.
double quantityOfField(const QLineEdit *field);

} // namespace balvora
