#pragma once

#include "production/productionrecording.h"
#include "weighing/taresettings.h"
#include "weighing/ui/weighingscreen.h"

#include <memory>

class QLineEdit;
class QPushButton;

namespace balvora {

struct TareStep;

using ProductionScreenDevices = WeighingScreenDevices;

// "Apontamento de Produção": the production weighing wizard. Six full-screen pages in a page set
// whose tabs are hidden (`sPageControl1`), walked with "Próximo" and "Anterior": 0 Operador,
// 1 Centro de Custo, 2 Produto, 3 Recurso, 4 Tara (the shared pages of WeighingScreen, which
// names their controls), and 5 Pesagem: the shared weighing fields with TRB sEdit1, source reel
// sEdit2, "Confirmar Pesagem" sBitBtn10, status line sLabel20, gauge sGauge1, total line sLabel21,
// "Anterior" sBitBtn16 and "Fechar" sBitBtn17.
//
// The screen only binds controls: the statements, the operator confirmation, the scale reading,
// the tare walk and the maintenance call live in their own classes.
class TApontamentoFrm : public WeighingScreen
{
    Q_OBJECT
public:
    enum Page { PageOperador, PageCentroCusto, PageProduto, PageRecurso, PageTara, PagePesagem };

    TApontamentoFrm(StationContext &context, ProductionScreenDevices devices, QWidget *parent = nullptr);
    ~TApontamentoFrm() override;


    // Shows a page as it stands: the lists keep their statements and current rows.
    void showPage(Page page) { WeighingScreen::showPage(int(page)); }
    Page currentPage() const { return Page(currentPageIndex()); }

    static QString closeQuestion();
    static QString offlineSupportMessage(bool fromTarePage);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    QString closeQuestionText() const override { return closeQuestion(); }
    void updatePreview() override;

private:
    QWidget *buildWeighingPage();

    void FormCreate();
    void operatorProximo();
    void costCentreProximo();
    void productProximo();
    void productAnterior();
    void resourceProximo();
    void tareProximo();
    void tareAnterior();
    void applyTareStep(const TareStep &step);
    void enterWeighing(bool fromTarePage);
    void weighingAnterior();
    void sBitBtn10Click();
    void applyOutcome(const ConfirmOutcome &outcome);
    WeighingInputs weighingInputs(const OrderValues &order) const;

    TareSettings m_tare;
    bool m_weighingFromTarePage = false;  // where "Anterior" on the weighing page leads
    QString m_keptOrderQuantity;      // the order quantity text of the last confirmed weighing
    std::unique_ptr<ProductionRecording> m_recording;

    QLineEdit *m_trb = nullptr;
    QLineEdit *m_bobina = nullptr;
    QPushButton *m_confirmar = nullptr;
};

} // namespace balvora
