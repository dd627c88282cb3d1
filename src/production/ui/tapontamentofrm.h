#pragma once

#include "data/screendatastate.h"
#include "devices/fingerprintengine.h"
#include "devices/operatorconfirmation.h"
#include "devices/operatorlist.h"
#include "production/productionrecording.h"
#include "production/taresettings.h"
#include "shell/stationcontext.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QButtonGroup;
class QSqlRecord;
class QStackedWidget;
class QTableView;

namespace balvora {

class ConnectionIndicator;
class IndicatorLibrary;
class LabelPrinter;
class ListPage;
class OperatorPage;
class PageSet;
class QueryRowsModel;
class ScaleReader;
class StatusLine;
class TouchKeypad;
struct TareStep;

// What the production screen needs of the station's devices beyond its context.
struct ProductionScreenDevices
{
    FingerprintEngineFactory fingerprints;
    IndicatorLibrary &indicator;
    // The pause before the success message of a weighing; empty: one second during which the
    // screen keeps painting but takes no input.
    ProductionRecording::Wait pause = {};
};

// "Apontamento de Produção": the production weighing wizard. Six full-screen pages in a page set
// whose tabs are hidden (`sPageControl1`), walked with "Próximo" and "Anterior":
//
//   0 Operador          sDBGrid1 + sDBNavigator1, "Próximo" sBitBtn1, "   Sair" sBitBtn2
//   1 Centro de Custo   sDBGrid2 + sDBNavigator2, "Próximo" sBitBtn3, "Anterior" sBitBtn4
//   2 Produto           sDBGrid3 + sDBNavigator3, "Próximo" sBitBtn5, "Anterior" sBitBtn6
//   3 Recurso           sDBGrid4 + sDBNavigator4, "Próximo" sBitBtn7, "Anterior" sBitBtn8
//   4 Tara              sectors sPageControl2, "Próximo" sBitBtn12, "Anterior" sBitBtn13
//   5 Pesagem           "Pesar" sBitBtn9, "Confirmar Pesagem" sBitBtn10, "Alterar Unidades"
//                       sBitBtn11, "Solicitar Suporte" sBitBtn14, "Opções" sBitBtn15,
//                       "Anterior" sBitBtn16, "Fechar" sBitBtn17
//
// Tare sectors (sPageControl2): 0 Extrusão (choice sRadioGroup1, inner set sPageControl3: box
// sDBGrid5, tube sDBGrid6 with sCurrencyEdit1, pallet sDBGrid7, divider sDBGrid8 with
// sCurrencyEdit2); 1 Tecelagem/Impressão/Laminação (tube sDBGrid9 with sCurrencyEdit3); 2 Corte
// (choice sRadioGroup2, inner set sPageControl4: pallet jack sDBGrid10, pallet sDBGrid11); 3 Outro
// (inner set sPageControl5: box sDBGrid12, tube sDBGrid13 with sCurrencyEdit4, pallet sDBGrid14,
// pallet jack sDBGrid15). Grids of the same tare kind share their list and its current row.
//
// Weighing page fields: units sCurrencyEdit5, weight sCurrencyEdit6, TRB sEdit1, source reel
// sEdit2, crew sComboBox1, status line sLabel20, gauge sGauge1, total line sLabel21; keypads
// sTouchKeyboard1 (tare page) and sTouchKeyboard2 (weighing page); connection state sLabel18 with
// the pictures sImage1 (connected) and sImage2 (disconnected); the hidden label memo sMemo1.
//
// The screen only binds controls: the statements, the operator confirmation, the scale reading,
// the tare walk and the maintenance call live in their own classes, and its pages are assembled
// from the touch kit (shell/ui/kit), which sizes them to the panel.
class TApontamentoFrm : public QWidget
{
    Q_OBJECT
public:
    enum Page { PageOperador, PageCentroCusto, PageProduto, PageRecurso, PageTara, PagePesagem };

    TApontamentoFrm(StationContext &context, ProductionScreenDevices devices, QWidget *parent = nullptr);
    ~TApontamentoFrm() override;

    // The one open production screen, for the options window; null when none is open.
    static TApontamentoFrm *instance();

    // Places the window at the top left corner over the whole screen and shows it.
    void showFullScreenWindow();

    // Shows a page as it stands: the lists keep their statements and current rows.
    void showPage(Page page);
    Page currentPage() const;

    static QString closeQuestion();
    static QString offlineSupportMessage(bool fromTarePage);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Building the pages.
    void buildPages();
    ListPage *addListPage(const QString &caption, const QString &header, QTableView *grid, const QString &navigatorName,
                          const char *nextName, const char *backName, const QString &backCaption);
    QWidget *buildTarePage();
    QWidget *buildWeighingPage();
    void layoutForTipoPesagem();

    // FormCreate and the handlers of the pages.
    void FormCreate();
    void showConnection(bool connected);
    bool openList(QueryRowsModel *model, QTableView *grid, const ScreenDataState::Read &read);
    void operatorProximo();
    void costCentreProximo();
    void productProximo();
    void productAnterior();
    void resourceProximo();
    void tareProximo();
    void tareAnterior();
    void extrusaoChoice(int id);
    void corteChoice(int id);
    void applyTareStep(const TareStep &step);
    bool openTareList(int kind);
    int tareKindOfInner(int sector, int inner) const;
    QStackedWidget *innerSetOf(int sector) const;
    void enterWeighing(bool fromTarePage);
    void showCallPicture(bool callOpen);
    void weighingAnterior();
    void pesar();
    void alterarUnidades();
    void solicitarSuporte();
    void sBitBtn10Click();
    void applyOutcome(const ConfirmOutcome &outcome);
    void setStatusLine(const QString &text, const QColor &color);
    std::optional<OrderValues> currentOrderValues();
    WeighingInputs weighingInputs(const OrderValues &order) const;
    TareListRow currentTareRow(int kind) const;
    void showTareKeypad(bool shown);
    void showWeighingKeypad(bool shown);

    double quantityOf(QLineEdit *field) const;

    StationContext &m_context;
    ProductionScreenDevices m_devices;

    // Screen state kept between the pages.
    int m_tipoPesagem = 0;            // BALANCA / Tipo_Pesagem
    bool m_conexaoRemota = true;      // BANCO_DADOS / Conexao_Remota, as read at the opening
    QString m_centro[3];
    QString m_idMaquina;
    QString m_filial;
    TareSettings m_tare;
    bool m_weighingFromTarePage = false;  // where "Anterior" on the weighing page leads
    QString m_keptOrderQuantity;      // the order quantity text of the last confirmed weighing
    bool m_closeConfirmed = false;
    bool m_checkingOutroTube = false;

    std::unique_ptr<ScreenDataState> m_data;
    std::unique_ptr<OperatorList> m_operators;
    std::unique_ptr<OperatorConfirmation> m_confirmation;
    std::unique_ptr<LabelPrinter> m_printer;
    std::unique_ptr<ProductionRecording> m_recording;
    ScaleReader *m_scale = nullptr;

    OperatorPage *m_operatorPage = nullptr;
    QueryRowsModel *m_costCentres = nullptr;
    QueryRowsModel *m_orders = nullptr;
    QueryRowsModel *m_resources = nullptr;
    QueryRowsModel *m_tareModels[5] = {};   // by erp::TareKind
    QTableView *m_tareGridOfKind[5] = {};   // a grid of each kind: its selection is the kind's current row

    PageSet *m_pages = nullptr;
    QStackedWidget *m_sectors = nullptr;
    QStackedWidget *m_innerExtrusao = nullptr;
    QStackedWidget *m_innerCorte = nullptr;
    QStackedWidget *m_innerOutro = nullptr;
    QTableView *m_gridCostCentres = nullptr;
    QTableView *m_gridOrders = nullptr;
    QTableView *m_gridResources = nullptr;
    QLabel *m_productHeader = nullptr;
    QLabel *m_tareHeader = nullptr;
    QButtonGroup *m_extrusaoChoice = nullptr;
    QButtonGroup *m_corteChoice = nullptr;
    QLineEdit *m_qtdTubeteExtrusao = nullptr;
    QLineEdit *m_qtdDivisoria = nullptr;
    QLineEdit *m_qtdTubeteTecelagem = nullptr;
    QLineEdit *m_qtdTubeteOutro = nullptr;
    QPushButton *m_tareProximo = nullptr;
    TouchKeypad *m_tareKeypad = nullptr;

    QLineEdit *m_unidades = nullptr;
    QLineEdit *m_peso = nullptr;
    QLineEdit *m_trb = nullptr;
    QLineEdit *m_bobina = nullptr;
    QComboBox *m_turma = nullptr;
    QPushButton *m_pesar = nullptr;
    QPushButton *m_alterarUnidades = nullptr;
    QPushButton *m_confirmar = nullptr;
    QPushButton *m_suporte = nullptr;
    QPushButton *m_opcoes = nullptr;
    StatusLine *m_statusLine = nullptr;
    QPlainTextEdit *m_labelMemo = nullptr;   // the ZPL text of the last label, never shown
    QLabel *m_sideOperador = nullptr;
    QLabel *m_sideCentroCusto = nullptr;
    QLabel *m_sideProduto = nullptr;
    QLabel *m_sideRecurso = nullptr;
    ConnectionIndicator *m_connection = nullptr;
    TouchKeypad *m_weighingKeypad = nullptr;
};

} // namespace balvora
