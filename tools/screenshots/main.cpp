// Renders the station's real windows into PNG files for the documentation:
//   balvora-screenshots OUTPUT_FOLDER [PANEL]
// Each window is built on a throwaway station folder (the production and record screens on one
// filled with the demo plant) and drawn on Qt's offscreen platform with one screen of the panel's size, so
// the touch kit sizes it as a terminal of that panel does. Without PANEL the pictures are made
// for 1024x768 and 1920x1080, each in a process of its own; file names end in the panel's size.
#include "data/dataerror.h"
#include "data/erpsync.h"
#include "data/localschema.h"
#include "data/perdastable.h"
#include "data/pesagemtable.h"
#include "data/tablelayout.h"
#include "data/tdm1.h"
#include "demoplant.h"
#include "devices/indicatorlibrary.h"
#include "foundation/auditlog.h"
#include "foundation/silentdialogs.h"
#include "foundation/stationconfig.h"
#include "kit/choicebutton.h"
#include "kit/messagelayout.h"
#include "kit/tfrmmensagens.h"
#include "losses/ui/tapontamentoperdasfrm.h"
#include "offscreenpanel.h"
#include "options/ui/talterarfrm.h"
#include "options/ui/timpetiquetafrm.h"
#include "production/ui/tapontamentofrm.h"
#include "records/ui/thorasimprodfrm.h"
#include "weighing/ui/liveweighingpanel.h"
#include "records/ui/tresumofrm.h"
#include "records/ui/tsolicitservicosfrm.h"
#include "records/ui/ttransferenciafrm.h"
#include "settings/ui/tconfigfrm.h"
#include "settings/ui/tloginfrm.h"
#include "shell/ui/tprincipalfrm.h"
#include "shell/ui/tsplashfrm.h"
#include "stationwindows.h"

#include "balvoraversion.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QLineEdit>
#include <QDir>
#include <QProcess>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <utility>

using namespace balvora;

namespace {

// Assigned in main before the first picture and blanked only while the splash is saved, so the
// splash file carries no panel size.
QString g_suffix;   // "-1024x768": the panel the pictures are made for

// Shows the widget and runs pending events so it is laid out and painted before grab(). It writes
// name plus suffix plus ".png" into out, printing the path on success and an error on failure. The
// widget is left shown, so callers hide it. Callers gather the results with &=, so one failure
// does not stop a walk.
bool save(QWidget &widget, const QDir &out, const QString &name)
{
    widget.show();
    QCoreApplication::processEvents();
    const QString file = out.filePath(name + g_suffix + QStringLiteral(".png"));
    if (!widget.grab().save(file)) {
        QTextStream(stderr) << "cannot write " << file << '\n';
        return false;
    }
    QTextStream(stdout) << file << '\n';
    return true;
}

// A touch on `button`; a "Próximo" that waits for a choice gets it first: the first row of the
// list shown on its page, as the operator touches it.
void press(QWidget &screen, const char *button)
{
    // A name that matches no button is ignored; the walk goes on and the next picture shows the
    // same page.
    auto *b = screen.findChild<QAbstractButton *>(QLatin1String(button));
    if (!b)
        return;
    // While the button is still disabled, each ancestor from its parent upward is searched for a
    // visible table with rows, and that table's first row is selected. Events run after the pick
    // so the screen can enable the button. The loop stops once the button is enabled or the top
    // widget is passed.
    for (QWidget *page = b->parentWidget(); page && !b->isEnabled(); page = page->parentWidget()) {
        for (QTableView *list : page->findChildren<QTableView *>()) {
            if (list->isVisible() && list->model() && list->model()->rowCount() > 0) {
                list->setCurrentIndex(list->model()->index(0, 0));
                QCoreApplication::processEvents();
                break;
            }
        }
    }
    b->click();
    QCoreApplication::processEvents();
}

// A screen as a terminal shows it: the whole panel, and kept when it is closed.
void fillPanel(QWidget &screen)
{
    // The screens here are stack objects; with delete-on-close, a screen that closes itself would
    // be deleted while still in scope.
    screen.setAttribute(Qt::WA_DeleteOnClose, false);
    // The window's screen is the single offscreen screen of the panel's size, so this fills the
    // panel.
    screen.resize(screen.screen()->geometry().size());
}

// The first pages both weighing screens share, walked alike: operator, cost centre, product,
// resource, and the box tare chosen; `prefix` names the screen's pictures.
bool sharedWeighingPages(QWidget &screen, const QDir &out, const QString &prefix)
{
    // Each touch leaves the current page, so the presses must keep this order; pictures are
    // numbered 1 to 5 under the prefix, and the tare picture follows the box tare radio.
    bool ok = save(screen, out, prefix + QStringLiteral("-1-operator"));
    press(screen, "sBitBtn1");
    ok &= save(screen, out, prefix + QStringLiteral("-2-cost-centre"));
    press(screen, "sBitBtn3");
    ok &= save(screen, out, prefix + QStringLiteral("-3-product"));
    press(screen, "sBitBtn5");
    ok &= save(screen, out, prefix + QStringLiteral("-4-resource"));
    press(screen, "sBitBtn7");
    press(screen, "sRadioGroup1_Caixa");
    ok &= save(screen, out, prefix + QStringLiteral("-5-tare"));
    return ok;
}

// A throwaway station filled with the demo plant: an extrusion station (Extrusão tare) with the
// ERP and the local database in SQLite files.
struct DemoStation
{
    // Members are built in declaration order, and each takes the ones above it (folder path,
    // dialogs, log, config, dm), so the order must not change. The temporary folder goes away with
    // the station.
    QTemporaryDir folder;
    SilentDialogs dialogs;
    AuditLog log{folder.path(), dialogs};
    StationConfig config{folder.path(), dialogs, log};
    TDM1 dm{folder.path()};
    StationContext context{folder.path(), dialogs, log, config, dm};
    // Points at a path in the fresh folder where this program puts no library.
    IndicatorLibrary indicator{folder.filePath(QStringLiteral("no-indicator-library"))};

    bool prepare()
    {
        // The ini file is made before the two values below are written into it.
        config.CreateIniFile();
        config.writeInteger(QStringLiteral("BALANCA"), QStringLiteral("Impressao_Digital"), 1);
        config.writeInteger(QStringLiteral("MAQUINA"), QStringLiteral("TARA"), 1);
        const QString erpText = QStringLiteral("Provider Name=SQLite;Data Source=%1").arg(folder.filePath(QStringLiteral("erp.db")));
        // The remote and the test connection share the ERP file; only the remote and the local
        // connection are opened below.
        dm.UniConnection_Remoto.setConnectionText(erpText);
        dm.UniConnection_Teste_Banco.setConnectionText(erpText);
        dm.UniConnection_Local.setConnectionText(
            QStringLiteral("Provider Name=SQLite;Data Source=%1").arg(folder.filePath(QStringLiteral("station.db"))));
        if (!dm.UniConnection_Remoto.open() || !dm.UniConnection_Local.open()) {
            QTextStream(stderr) << "demo databases do not open\n";
            return false;
        }
        try {
            QSqlDatabase erp = dm.UniConnection_Remoto.database();
            QSqlDatabase local = dm.UniConnection_Local.database();
            QString error;
            // The local schema comes first, then the ERP tables and data dated today, then the
            // demo operators in the local database. Last, ErpSync copies the ERP views into the
            // local copies. A DataError from any step ends with its message and false.
            if (!LocalSchema::ensure(local, &error)) {
                QTextStream(stderr) << error << '\n';
                return false;
            }
            demo::createErpSchema(erp);
            demo::fillErp(erp, QDate::currentDate());
            demo::fillOperators(local, QDateTime::currentDateTime());
            if (!ErpSync::allOk(ErpSync(erp, local).refresh())) {
                QTextStream(stderr) << "local copies of the ERP views not filled\n";
                return false;
            }
        } catch (const DataError &e) {
            QTextStream(stderr) << e.message() << '\n';
            return false;
        }
        return true;
    }
};

// Each page of "Apontamento de Produção", walked as an operator walks it on the demo plant.
bool productionPages(const QDir &out)
{
    // Each walk builds its own demo station in a fresh folder, so nothing one walk stores reaches
    // another.
    DemoStation station;
    if (!station.prepare())
        return false;
    bool ok = true;
    {
        TApontamentoFrm screen(station.context, ProductionScreenDevices{{}, station.indicator, {}, &TAlterarFrm::openOver});
        fillPanel(screen);
        ok &= sharedWeighingPages(screen, out, QStringLiteral("production"));
        // The same button is touched before and after the tube count "2" is typed into
        // sCurrencyEdit1.
        press(screen, "sBitBtn12");
        if (auto *tubes = screen.findChild<QLineEdit *>(QStringLiteral("sCurrencyEdit1")))
            tubes->setText(QStringLiteral("2"));
        press(screen, "sBitBtn12");
        // A weighing taken: the scale's live weight (shown here as the indicator would stream
        // it), the weight field "Pesar" filled, the crew touched, and what would be recorded.
        if (auto *panel = screen.findChild<LiveWeighingPanel *>())
            panel->showLive(LiveWeight{32.5, false});
        // Typed with a decimal comma, the same figure as the live weight shown above.
        if (auto *weight = screen.findChild<QLineEdit *>(QStringLiteral("sCurrencyEdit6")))
            weight->setText(QStringLiteral("32,5"));
        press(screen, "Turma_B");
        ok &= save(screen, out, QStringLiteral("production-6-weighing"));
        if (auto *trb = screen.findChild<QLineEdit *>(QStringLiteral("sEdit1"))) {
            // setFocus gives keyboard focus only in the active window, so the window is activated
            // first and the label number is typed once the field has focus.
            screen.activateWindow();
            trb->setFocus();
            trb->setText(QStringLiteral("12345"));
        }
        ok &= save(screen, out, QStringLiteral("production-7-weighing-keypad"));
        screen.hide();
    }
    return ok;
}

// Each page of "Apontamento de Perdas" on the same station: the box tare, the first motive, a
// scrap destination, a typed weight and the three components of the order, two of them ticked.
bool lossPages(const QDir &out)
{
    DemoStation station;
    if (!station.prepare())
        return false;
    bool ok = true;
    {
        TApontamentoPerdasFrm screen(station.context, WeighingScreenDevices{{}, station.indicator, {}, &TAlterarFrm::openOver});
        fillPanel(screen);
        ok &= sharedWeighingPages(screen, out, QStringLiteral("losses"));
        press(screen, "sBitBtn12");
        ok &= save(screen, out, QStringLiteral("losses-6-motive"));
        // sBitBtn18 leaves the motive page with the first motive that press picked; sBitBtn20
        // leaves the destination page the same way.
        press(screen, "sBitBtn18");
        ok &= save(screen, out, QStringLiteral("losses-7-destination"));
        press(screen, "sBitBtn20");
        if (auto *weight = screen.findChild<QLineEdit *>(QStringLiteral("sCurrencyEdit6")))
            weight->setText(QStringLiteral("32,5"));
        press(screen, "Turma_B");
        ok &= save(screen, out, QStringLiteral("losses-8-weighing"));
        press(screen, "sBitBtn22");
        // clicked is emitted directly on rows 0 and 2 in column 1, as touches on those lines would
        // be, leaving row 1 unticked.
        if (auto *list = screen.findChild<QTableView *>(QStringLiteral("sListView1"))) {
            for (int row : {0, 2})
                emit list->clicked(list->model()->index(row, 1));
        }
        ok &= save(screen, out, QStringLiteral("losses-9-components"));
        screen.hide();
    }
    return ok;
}

// A stored row with every other column empty or zero, as the table takes only whole rows.
QVariantHash wholeRow(const TableLayout &layout, QVariantHash row)
{
    // Identity columns are left to the database and given values are kept. A row holding only
    // PRODUTO gets 0 for each number, now for each date, false for each flag and an empty string
    // for every other column.
    for (const Column &c : layout.columns) {
        if (c.kind == ColumnKind::Identity || row.contains(c.name))
            continue;
        switch (c.kind) {
        case ColumnKind::Integer:
        case ColumnKind::Float: row.insert(c.name, 0); break;
        case ColumnKind::DateTime: row.insert(c.name, QDateTime::currentDateTime()); break;
        case ColumnKind::Flag: row.insert(c.name, false); break;
        default: row.insert(c.name, QString()); break;
        }
    }
    return row;
}

// "Opções" over the production screen and the windows it opens, on the demo plant with a weighing
// and a loss stored today: the reprint found by its code, the laboratory window as it opens, the
// loss reprint and both summaries of the month.
bool optionsPages(const QDir &out)
{
    DemoStation station;
    if (!station.prepare())
        return false;
    // DTAPONT holds today's date as yyyyMMdd, so both stored rows fall in the month the summaries
    // show.
    const QDateTime now = QDateTime::currentDateTime();
    try {
        QSqlDatabase local = station.dm.UniConnection_Local.database();
        QVariantHash row{
            {QStringLiteral("DTAPONT"), now.toString(QStringLiteral("yyyyMMdd"))},
            {QStringLiteral("HORAINI"), QStringLiteral("07:05")},
            {QStringLiteral("PRODUTO"), QStringLiteral("FIO-RAF-BR-01")},
            {QStringLiteral("DESCPROD"), QStringLiteral("FIO DE RÁFIA BRANCO 1200 DTEX")},
            {QStringLiteral("REFERENCIA"), QStringLiteral("RAFIA 1200")},
            {QStringLiteral("ORDEM_PROD"), QStringLiteral("00020101001")},
            {QStringLiteral("FERRAM"), QStringLiteral("EXT001")},
            {QStringLiteral("RECURSO"), QStringLiteral("EXT001")},
            {QStringLiteral("LOCAL"), QStringLiteral("01")},
            {QStringLiteral("FILIAL"), QStringLiteral("01")},
            {QStringLiteral("CCUSTO"), QStringLiteral("3101")},
            {QStringLiteral("ID_MAQUINA"), QStringLiteral("ZQ")},
            {QStringLiteral("ETIQUETA_ORV"), QStringLiteral("ZQ0000001")},
            {QStringLiteral("UN_MEDIDA"), QStringLiteral("KG")},
            {QStringLiteral("QTDPROD"), 30.9},
            {QStringLiteral("PESOBRUTO"), 32.5},
            {QStringLiteral("PESOLIQ"), 30.9},
            {QStringLiteral("STATUS"), QStringLiteral("C")},
            {QStringLiteral("TIPO_TARA"), 1},
            {QStringLiteral("TARA_CAIXA"), 1.2},
            {QStringLiteral("QTD_CAIXA"), 1},
            {QStringLiteral("TARA_TUBETE"), 0.2},
            {QStringLiteral("QTD_TUBETE"), 2},
            {QStringLiteral("OPERADOR"), QStringLiteral("CARLOS EDUARDO LIMA")},
            {QStringLiteral("TURMA"), QStringLiteral("B")},
            {QStringLiteral("TURNO"), QStringLiteral("1")},
            {QStringLiteral("STATUS_BD"), 1},
        };
        // The weighing goes in first; the same hash is then changed into the loss.
        PesagemTable(local).insert(wholeRow(PesagemTable::layout(), row));
        row.insert(QStringLiteral("ETIQUETA_ORV"), QStringLiteral("ZQ0000002"));
        row.insert(QStringLiteral("PESOLIQ"), 4.5);
        row.insert(QStringLiteral("FILIAL_ORIGEM"), QStringLiteral("01"));
        row.insert(QStringLiteral("COD_DESTINO"), QStringLiteral("APARA-PP-MOIDA"));
        row.insert(QStringLiteral("DESCR_DESTINO"), QStringLiteral("APARA DE PP MOÍDA"));
        row.insert(QStringLiteral("FILIAL_DESTINO"), QStringLiteral("01"));
        row.insert(QStringLiteral("STATUS_BD"), QStringLiteral("1"));
        QVariantHash loss;
        // Keys that are not columns of the loss table are dropped before wholeRow fills the gaps.
        for (const Column &c : PerdasTable::layout().columns) {
            if (row.contains(c.name))
                loss.insert(c.name, row.value(c.name));
        }
        PerdasTable(local).insert(wholeRow(PerdasTable::layout(), loss));
    } catch (const DataError &e) {
        QTextStream(stderr) << e.message() << '\n';
        return false;
    }
    bool ok = true;
    // Never shown: it is the window the options windows open over, and its printLabel serves the
    // summaries.
    TApontamentoFrm screen(station.context, ProductionScreenDevices{{}, station.indicator, {}, &TAlterarFrm::openOver});
    screen.setAttribute(Qt::WA_DeleteOnClose, false);
    {
        TAlterarFrm options(station.context, screen);
        options.setAttribute(Qt::WA_DeleteOnClose, false);
        ok &= save(options, out, QStringLiteral("options-1-menu"));
        options.hide();
    }
    // Each window is built, searched when field is set (the text typed into sEdit1, then
    // sBitBtn1), saved and hidden; an empty field saves the window as it opens.
    const auto printWindow = [&](LabelReprintSearch::Kind kind, const QString &field, const QString &name) {
        TImpEtiquetaFrm window(kind, station.context, screen);
        if (!field.isEmpty()) {
            if (auto *edit = window.findChild<QLineEdit *>(QStringLiteral("sEdit1")))
                edit->setText(field);
            press(window, "sBitBtn1");
        }
        ok &= save(window, out, name);
        window.hide();
    };
    // The production label is searched by "1" and the loss label by the code stored above.
    printWindow(LabelReprintSearch::Kind::Production, QStringLiteral("1"), QStringLiteral("options-2-reprint"));
    printWindow(LabelReprintSearch::Kind::Laboratory, {}, QStringLiteral("options-3-laboratory"));
    printWindow(LabelReprintSearch::Kind::Loss, QStringLiteral("ZQ0000002"), QStringLiteral("options-4-loss-reprint"));
    // The summaries read the local weighings, as a station whose ERP is away does.
    station.dm.UniConnection_Remoto.close();
    for (auto kind : {WeighingSummary::Kind::Production, WeighingSummary::Kind::Loss}) {
        // Labels printed from a summary go to the production screen's printLabel.
        TResumoFrm summary(kind, station.context, [&screen](const QString &label) { return screen.printLabel(label); });
        // Shown before the presses, because press only picks rows in visible tables.
        summary.show();
        press(summary, "sRadioGroup1_Todos");
        press(summary, "sBitBtn1");
        ok &= save(summary, out,
                   kind == WeighingSummary::Kind::Loss ? QStringLiteral("options-6-loss-summary") : QStringLiteral("options-5-summary"));
        summary.hide();
    }
    return ok;
}

// The settings login and every tab of "Configurações Gerais", on a station with the demo
// operators and a schedule of its own.
bool settingsPages(const QDir &out)
{
    // A plain folder instead of DemoStation, since these pictures need the demo operators but no
    // ERP data.
    QTemporaryDir station;
    SilentDialogs dialogs;
    AuditLog log(station.path(), dialogs);
    StationConfig config(station.path(), dialogs, log);
    config.CreateIniFile();
    config.writeString(QStringLiteral("BANCO_DADOS"), QStringLiteral("ConnectString_Local"),
                       QStringLiteral("Provider Name=SQLite;Data Source=station.db"));
    config.writeString(QStringLiteral("BANCO_DADOS"), QStringLiteral("ConnectString_Remoto"),
                       QStringLiteral("Provider Name=SQL Server;Data Source=erp-host\\SQLEXPRESS;Initial Catalog=Balvora_Nerb;"
                                      "Port=0;User ID=balvora;Password=segredo"));
    config.writeString(QStringLiteral("BALANCA"), QStringLiteral("PortName"), QStringLiteral("COM3"));
    config.writeString(QStringLiteral("IMPRESSAO"), QStringLiteral("PortName"), QStringLiteral("COM4"));
    // Sunday at 02:00 and 03:00 is the schedule shown in the last picture.
    for (const char *hour : {"02:00", "03:00"})
        config.writeBool(QStringLiteral("Domingo"), QLatin1String(hour), true);
    TDM1 dm(station.path());
    dm.UniConnection_Local.setConnectionText(
        QStringLiteral("Provider Name=SQLite;Data Source=%1").arg(station.filePath(QStringLiteral("station.db"))));
    // "Integração" is shown only while the remote database answers.
    const QString erpText = QStringLiteral("Provider Name=SQLite;Data Source=%1").arg(station.filePath(QStringLiteral("erp.db")));
    dm.UniConnection_Remoto.setConnectionText(erpText);
    QString error;
    QSqlDatabase local;
    // The local handle is assigned inside the condition, only once both opens succeed. error is
    // filled only by LocalSchema::ensure, so a failed open prints the message with nothing after
    // it.
    if (!dm.UniConnection_Local.open() || !dm.UniConnection_Remoto.open()
        || !LocalSchema::ensure(local = dm.UniConnection_Local.database(), &error)) {
        QTextStream(stderr) << "settings databases do not open " << error << '\n';
        return false;
    }
    demo::fillOperators(local, QDateTime::currentDateTime());
    StationContext context{station.path(), dialogs, log, config, dm};
    IndicatorLibrary indicator(station.filePath(QStringLiteral("no-indicator-library")));
    bool ok = true;
    {
        TLoginFrm login(context, [] { return std::optional<int>(1); });
        login.show();
        if (auto *user = login.findChild<QLineEdit *>(QStringLiteral("EdtUsuario")))
            user->setText(QStringLiteral("Nerb"));
        if (auto *password = login.findChild<QLineEdit *>(QStringLiteral("EdtSenha")))
            password->setText(QStringLiteral("60718"));
        // The Caps Lock warning's first ticks.
        QElapsedTimer ticks;
        ticks.start();
        // About 30 ms of events, each call running at most 10 ms, let the warning's timer tick
        // before the grab.
        while (ticks.elapsed() < 30)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ok &= save(login, out, QStringLiteral("settings-0-login"));
        login.hide();
    }
    {
        TConfigFrm screen(context, SettingsScreenDevices{{}, indicator});
        fillPanel(screen);
        auto *tabs = screen.findChild<QTabWidget *>(QStringLiteral("sPageControl1"));
        // The names follow the tab order of sPageControl1, so index i gives the file
        // "settings-(i+1)-name"; a tab added or moved there needs this list changed.
        const QStringList names = {"database", "scale", "printer", "machine", "operators", "login", "integration", "laboratory"};
        for (int i = 0; i < names.size(); ++i) {
            tabs->setCurrentIndex(i);
            ok &= save(screen, out, QStringLiteral("settings-%1-%2").arg(i + 1).arg(names.at(i)));
        }
        // Back on the first tab, sBitBtn8 and the first day in sComboBox3 give the schedule
        // picture.
        tabs->setCurrentIndex(0);
        press(screen, "sBitBtn8");
        if (auto *day = screen.findChild<QComboBox *>(QStringLiteral("sComboBox3")))
            day->setCurrentIndex(0);
        ok &= save(screen, out, QStringLiteral("settings-1-database-schedule"));
        screen.hide();
    }
    return ok;
}

// A touch on the line of a check list whose column `column` reads `text`.
void tickLine(QWidget &screen, const char *list, int column, const QString &text)
{
    auto *view = screen.findChild<QTableView *>(QLatin1String(list));
    // Every row whose text in the given column matches is selected and clicked, so duplicates are
    // all ticked; a missing list ticks nothing. The click goes to column 0, whatever column was
    // matched.
    for (int row = 0; view && row < view->model()->rowCount(); ++row) {
        if (view->model()->index(row, column).data().toString() == text) {
            view->setCurrentIndex(view->model()->index(row, 0));
            emit view->clicked(view->model()->index(row, 0));
        }
    }
    QCoreApplication::processEvents();
}

// The pages of "Transferência de Produto", "Horas Improdutivas" and "Solicitação de Serviços" on
// the demo plant, each with the choices of a record about to be confirmed.
bool recordPages(const QDir &out)
{
    DemoStation demo;
    if (!demo.prepare())
        return false;
    bool ok = true;
    {
        TTransferenciaFrm screen(demo.context, {});
        fillPanel(screen);
        ok &= save(screen, out, QStringLiteral("records-transfer-1-operator"));
        press(screen, "sBitBtn1");
        // The label code, cost centre and store are set directly instead of by touches; each
        // choice is found by its full text.
        if (auto *label = screen.findChild<QLineEdit *>(QStringLiteral("sEdit1")))
            label->setText(QStringLiteral("ZQ0000042"));
        if (auto *centre = screen.findChild<ChoiceButton *>(QStringLiteral("sDBLookupComboBox1")))
            centre->setCurrentIndex(int(centre->choices().indexOf(QStringLiteral("3601 - CORTE E COSTURA"))));
        if (auto *store = screen.findChild<ChoiceButton *>(QStringLiteral("sDBLookupComboBox2")))
            store->setCurrentIndex(int(store->choices().indexOf(QStringLiteral("PRODUTO ACABADO"))));
        ok &= save(screen, out, QStringLiteral("records-transfer-2-transfer"));
        screen.hide();
    }
    {
        THorasImprodFrm screen(demo.context, {});
        fillPanel(screen);
        ok &= save(screen, out, QStringLiteral("records-hours-1-operator"));
        press(screen, "sBitBtn1");
        ok &= save(screen, out, QStringLiteral("records-hours-2-period"));
        press(screen, "sBitBtn4");
        ok &= save(screen, out, QStringLiteral("records-hours-3-reason"));
        press(screen, "sBitBtn6");
        // Two resources are ticked by their codes in column 1.
        tickLine(screen, "sListView1", 1, QStringLiteral("EXT001"));
        tickLine(screen, "sListView1", 1, QStringLiteral("EXT002"));
        ok &= save(screen, out, QStringLiteral("records-hours-4-resource"));
        screen.hide();
    }
    {
        TSolicitServicosFrm screen(demo.context, {});
        fillPanel(screen);
        ok &= save(screen, out, QStringLiteral("records-requests-1-operator"));
        press(screen, "sBitBtn1");
        // The radio is touched on the request page, after sBitBtn1 has left the operator page.
        press(screen, "sRadioGroup1_Corretiva");
        ok &= save(screen, out, QStringLiteral("records-requests-2-request"));
        press(screen, "sBitBtn4");
        ok &= save(screen, out, QStringLiteral("records-requests-3-area"));
        press(screen, "sBitBtn6");
        ok &= save(screen, out, QStringLiteral("records-requests-4-asset"));
        press(screen, "sBitBtn8");
        ok &= save(screen, out, QStringLiteral("records-requests-5-service"));
        press(screen, "sBitBtn10");
        // The task is found by its code in column 2.
        tickLine(screen, "sListView1", 2, QStringLiteral("000001"));
        ok &= save(screen, out, QStringLiteral("records-requests-6-task"));
        screen.hide();
    }
    return ok;
}

} // namespace

// Runs this program once per panel of the documentation.
int eachPanel(const QString &program, const QString &folder)
{
    // Panels run one after another. A wait past 300000 ms (five minutes), a crash or a non-zero
    // exit sets the result to 1, and the next panel still runs.
    int result = 0;
    for (const char *panel : {"1024x768", "1920x1080"}) {
        QProcess run;
        // Forwarded channels put each child's file list and errors on this process's own output.
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(program, {folder, QLatin1String(panel)});
        if (!run.waitForFinished(300000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
            result = 1;
    }
    return result;
}

int main(int argc, char *argv[])
{
    // Exit code 2 marks a bad command line; 1 marks a failed run or picture.
    if (argc < 2) {
        QTextStream(stderr) << "usage: balvora-screenshots OUTPUT_FOLDER [PANEL, e.g. 1024x768]\n";
        return 2;
    }
    // Declared before the application, so the folder useOffscreenPanel is given outlives
    // everything drawn on it.
    QTemporaryDir panelFolder;
    const QSize panel = argc > 2 ? panelSize(QString::fromLocal8Bit(argv[2])) : QSize();
    // useOffscreenPanel runs before the QApplication below exists, which is when Qt takes its
    // platform; an invalid size or a failed setup is reported as not a panel size.
    if (argc > 2 && (!panel.isValid() || !useOffscreenPanel(panel, panelFolder.path()))) {
        QTextStream(stderr) << "not a panel size: " << argv[2] << '\n';
        return 2;
    }
    // With no panel, only a QCoreApplication is needed to find this program's path and run it once
    // per panel.
    if (argc == 2) {
        QCoreApplication runner(argc, argv);
        return eachPanel(QCoreApplication::applicationFilePath(), QString::fromLocal8Bit(argv[1]));
    }
    QApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(BALVORA_VERSION));
    g_suffix = QStringLiteral("-%1x%2").arg(panel.width()).arg(panel.height());
    QDir out(QString::fromLocal8Bit(argv[1]));
    // Creates the output folder, parents included, when it is missing.
    out.mkpath(QStringLiteral("."));
    // The menu and message pictures use an empty station, not the demo plant.
    QTemporaryDir station;
    SilentDialogs dialogs;
    AuditLog log(station.path(), dialogs);
    StationConfig config(station.path(), dialogs, log);
    TDM1 dm(station.path());
    StationContext context{station.path(), dialogs, log, config, dm};

    bool ok = true;
    TPrincipalFrm menu(context);
    registerStationWindows(menu);
    menu.showFullScreenMenu();
    ok &= save(menu, out, QStringLiteral("main-menu"));
    menu.hide();

    TfrmMensagens message;
    message.apply(QStringLiteral("Não foi possível conectar ao Banco Remoto (NerbNE)!\rOs dados serão consultados e salvos localmente!"),
                  MessageLayout::forMessage(u'C', {BtnOk}, MessageLayout::initialCaption()));
    ok &= save(message, out, QStringLiteral("message-dialog"));
    message.hide();
    TfrmMensagens question;
    question.apply(TApontamentoFrm::closeQuestion(), MessageLayout::forMessage(u'Q', {BtnSim, BtnNao}, MessageLayout::initialCaption()));
    ok &= save(question, out, QStringLiteral("message-question"));
    question.hide();

    // Only the 1024x768 run saves the splash, once for both panels.
    if (panel == QSize(1024, 768)) {
        // The splash has the same size on every panel.
        const QString suffix = std::exchange(g_suffix, QString());
        TSplashFrm splash;
        splash.status(QStringLiteral("Carregando Base de Dados..."));
        splash.advance(35);
        ok &= save(splash, out, QStringLiteral("splash"));
        splash.hide();
        g_suffix = suffix;
    }

    // Every walk runs even after a failure, and any failed picture makes the exit code 1.
    ok &= productionPages(out);
    ok &= lossPages(out);
    ok &= settingsPages(out);
    ok &= recordPages(out);
    ok &= optionsPages(out);
    return ok ? 0 : 1;
}
