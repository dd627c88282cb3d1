#pragma once

#include "data/screendatastate.h"
#include "data/statements.h"
#include "data/stationcontext.h"
#include "devices/fingerprintengine.h"
#include "devices/fingerprintmessages.h"
#include "devices/operatorconfirmation.h"
#include "devices/operatorlist.h"
#include "weighing/ordervalues.h"
#include "weighing/tarecomputation.h"
#include "weighing/tarepageflow.h"
#include "weighing/ui/tarepage.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSqlRecord;
class QStackedWidget;
class QTableView;

namespace balvora {

class ChoiceGroup;
class ConnectionIndicator;
class DataError;
class IndicatorLibrary;
class LabelPrinter;
class ListPage;
class LiveWeighingPanel;
class OperatorPage;
class PageSet;
class QueryRowsModel;
class ScaleMonitor;
class ScaleReader;
class SidePanel;
class StatusLine;
class StepLine;
class TouchKeypad;
class WeighingScreen;

// Opens the options window ("Opções") over the weighing screen that asks for it. The options sit
// above both weighing screens, so whoever builds a screen hands it this (TAlterarFrm::openOver).
using OptionsWindow = std::function<void(StationContext &context, WeighingScreen &screen)>;

// What a weighing screen needs of the station's devices beyond its context, and the options
// window it opens.
struct WeighingScreenDevices
{
    FingerprintEngineFactory fingerprints;
    IndicatorLibrary &indicator;
    // The pause before the success message of a weighing; empty: one second during which the
    // screen keeps painting but takes no input.
    std::function<void(int milliseconds)> pause = {};
    // "Opções"; empty: the button is disabled.
    OptionsWindow options = {};
};

// What the production and the loss screens share, built once here: the top bar with the ERP's
// connection state; the page set with the operator page (fingerprint confirmation), the cost
// centre, order and resource lists; the tare page (TarePage, which keeps its own state and names
// its controls); the weighing fields (units, weight, "Pesar",
// "Alterar Unidades", crew), the live readout of the scale, their keypad, the side panel with "Solicitar Suporte" and "Opções",
// and the hidden label memo. Each screen adds its own pages and walks them with its own handlers.
//
// Controls carry the names both screens give them: pages `sPageControl1`; operator `sDBGrid1`
// ("Próximo" sBitBtn1, "   Sair" sBitBtn2); cost centre `sDBGrid2` (sBitBtn3, sBitBtn4); order
// `sDBGrid3` (sBitBtn5, sBitBtn6); resource `sDBGrid4` (sBitBtn7, sBitBtn8). Weighing
// fields: units sCurrencyEdit5, weight sCurrencyEdit6, "Pesar" sBitBtn9, "Alterar Unidades"
// sBitBtn11, crew Turma (choices Turma_A to Turma_E), keypad sTouchKeyboard2, "Solicitar Suporte" sBitBtn14, "Opções"
// sBitBtn15, side panel sPanel2 (sLabel22 to sLabel25), label memo sMemo1.
class WeighingScreen : public QWidget
{
    Q_OBJECT
public:
    ~WeighingScreen() override;

    // Places the window at the top left corner over the whole screen and shows it.
    void showFullScreenWindow();
    int currentPageIndex() const;

    // The options window's page jump: the screen is enabled and shows the page as it stands, the
    // lists keeping their statements and current rows.
    void jumpToPage(int page);

    // Prints a label the options windows built through this screen's printer, as the screen
    // prints its own: the text goes into the label memo first. The operator is told of a failure.
    bool printLabel(const QString &labelText);

protected:
    using Sector = TarePage::Sector;
    static constexpr Sector SectorExtrusao = TarePage::SectorExtrusao;
    static constexpr Sector SectorTecelagem = TarePage::SectorTecelagem;
    static constexpr Sector SectorCorte = TarePage::SectorCorte;
    static constexpr Sector SectorOutro = TarePage::SectorOutro;

    WeighingScreen(StationContext &context, WeighingScreenDevices devices, FingerprintScreen screen, const QString &caption,
                   QWidget *parent);

    // Building: the top bar and page set, then the shared pages 0 to 4 in order; the screen adds
    // its own pages and connects the buttons by their names.
    void buildFrame();
    void buildListPages();
    // The tare page (TarePage), its lists read through this screen for the chosen cost centre.
    TarePage *buildTarePage(const TarePage::Opening &opening);
    // The weighing page's frame: the work panel `sPanel1` at the left of `page`, with the shared
    // weighing fields made in it and laid out in rows 0 to 2 of `grid` (the live panel, units and
    // "Alterar Unidades", weight and "Pesar"); the screen adds its own rows to `grid` from
    // `FirstFreeRow`, then the work panel and the side panel to `row`. `withPreview`: the live
    // panel shows what the weight field would record (the production page).
    struct WeighingPage
    {
        QWidget *page;
        QHBoxLayout *row;
        QWidget *work;
        QGridLayout *grid;
    };
    static constexpr int FirstFreeRow = 3;
    WeighingPage beginWeighingPage(bool withPreview);
    void createWeighingFields(QWidget *work);
    // The crew in one row of large choices, its caption "Turma" before them.
    QHBoxLayout *crewRow(QWidget *work);
    // The side panel with its fields, "Solicitar Suporte", "Opções" and the page's buttons
    // (`last` may be none).
    SidePanel *buildSidePanel(QWidget *page, QPushButton *back, QPushButton *last);
    ListPage *addListPage(const QString &caption, const QString &header, QTableView *grid, const QString &navigatorName,
                          const char *nextName, const char *backName, const QString &backCaption);
    // Tipo_Pesagem 0: the scale fills the weight; otherwise it is typed and "Pesar" is of no use.
    void layoutForTipoPesagem();

    // FormCreate's shared part: the weighing mode, the remote switch, the screen's ERP query set,
    // the fingerprint engine and the operator list.
    void createCommon(const QStringList &erpQueries);
    std::function<void(int)> pauseOrDefault() const;

    void showPage(int page);
    void showConnection(bool connected);
    bool openList(QueryRowsModel *model, QTableView *grid, const ScreenDataState::Read &read);
    // Reads the cost centres, station identifier and branch, sets the product header and
    // confirms the operator; true when the operator may go on.
    bool leaveOperatorPage();
    // The production order list of the chosen cost centre. A cost centre other than the one the
    // tare lists were read for empties them and clears the choices, so no tare item of one cost
    // centre is weighed under another.
    bool openOrders(statements::OrderList kind, const char *topSelectKey, bool topSelectFallback);
    bool openResources();

    // The weighing page.
    void pesar();
    // The live readout follows the indicator while the weighing page is shown with Tipo_Pesagem 0,
    // and stops on every other page, while "Pesar" reads and when the screen closes.
    void followScale();
    // What the weight field would record, on the live panel; the production screen computes it.
    virtual void updatePreview() {}
    void alterarUnidades();
    void showWeighingKeypad(bool shown);
    void setStatusLine(const QString &text, const QColor &color);
    // On entering the weighing page: with Tipo_Pesagem 1 the weight is typed, on the keypad.
    void offerWeightForTyping();
    // The units field takes decimals or whole numbers by the order's unit of measure (C2_UM).
    void setUnitsKind(const QString &c2Um);
    // Fills the side panel from the current operator, order and resource.
    void fillSidePanel();
    // "Solicitar Suporte" on entering the weighing page: disabled with `offlineMessage` when the
    // ERP is not to be asked, else the picture of the station's call.
    void setUpSupport(bool offline, const QString &offlineMessage);
    void solicitarSuporte();
    void openOptions();
    void showCallPicture(bool callOpen);

    const QSqlRecord *currentRecord(QTableView *grid, QueryRowsModel *model) const;
    QString currentText(QTableView *grid, QueryRowsModel *model, const QString &column) const;
    double quantityOf(QLineEdit *field) const;
    std::optional<ResourceValues> currentResource() const;
    // The order's values the recordings read; nullopt (told) when the row cannot be read.
    std::optional<OrderValues> currentOrderValues();
    // The same values of an order row; throws DataError when a column cannot be read.
    static OrderValues orderValuesOf(const QSqlRecord &record);
    void reportStatementFailure(const DataError &error);

    // The units field: its keys and focus rules.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The question asked before the screen closes.
    virtual QString closeQuestionText() const = 0;
    void closeEvent(QCloseEvent *event) override;

    static bool isEnterKey(const QKeyEvent *key);

    StationContext &m_context;
    WeighingScreenDevices m_devices;
    FingerprintScreen m_screenKind;
    QString m_caption;

    // Screen state kept between the pages.
    int m_tipoPesagem = 0;            // BALANCA / Tipo_Pesagem
    bool m_conexaoRemota = true;      // BANCO_DADOS / Conexao_Remota, as read at the opening
    QString m_centro[3];
    QString m_idMaquina;
    QString m_filial;

    std::unique_ptr<ScreenDataState> m_data;
    std::unique_ptr<OperatorList> m_operators;
    std::unique_ptr<OperatorConfirmation> m_confirmation;
    std::unique_ptr<LabelPrinter> m_printer;
    ScaleReader *m_scale = nullptr;
    ScaleMonitor *m_monitor = nullptr;

    QueryRowsModel *m_costCentres = nullptr;
    QueryRowsModel *m_orders = nullptr;
    QueryRowsModel *m_resources = nullptr;

    PageSet *m_pages = nullptr;
    StepLine *m_steps = nullptr;
    TarePage *m_tarePage = nullptr;
    OperatorPage *m_operatorPage = nullptr;
    QTableView *m_gridCostCentres = nullptr;
    QTableView *m_gridOrders = nullptr;
    QTableView *m_gridResources = nullptr;
    QLabel *m_productHeader = nullptr;

    QLineEdit *m_unidades = nullptr;
    QLineEdit *m_peso = nullptr;
    ChoiceGroup *m_turma = nullptr;   // the crew: "A" to "E", none marked at first
    QPushButton *m_pesar = nullptr;
    QPushButton *m_alterarUnidades = nullptr;
    QPushButton *m_suporte = nullptr;
    QPushButton *m_opcoes = nullptr;
    QPlainTextEdit *m_labelMemo = nullptr;   // the ZPL text of the last label, never shown
    QLabel *m_sideOperador = nullptr;
    QLabel *m_sideCentroCusto = nullptr;
    QLabel *m_sideProduto = nullptr;
    QLabel *m_sideRecurso = nullptr;
    ConnectionIndicator *m_connection = nullptr;
    TouchKeypad *m_weighingKeypad = nullptr;
    LiveWeighingPanel *m_livePanel = nullptr;
    QWidget *m_weighingPage = nullptr;
    // The screen's status line, made by the screen where it stands; the scale reading shows
    // "Lendo a balança..." there.
    StatusLine *m_statusLine = nullptr;
};

} // namespace balvora
