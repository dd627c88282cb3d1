#pragma once

#include "losses/losscomputation.h"
#include "losses/lossrecording.h"
#include "weighing/ui/weighingscreen.h"

#include <QList>

#include <memory>
#include <optional>

class QCheckBox;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace balvora {


// "Apontamento de Perdas": the loss weighing wizard. Nine full-screen pages in a page set whose
// tabs are hidden (`sPageControl1`): 0 Operador, 1 Centro de Custo, 2 Produto, 3 Recurso and
// 4 Tara are the pages the production screen has too (WeighingScreen names their controls); then
//
//   5 Motivos      sDBGrid16 + sDBNavigator16, "Próximo" sBitBtn18, "Anterior" sBitBtn19
//   6 Destino      sDBGrid17 + sDBNavigator17, "Próximo" sBitBtn20, "Anterior" sBitBtn21
//   7 Pesagem      the shared weighing fields, check box "Apontado" sCheckBox1, "Próximo"
//                  sBitBtn22, "Confirmar Pesagem" sBitBtn24 (while "Apontado" is ticked),
//                  "Anterior" sBitBtn23, "Fechar" sBitBtn27
//   8 Componentes  component list sListView1, status line sLabel20, "Confirmar Pesagem"
//                  sBitBtn10, "Anterior" sBitBtn25, "Fechar" sBitBtn26
//
// The component list shows "Selecionar", "Código", "Descrição", "Referência" and "UM"; the other
// values of each component (LossComputation) are kept beside it in hidden columns.
class TApontamentoPerdasFrm : public WeighingScreen
{
    Q_OBJECT
public:
    enum Page {
        PageOperador,
        PageCentroCusto,
        PageProduto,
        PageRecurso,
        PageTara,
        PageMotivos,
        PageDestino,
        PagePesagem,
        PageComponentes
    };

    TApontamentoPerdasFrm(StationContext &context, WeighingScreenDevices devices, QWidget *parent = nullptr);
    ~TApontamentoPerdasFrm() override;


    void showPage(Page page) { WeighingScreen::showPage(int(page)); }
    Page currentPage() const { return Page(currentPageIndex()); }

    static QString closeQuestion();
    static QString offlineSupportMessage();

    // The component list as it stands: its rows, check marks and shares.
    const QList<ComponentRow> &components() const { return m_components; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    QString closeQuestionText() const override { return closeQuestion(); }

private:
    QWidget *buildWeighingPage();
    QWidget *buildComponentsPage();

    void FormCreate();
    void operatorProximo();
    void costCentreProximo();
    void productProximo();
    void resourceProximo();
    void tareProximo();
    void tareAnterior();
    void openMotives();
    void motiveAnterior();
    void destinationProximo();
    void weighingProximo();
    void apontadoToggled(bool ticked);
    void showBooked(bool booked);
    void componentTouched(const QModelIndex &index);
    void sBitBtn10Click();
    void sBitBtn24Click();
    void confirm(bool apontado);
    void applyOutcome(const LossOutcome &outcome, bool apontado);
    void showComponents();
    // Empties the component list and clears "Apontado" when they were made for another order than
    // the one chosen now: a loss is never booked on the components of an order left behind.
    void forgetOtherOrdersComponents();

    std::optional<LossInputs> lossInputs();
    std::optional<LossOrderValues> currentLossOrder();

    bool m_motivesFromTarePage = false;
    std::unique_ptr<LossRecording> m_recording;
    QList<ComponentRow> m_components;
    QString m_componentsOrder;        // the OP the component list and "Apontado" were made for

    QueryRowsModel *m_motives = nullptr;
    QueryRowsModel *m_destinations = nullptr;
    QTableView *m_gridMotives = nullptr;
    QTableView *m_gridDestinations = nullptr;
    QStandardItemModel *m_componentModel = nullptr;
    QTableView *m_gridComponents = nullptr;
    QCheckBox *m_apontado = nullptr;
    QPushButton *m_weighingProximo = nullptr;
    QPushButton *m_confirmarApontado = nullptr;
    QPushButton *m_confirmar = nullptr;
};

} // namespace balvora
