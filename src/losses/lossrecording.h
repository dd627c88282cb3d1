#pragma once

#include "foundation/clock.h"
#include "foundation/configrule.h"
#include "losses/losscomputation.h"
#include "weighing/ordervalues.h"
#include "weighing/taresettings.h"
#include "weighing/weighingmessages.h"

#include <Qt>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantHash>

#include <functional>
#include <optional>

namespace balvora {

struct RemoteProbe;

class Dialogs;
class LabelPrinter;
class ScreenDataState;
class StationConfig;
class TDM1;

// The current row of the loss screen's order list: what the production screen reads of it and the
// product columns a loss booked against the order's own product needs.
struct LossOrderValues : OrderValues
{
    BookedProductValues product;   // C2_PRODUTO, B1_ALTURA, B1_UM, B1_CORTE, B1_LOCPAD ...
};

// The current row of the motive list.
struct MotiveValues
{
    QString zagTipo;
    QString zagMotivo;
    QString x5Descri;
};

// The current row of the destination list.
struct DestinationValues
{
    QString filial;
    QString codigo;
    QString descr;
    QString referencia;
    QString um;
};

// The values on the loss screen when a "Confirmar Pesagem" is pressed. Empty number fields are 0.
struct LossInputs
{
    double peso = 0;              // the weight field
    double unidades = 0;          // the units field
    bool unidadesEnabled = false;
    QString turma;                // the crew choice; empty when none
    QString operador;             // NOME of the current operator
    LossOrderValues order;
    ResourceValues resource;
    MotiveValues motivo;
    DestinationValues destino;
    // The tare lists this screen offers; a list never opened is empty.
    TareListRow caixa;
    TareListRow pallet;
    TareListRow paleteira;
    ExtrusaoChoice extrusaoChoice = ExtrusaoChoice::None;
    CorteChoice corteChoice = CorteChoice::None;
    QString idMaquina;            // MAQUINA / ID_MAQUINA as read when the operator page was left
};

// The configuration a loss confirmation reads at each press, each value checked against its rule.
struct LossSettings
{
    double pesoMinimo = 10;        // BALANCA / Peso_Minimo
    double limite = 1;             // MAQUINA / LIM_QTD_PERDAS
    TareSettings tare;             // the loss screen's (TareSettings::Screen::Loss)
    int copies = 0;                // IMPRESSAO / Qtd_Etiquetas_Perdas
    std::optional<ConfigRefusal> refusal;

    static LossSettings read(StationConfig &config, LabelPrinter &printer, const QString &idMaquina);
};

// What became of one component row of a confirmation.
struct LossRowResult
{
    QVariantHash row;             // the local row as written (without COD_PESAGEM_PERDAS)
    bool localStored = false;
    qint64 localCode = 0;         // its COD_PESAGEM_PERDAS
    bool remoteTried = false;
    bool remoteStored = false;
    bool localMarked = false;
};

// What a confirmation leaves for the screen.
struct LossOutcome
{
    bool inputRefused = false;    // stopped by a check before anything: the screen stays as it is
    bool orderComplete = false;
    QString etiqueta;             // the confirmation's label number; empty when none was given
    QString labelText;            // the ZPL text of the label; empty when not built
    bool printed = false;
    QList<LossRowResult> rows;
    bool allStored = false;       // every row stored locally: the success message was shown
    // The reset after a confirmation that passed its checks: weight emptied, units disabled
    // when enabled, status "Aguardando pesagem...", back to the product page (on line) or the
    // operator page (off line).
    bool reset = false;
    bool disableUnits = false;
    bool backToProductPage = false;
};

// The two "Confirmar Pesagem" of the loss screen without its widgets: the input checks and their
// messages, the tare and the sharing, the order-completion check, then every component row stored
// locally in one transaction, the label (once per confirmation) and each row's remote copy. The configuration is read at
// each press; each row takes its own time; every message goes to the operator through Dialogs.
class LossRecording : public WeighingMessages
{
public:
    using StatusLine = std::function<void(const QString &text, Qt::GlobalColor color)>;
    using Wait = std::function<void(int milliseconds)>;

    static inline const QString NoneTickedMessage =
        QStringLiteral("Nenhum Lançamento selecionado!\r\nMarque pelo menos um e tente novamente...");
    static inline const QString SharingFailedMessage = QStringLiteral("Erro durante o cálculo da perda!");
    // Worded apart from the production screen's (WeighingMessages::LocalErrorMessage), which the
    // order check shows on this screen too.
    static inline const QString LocalErrorMessage =
        QStringLiteral("Erro ao tentar salvar no Banco de Dados Local! Favor verificar a conexão.");
    static inline const QString StoredStatus = QStringLiteral("Pesagem inserida com sucesso!");

    static QString minimumWeightMessage(double minimum);

    LossRecording(TDM1 &dm, ScreenDataState &state, StationConfig &config, Dialogs &dialogs, LabelPrinter &printer,
                  Clock clock, Wait wait, StatusLine status = {});

    // The component confirmation (sBitBtn10Click): shares among the ticked rows of `rows`, which
    // receive their shares.
    LossOutcome confirmComponents(const LossInputs &in, QList<ComponentRow> &rows);
    // The booked confirmation (sBitBtn24Click): the loss on the order's own product, the first row.
    LossOutcome confirmBooked(const LossInputs &in, QList<ComponentRow> &rows);

    // Every column of pesagem_perdas_orv but COD_PESAGEM_PERDAS for one component row.
    static QVariantHash localRow(const LossInputs &in, const TareResult &tare, const ComponentRow &component, bool apontado,
                                 double desvioPadrao, const QString &etiqueta, const QDateTime &momento);

    static LossTareInputs tareInputs(const LossInputs &in, const LossSettings &settings);

private:
    LossOutcome confirm(const LossInputs &in, QList<ComponentRow> &rows, bool apontado);
    // Every chosen row in one local transaction, each with its own time: all are stored, or none
    // (told once); the results go to `out.rows`.
    bool storeRows(const LossInputs &in, const TareResult &tare, const QList<const ComponentRow *> &chosen, bool apontado,
                   const LossSettings &settings, LossOutcome &out);
    // The remote copy of one stored row. `heldBack` holds the components whose earlier row was
    // not copied: their later rows are left to the resend.
    // `probe` is the confirmation's one look at the ERP; a copy after which the ERP cannot be
    // reached turns it off line for the rows left, which stay pending.
    void copyRow(LossRowResult &row, const QString &etiqueta, bool mayCopy, RemoteProbe &probe, QSet<QString> &heldBack);
    bool numberLabel(const QString &idMaquina, LossOutcome &out);
    void printLabel(const LossInputs &in, const TareResult &tare, const ComponentRow &component, const QDateTime &momento,
                    int copies, bool &labelPending, LossOutcome &out);
    void setStatus(const QString &text, Qt::GlobalColor color);

    TDM1 &m_dm;
    ScreenDataState &m_state;
    StationConfig &m_config;
    Dialogs &m_dialogs;
    LabelPrinter &m_printer;
    Clock m_clock;
    Wait m_wait;
    StatusLine m_status;
};

} // namespace balvora
