#pragma once

#include "foundation/clock.h"
#include "production/recordingsettings.h"
#include "weighing/ordercheck.h"
#include "weighing/ordervalues.h"
#include "weighing/tarecomputation.h"
#include "weighing/weighingmessages.h"

#include <Qt>
#include <QDateTime>
#include <QString>
#include <QVariantHash>

#include <functional>
#include <optional>

namespace balvora {

class Dialogs;
class LabelPrinter;
class ScreenDataState;
class StationConfig;
class TDM1;

// The values on the weighing page when "Confirmar Pesagem" is pressed, and the screen state the
// recording uses. Empty number fields are 0.
struct WeighingInputs
{
    double peso = 0;          // weight field, kilograms
    double unidades = 0;      // units field
    bool unidadesEnabled = false;
    QString trb;
    QString bobinaOrigem;
    QString turma;            // crew choice; empty when none

    QString operador;         // NOME of the current operator
    QString cttXVld;          // CTT_X_VLD of the chosen cost centre
    OrderValues order;
    ResourceValues resource;

    TareListRow caixa;
    TareListRow tubete;
    TareListRow pallet;
    TareListRow divisoria;
    TareListRow paleteira;

    // The tare page's fields and choices.
    double qtdTubeteExtrusao = 0;
    double qtdDivisoria = 0;
    double qtdTubeteTecelagem = 0;
    double qtdTubeteOutro = 0;
    ExtrusaoChoice extrusaoChoice = ExtrusaoChoice::None;
    CorteChoice corteChoice = CorteChoice::None;

    // Screen state read when the operator page was left.
    QString idMaquina;        // MAQUINA / ID_MAQUINA
};

// The progress gauge and the total line after a weighing.
struct WeighingProgress
{
    int maximum = 0;          // C2_QUANT rounded
    int position = 0;         // the weighed total rounded
    QString totalLine;        // total "/" the kept order quantity text
};

// What became of one InserePesagem.
struct RecordingResult
{
    QString etiqueta;         // the label number; empty when numbering failed or never ran
    QDateTime momento;        // the one time of the weighing
    TareResult computed;
    bool negativeNet = false; // refused: net weight not above 0
    bool localStored = false;
    QString labelText;        // the hidden memo: the ZPL text of the label; empty when not built
    bool printed = false;
    bool remoteTried = false; // Conexao_Remota on
    bool remoteOnline = false;
    bool remoteStored = false;
    bool localMarked = false; // the local row's STATUS_BD set to 1
    QVariantHash row;         // the local row as written (without COD_PESAGEM)
};

// What "Confirmar Pesagem" leaves for the screen to do with its fields.
struct ConfirmOutcome
{
    bool inputRefused = false;    // stopped by the input checks: the fields stay as they are
    bool backToTrb = false;       // "Não" to the empty TRB: the focus goes back to the TRB field
    bool orderComplete = false;   // Consulta_Pesagem said no
    bool clearFields = false;     // empty the weight, TRB and source reel fields
    bool disableUnits = false;    // disable the units field
    QString statusText;           // the status line; empty: leave it
    Qt::GlobalColor statusColor = Qt::blue;
    QString keptOrderQuantity;    // C2_QUANT as text, for the total line
    std::optional<RecordingResult> recording;
    std::optional<WeighingProgress> progress;
};

// "Confirmar Pesagem" of the production screen without its widgets: the input checks and their
// messages, the order's remaining quantity, the label number, the local row, the label, and the
// remote copy. The configuration is read at each press, the time taken once per weighing, every
// message goes to the operator through Dialogs. A configuration value that breaks its rule refuses
// the weighing before anything is stored (RecordingSettings).
//
// The label number ties the two copies together, so it never repeats one the station issued
// (labels::numberWeighing): while the local table holds no row of the station and the remote switch is on,
// the ERP's highest label counts too, and when it cannot be read the weighing is refused. With the
// switch off the ERP is never opened.
// The label number also serves the resend: when the remote row is written but the local
// row cannot be marked, the local row stays pending and the resend finds the remote row by its
// label and only marks it, so nothing is lost or doubled.
class ProductionRecording : public WeighingMessages
{
public:
    using StatusLine = std::function<void(const QString &text, Qt::GlobalColor color)>;
    // The pause before the success message; the screen passes one that keeps painting.
    using Wait = std::function<void(int milliseconds)>;

    static inline const QString TrbEmptyMessage = QStringLiteral("O campo TRB está vazio, favor verificar!");
    static inline const QString LocalStoredStatus = QStringLiteral("Pesagem local inserida com sucesso!");

    static QString minimumWeightMessage(double minimum);

    ProductionRecording(TDM1 &dm, ScreenDataState &state, StationConfig &config, Dialogs &dialogs,
                        LabelPrinter &printer, Clock clock, Wait wait, StatusLine status = {});

    // sBitBtn10Click, steps 2 to 9 (the screen disables the button around it).
    ConfirmOutcome confirm(const WeighingInputs &in);

    // True while the weighed total of the order is below its quantity; tells the operator when not.
    bool Consulta_Pesagem(const OrderValues &order) { return OrderCheck::Consulta_Pesagem(m_dm, m_dialogs, order); }

    // Computes, numbers, stores, prints and sends one weighing with the settings confirm() read.
    RecordingResult InserePesagem(const WeighingInputs &in, const RecordingSettings &settings);

    // The gauge and the total line; nothing when the total cannot be read.
    std::optional<WeighingProgress> Atualizacao_pos_Pesagem(const OrderValues &order, const QString &keptOrderQuantity);

    // The tare computation's inputs for these screen values and the station's tare settings.
    static TareInputs tareInputs(const WeighingInputs &in, const TareSettings &tare);
    // What a weighing of these values records: tare, net weight, quantity and verdict. The
    // recording stores it; the weighing page shows it before the confirmation.
    static TareResult computeWeighing(const WeighingInputs &in, const TareSettings &tare)
    {
        return TareComputation::compute(tareInputs(in, tare));
    }

    // Every column of pesagem_orv but COD_PESAGEM, as the local insert writes it.
    static QVariantHash localRow(const WeighingInputs &in, const TareResult &computed, const QString &etiqueta,
                                 const QDateTime &momento);

private:
    void setStatus(const QString &text, Qt::GlobalColor color);
    void printLabel(const WeighingInputs &in, int copies, RecordingResult &result);
    void sendRemote(RecordingResult &result);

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
