/*
 * Builds the settings window as a tool window of eight tabs above one bottom panel, and moves its
 * values between the controls and the station's configuration. Controls are found later by object
 * name: values and setValues walk SettingsForm::fields and read or write each named child
 * according to its field kind. m_form keeps the values read right after loading as the baseline
 * that "Salvar" compares against. The window also hosts the scale test through one ScaleReader,
 * the script update and its schedule, the operators tab and five resend panels. FormCreate loads
 * the values once the tabs exist, and closeEvent releases the reader and the operators tab.
 */
#include "settings/ui/tconfigfrm.h"

#include "data/tdm1.h"
#include "devices/scalereader.h"
#include "devices/scalesettings.h"
#include "foundation/dialogs.h"
#include "foundation/stationconfig.h"
#include "foundation/textutils.h"
#include "kit/busyaction.h"
#include "kit/choicegroup.h"
#include "kit/tabstrip.h"
#include "kit/touchcontrols.h"
#include "kit/touchmetrics.h"
#include "settings/ui/operatorstab.h"
#include "settings/ui/resendpanel.h"
#include "settings/updatescripts.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcConfigScreen, "balvora.settings.screen")

namespace balvora {

namespace {

// The same nine port names fill both port combo boxes. setValues appends a stored port that is not
// among them, so a saved name outside COM1..COM9 still shows.
const QStringList Ports = {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9"};

// A choice under its caption in `layout`, named for screen readers by the caption; long lists in
// a grid of `columns`, so the tab keeps its width.
ChoiceGroup *choiceGroup(QVBoxLayout *layout, const QString &name, const QString &caption, const QStringList &items,
                         QWidget *parent, int columns = 0)
{
    auto *choice = new ChoiceGroup(name, items, parent, columns);
    // The caption is trimmed for both the label and the accessible name, because several captions
    // (" Pesagem ", " Tara ") carry leading or trailing blanks.
    choice->setAccessibleName(caption.trimmed());
    layout->addWidget(TouchControls::caption(caption.trimmed(), parent));
    layout->addWidget(choice);
    return choice;
}

// A check box of the kit on a line of its own in `layout`, at the line's start.
QCheckBox *addCheckBox(QBoxLayout *layout, const QString &name, const QString &caption, QWidget *parent)
{
    QCheckBox *box = TouchControls::checkBox(name, caption, parent);
    layout->addWidget(box, 0, Qt::AlignLeft);
    return box;
}

// A tab in two columns, so that wide panels need no scrolling; returns the left column.
QVBoxLayout *twoColumns(QWidget *tab, QVBoxLayout **right)
{
    const int gap = TouchMetrics::forWidget(tab).gap();   // between two targets
    auto *columns = new QHBoxLayout(tab);
    // The columns sit twice as far apart as the controls within each column.
    columns->setSpacing(gap * 2);
    auto *left = new QVBoxLayout;
    left->setSpacing(gap);
    *right = new QVBoxLayout;
    (*right)->setSpacing(gap);
    // An equal stretch of 1 each makes the two columns split the tab's width evenly.
    columns->addLayout(left, 1);
    columns->addLayout(*right, 1);
    return left;
}

} // namespace

// All controls must exist before FormCreate runs, because it fills them by object name. The
// ScaleReader is created after the tabs because its weightDecoded handler writes into
// m_scaleResult, which buildBalanca creates.
TConfigFrm::TConfigFrm(StationContext &context, SettingsScreenDevices devices, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , m_context(context)
    , m_devices(std::move(devices))
    , m_form(context.config)
{
    setObjectName(QStringLiteral("ConfigFrm"));
    setWindowTitle(caption());
    // An accepted close ends this object's life. That includes a close from "Fechar", from
    // "Salvar" or after the script update.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);
    m_tabs = TouchControls::tabs(QStringLiteral("sPageControl1"), this);
    m_tabs->addTab(buildBaseDados(), QStringLiteral(" Base de Dados "));
    // Every tab except the first is wrapped by TouchControls::scrolled. Base de Dados instead
    // wraps its connections page inside the stacked pages.
    m_tabs->addTab(TouchControls::scrolled(buildBalanca()), QStringLiteral(" Balança "));
    m_tabs->addTab(TouchControls::scrolled(buildImpressao()), QStringLiteral(" Impressão "));
    m_tabs->addTab(TouchControls::scrolled(buildMaquina()), QStringLiteral(" Máquina "));
    // The operators tab is kept in m_operatorsTab so FormCreate and closeEvent can open and
    // release it.
    m_operatorsTab = new OperatorsTab(m_context, m_devices.fingerprints);
    m_tabs->addTab(TouchControls::scrolled(m_operatorsTab), QStringLiteral(" Operador "));
    m_tabs->addTab(TouchControls::scrolled(buildUsuario()), QStringLiteral(" Usuário e Senha "));
    m_tabs->addTab(TouchControls::scrolled(buildIntegracao()), QStringLiteral("Integração"));
    m_tabs->addTab(TouchControls::scrolled(buildLaboratorio()), QStringLiteral("Laboratório"));
    layout->addWidget(new TabStrip(QStringLiteral("sPageControl1Tabs"), m_tabs, this));
    layout->addWidget(m_tabs, 1);
    layout->addWidget(buildBottomPanel());
    // Connected after all tabs are added, so adding the first tab does not reach
    // sPageControl1Change.
    connect(m_tabs, &QTabWidget::currentChanged, this, &TConfigFrm::sPageControl1Change);

    m_scale = new ScaleReader(m_devices.indicator, ScaleReaderOptions::settingsTest(), this);
    m_scale->setObjectName(QStringLiteral("Conexao_Balanca_Config"));
    // Each decoded weight overwrites the result field. sButton1Click clears the field before a new
    // test.
    connect(m_scale, &ScaleReader::weightDecoded, this, [this](double weight) { m_scaleResult->setText(weightText(weight)); });

    FormCreate();
}

TConfigFrm::~TConfigFrm() = default;

QString TConfigFrm::remoteOfflineMessage()
{
    return QStringLiteral("Não é possível acessar o Banco Remoto (NerbNE).\rA integração não poderá ser relizada!\r"
                          "Verifique a conexão e tente novamente!");
}

void TConfigFrm::showFullScreenWindow()
{
    // Uses the window's own screen when it has one, else the primary screen. geometry() covers the
    // whole screen, unlike availableGeometry().
    const QRect screen = (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->geometry();
    move(screen.topLeft());
    resize(screen.size());
    show();
}

// --- building --------------------------------------------------------------------------------

QWidget *TConfigFrm::buildBaseDados()
{
    auto *tab = new QWidget;
    auto *outer = new QVBoxLayout(tab);
    m_basePages = new QStackedWidget(tab);
    m_basePages->setObjectName(QStringLiteral("sPageControl2"));
    outer->addWidget(m_basePages);

    auto *connections = new QWidget;
    auto *c = new QVBoxLayout(connections);
    const int gap = TouchMetrics::forWidget(this).gap();   // between two targets
    c->setSpacing(gap);
    QLineEdit *local = TouchControls::field(QStringLiteral("sEdit1"), KeypadEditing::Kind::Code, connections);
    TouchControls::addCaptioned(c, QStringLiteral("Connection String Banco ORV (Local):"), local);
    QCheckBox *useLocal = addCheckBox(c, QStringLiteral("sCheckBox2"), QStringLiteral("Usar conexão com BD local"), connections);
    useLocal->setEnabled(false);   // the local database is always used
    QLineEdit *remote = TouchControls::field(QStringLiteral("sEdit2"), KeypadEditing::Kind::Code, connections);
    TouchControls::addCaptioned(c, QStringLiteral("Connection String Banco Nerb (Remoto): "), remote);
    addCheckBox(c, QStringLiteral("sCheckBox1"), QStringLiteral("Usar conexão com BD remoto"), connections);
    QLineEdit *folder = TouchControls::field(QStringLiteral("sEdit6"), KeypadEditing::Kind::Code, connections);
    c->addWidget(TouchControls::caption(QStringLiteral("Caminho do Script para atualização do Banco de Dados:"), connections, {}, folder));
    auto *folderRow = new QHBoxLayout;
    folderRow->setSpacing(gap);
    folderRow->addWidget(folder, 1);
    QPushButton *choose = TouchControls::button(QStringLiteral("sBitBtn4"), QStringLiteral("..."), connections);
    choose->setAccessibleName(QStringLiteral("Escolher pasta"));
    folderRow->addWidget(choose);
    // The folder's two actions on its own line: the page fits under the tabs of a 768 panel.
    QPushButton *update = TouchControls::button(QStringLiteral("sBitBtn5"), QStringLiteral("Atualizar Tabelas"), connections);
    QPushButton *schedule = TouchControls::button(QStringLiteral("sBitBtn8"), QStringLiteral("Agendar Atualização"), connections);
    folderRow->addWidget(update);
    folderRow->addWidget(schedule);
    c->addLayout(folderRow);
    c->addStretch();
    m_basePages->addWidget(TouchControls::scrolled(connections));
    connect(choose, &QPushButton::clicked, this, &TConfigFrm::sBitBtn4Click);
    connect(update, &QPushButton::clicked, this, &TConfigFrm::sBitBtn5Click);
    // "Agendar Atualização" only switches the stacked pages to the schedule page at index 1.
    // Nothing is stored until "Salvar " on that page.
    connect(schedule, &QPushButton::clicked, this, [this] { m_basePages->setCurrentIndex(1); });

    auto *schedulePage = new QWidget;
    auto *s = new QVBoxLayout(schedulePage);
    s->setSpacing(gap);
    m_weekday = TouchControls::comboBox(QStringLiteral("sComboBox3"), StationConfig::weekdays(), schedulePage);
    // No weekday is chosen at first, so the hour ticks stay blank until a day is picked and
    // sComboBox3Change loads it.
    m_weekday->setCurrentIndex(-1);
    auto *dayRow = new QHBoxLayout;
    dayRow->addWidget(TouchControls::caption(QStringLiteral("Dia da Semana:"), schedulePage, {}, m_weekday));
    dayRow->addWidget(m_weekday, 1);
    s->addLayout(dayRow);
    QStringList hours;
    // Adds 24 entries for hours 0 to 23, in order. sComboBox3Change and sBitBtn10Click rely on
    // item n being hour n.
    for (int hour = 0; hour < 24; ++hour)
        hours.append(StationConfig::hourKey(hour));
    // Six columns of four hours: the day fits the height of a 768 panel under the tabs.
    m_hours = TouchControls::tickGrid(QStringLiteral("sCheckListBox1"), hours, 4, schedulePage);
    s->addWidget(m_hours, 1);
    auto *scheduleButtons = new QHBoxLayout;
    QPushButton *back = TouchControls::button(QStringLiteral("sBitBtn9"), QStringLiteral("Voltar"), schedulePage);
    QPushButton *saveSchedule = TouchControls::button(QStringLiteral("sBitBtn10"), QStringLiteral("Salvar "), schedulePage);
    scheduleButtons->addWidget(back);
    scheduleButtons->addStretch();
    scheduleButtons->addWidget(saveSchedule);
    s->addLayout(scheduleButtons);
    m_basePages->addWidget(schedulePage);
    connect(back, &QPushButton::clicked, this, [this] { m_basePages->setCurrentIndex(0); });
    connect(saveSchedule, &QPushButton::clicked, this, &TConfigFrm::sBitBtn10Click);
    // Connected after setCurrentIndex(-1), so that reset does not run the handler. The handler
    // also returns at once on -1.
    connect(m_weekday, &QComboBox::currentIndexChanged, this, &TConfigFrm::sComboBox3Change);
    return tab;
}

QWidget *TConfigFrm::buildBalanca()
{
    auto *tab = new QWidget;
    QVBoxLayout *r = nullptr;
    QVBoxLayout *l = twoColumns(tab, &r);
    QComboBox *port = TouchControls::comboBox(QStringLiteral("sComboBox1"), Ports, tab);
    TouchControls::addCaptioned(l, QStringLiteral("PortName:"), port);
    QLineEdit *readings = TouchControls::field(QStringLiteral("sEdit3"), KeypadEditing::Kind::Code, tab);
    readings->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TouchControls::addCaptioned(l, QStringLiteral("Nº Leitura:"), readings);
    TouchControls::addCaptioned(l, QStringLiteral("Peso Mínimo (Kg):"),
                 TouchControls::field(QStringLiteral("sCurrencyEdit1"), KeypadEditing::Kind::Decimal, tab));
    choiceGroup(r, QStringLiteral("sRadioGroup1"), QStringLiteral(" Pesagem "), {"Automática", "Manual"}, tab);
    choiceGroup(r, QStringLiteral("sRadioGroup2"), QStringLiteral(" Impressão Digital"),
                {"Com verificação digital", "Sem verificação digital"}, tab, 1);
    choiceGroup(r, QStringLiteral("sRadioGroup4"), QStringLiteral(" Precisão"),
                {"DISPLAY x 10", "DISPLAY x 1", "DISPLAY x 0.1", "DISPLAY x 0.01", "DISPLAY x 0.001", "DISPLAY x 0.0001"}, tab, 2);
    choiceGroup(r, QStringLiteral("sRadioGroup5"), QStringLiteral("Modelo"), {"P03", "P03_Z", "Lider", "Weightech"}, tab, 2);
    r->addStretch();
    // The box is hidden but is still a child of the tab, so a lookup by its name finds it.
    QCheckBox *p03z = TouchControls::checkBox(QStringLiteral("sCheckBox7"), QStringLiteral("P03_Z"), tab);
    p03z->hide();
    auto *test = new QHBoxLayout;
    test->setSpacing(TouchMetrics::forWidget(tab).gap());
    QPushButton *check = TouchControls::button(QStringLiteral("sButton1"), QStringLiteral("Checar Balança"), tab);
    m_scaleResult = TouchControls::field(QStringLiteral("sCurrencyEdit6"), KeypadEditing::Kind::Decimal, tab, true);
    m_scaleResult->setReadOnly(true);
    m_scaleResult->setAccessibleName(QStringLiteral("Peso lido"));
    test->addWidget(check);
    test->addWidget(m_scaleResult, 1);
    l->addSpacing(TouchMetrics::forWidget(tab).unit() / 2);
    l->addLayout(test);
    l->addStretch();
    connect(check, &QPushButton::clicked, this, &TConfigFrm::sButton1Click);
    return tab;
}

QWidget *TConfigFrm::buildImpressao()
{
    auto *tab = new QWidget;
    QVBoxLayout *r = nullptr;
    QVBoxLayout *l = twoColumns(tab, &r);
    choiceGroup(l, QStringLiteral("sRadioGroup3"), QStringLiteral("Tipo Conexão"), {"Serial", "USB"}, tab);
    QGroupBox *serial = TouchControls::group(QStringLiteral("Porta Serial"), tab);
    auto *s = new QVBoxLayout(serial);
    TouchControls::addCaptioned(s, QStringLiteral("PortName:"), TouchControls::comboBox(QStringLiteral("sComboBox2"), Ports, serial));
    TouchControls::addCaptioned(s, QStringLiteral("Pooling Delay:"),
                 TouchControls::field(QStringLiteral("sCurrencyEdit3"), KeypadEditing::Kind::Count, serial));
    TouchControls::addCaptioned(s, QStringLiteral("ImputTimeOut:"),
                 TouchControls::field(QStringLiteral("sCurrencyEdit2"), KeypadEditing::Kind::Count, serial));
    l->addWidget(serial);
    QGroupBox *usb = TouchControls::group(QStringLiteral("Porta USB"), tab);
    auto *u = new QVBoxLayout(usb);
    TouchControls::addCaptioned(u, QStringLiteral("Nome Impressora:"), TouchControls::field(QStringLiteral("sEdit7"), KeypadEditing::Kind::Code, usb));
    r->addWidget(usb);
    TouchControls::addCaptioned(r, QStringLiteral("Quantidade Etiquetas Apontamento:"),
                 TouchControls::field(QStringLiteral("sCurrencyEdit4"), KeypadEditing::Kind::Count, tab));
    TouchControls::addCaptioned(r, QStringLiteral("Quantidade Etiquetas Perdas:"),
                 TouchControls::field(QStringLiteral("sCurrencyEdit7"), KeypadEditing::Kind::Count, tab));
    l->addStretch();
    r->addStretch();
    return tab;
}

QWidget *TConfigFrm::buildMaquina()
{
    auto *tab = new QWidget;
    QVBoxLayout *r = nullptr;
    QVBoxLayout *l = twoColumns(tab, &r);
    QLineEdit *filial = TouchControls::field(QStringLiteral("sEdit8"), KeypadEditing::Kind::Code, tab);
    // Filial and ID Máquina take at most two characters each. unsavedResendFilter reads the same
    // two fields.
    filial->setMaxLength(2);
    TouchControls::addCaptioned(l, QStringLiteral("Filial:"), filial);
    QLineEdit *id = TouchControls::field(QStringLiteral("sEdit4"), KeypadEditing::Kind::Code, tab);
    id->setMaxLength(2);
    TouchControls::addCaptioned(l, QStringLiteral("ID Máquina:"), id);
    TouchControls::addCaptioned(l, QStringLiteral("Desvio Padrão:"),
                 TouchControls::field(QStringLiteral("sCurrencyEdit5"), KeypadEditing::Kind::Decimal, tab));
    QGroupBox *centres = TouchControls::group(QStringLiteral("Centro de Custo"), tab);
    auto *c = new QVBoxLayout(centres);
    TouchControls::addCaptioned(c, QStringLiteral("Centro 1:"), TouchControls::field(QStringLiteral("sEdit5"), KeypadEditing::Kind::Code, centres));
    TouchControls::addCaptioned(c, QStringLiteral("Centro 2:"), TouchControls::field(QStringLiteral("sEdit12"), KeypadEditing::Kind::Code, centres));
    TouchControls::addCaptioned(c, QStringLiteral("Centro 3:"), TouchControls::field(QStringLiteral("sEdit13"), KeypadEditing::Kind::Code, centres));
    l->addWidget(centres);
    // sRadioGroup6Change and setValues both treat id 4 as "Outro", the fifth item here.
    ChoiceGroup *tara = choiceGroup(r, QStringLiteral("sRadioGroup6"), QStringLiteral(" Tara "),
                                    {"Sem Tara", "Extrusão", "Tecelagem/Impressão/Laminação", "Corte", "Outro"}, tab, 1);
    // m_outroPanel holds the four Outro boxes and is shown only while Outro is chosen.
    m_outroPanel = new QWidget(tab);
    m_outroPanel->setObjectName(QStringLiteral("sPanel4"));
    auto *outroLayout = new QVBoxLayout(m_outroPanel);
    outroLayout->setContentsMargins(0, 0, 0, 0);
    QGroupBox *outro = TouchControls::group(QStringLiteral(" Outro "), m_outroPanel);
    auto *o = new QGridLayout(outro);
    o->addWidget(TouchControls::checkBox(QStringLiteral("sCheckBox3"), QStringLiteral("Caixa"), outro), 0, 0, Qt::AlignLeft);
    o->addWidget(TouchControls::checkBox(QStringLiteral("sCheckBox4"), QStringLiteral("Pallet"), outro), 0, 1, Qt::AlignLeft);
    o->addWidget(TouchControls::checkBox(QStringLiteral("sCheckBox5"), QStringLiteral("Tubete"), outro), 1, 0, Qt::AlignLeft);
    o->addWidget(TouchControls::checkBox(QStringLiteral("sCheckBox6"), QStringLiteral("Paleteira"), outro), 1, 1, Qt::AlignLeft);
    outroLayout->addWidget(outro);
    r->addWidget(m_outroPanel);
    // setValues sets the panel's visibility itself instead of going through this handler, and it
    // does not clear the boxes.
    connect(tara->group(), &QButtonGroup::idClicked, this, &TConfigFrm::sRadioGroup6Change);
    addCheckBox(r, QStringLiteral("sCheckBox8"), QStringLiteral("Desativar Tara apenas no Apontamento"), tab);
    addCheckBox(r, QStringLiteral("sCheckBox9"), QStringLiteral("Desativar Tara apenas no Apontamento de Perdas"), tab);
    QGroupBox *limits = TouchControls::group(QStringLiteral("Limite Máximo Quantidade"), tab);
    auto *lim = new QVBoxLayout(limits);
    TouchControls::addCaptioned(lim, QStringLiteral("Apontamento:"),
                 TouchControls::field(QStringLiteral("sCurrencyEdit8"), KeypadEditing::Kind::Decimal, limits));
    TouchControls::addCaptioned(lim, QStringLiteral("Perdas:"), TouchControls::field(QStringLiteral("sCurrencyEdit9"), KeypadEditing::Kind::Decimal, limits));
    l->addWidget(limits);
    addCheckBox(r, QStringLiteral("sCheckBox10"), QStringLiteral(" Top 1 na OP (Apontamento)"), tab);
    addCheckBox(r, QStringLiteral("sCheckBox11"), QStringLiteral(" Top 1 na OP (Perdas)"), tab);
    l->addStretch();
    r->addStretch();
    return tab;
}

QWidget *TConfigFrm::buildUsuario()
{
    auto *tab = new QWidget;
    auto *l = new QVBoxLayout(tab);
    QGroupBox *access = TouchControls::group(QStringLiteral(" Acesso Configurações "), tab);
    auto *a = new QVBoxLayout(access);
    TouchControls::addCaptioned(a, QStringLiteral("Usuário:"), TouchControls::field(QStringLiteral("sEdit9"), KeypadEditing::Kind::Code, access));
    QLineEdit *password = TouchControls::field(QStringLiteral("sEdit10"), KeypadEditing::Kind::Code, access);
    // Password echo only hides the text on screen; values reads it in full like any other field.
    password->setEchoMode(QLineEdit::Password);
    TouchControls::addCaptioned(a, QStringLiteral("Senha:"), password);
    l->addWidget(access);
    l->addStretch();
    return tab;
}

QWidget *TConfigFrm::buildIntegracao()
{
    auto *tab = new QWidget;
    auto *l = new QVBoxLayout(tab);
    m_integracao = TouchControls::tabs(QStringLiteral("sPageControl3"), tab);
    // Each sub-tab lists and sends by the fields as they stand, so a supervisor can resend for
    // another identifier or cost centre without saving it first.
    const auto page = [this](ResendTable table, const QString &name) {
        auto *widget = new QWidget;
        widget->setObjectName(name);
        auto *layout = new QVBoxLayout(widget);
        // The filter is read through this lambda on every list and send, so the panel never holds
        // an old copy of the fields.
        layout->addWidget(new ResendPanel(table, m_context, [this] { return unsavedResendFilter(); }, widget));
        return widget;
    };
    // name becomes the page's object name and caption becomes the sub-tab's label.
    const struct
    {
        ResendTable table;
        const char *name;
        QString caption;
    } subTabs[] = {{ResendTable::Producao, "integracaoProducao", QStringLiteral(" Produção ")},
                   {ResendTable::Perdas, "integracaoPerdas", QStringLiteral(" Perdas ")},
                   {ResendTable::Transferencias, "integracaoTransferencias", QStringLiteral(" Transferências ")},
                   {ResendTable::HorasImprodutivas, "integracaoHorasImprodutivas", QStringLiteral(" Horas Improdutivas ")},
                   {ResendTable::Solicitacoes, "integracaoSolicitacoes", QStringLiteral(" Solicitações ")}};
    for (const auto &sub : subTabs) {
        QWidget *widget = page(sub.table, QLatin1String(sub.name));
        // m_integracaoPages keeps each page under its table, for integrationPage.
        m_integracaoPages.insert(sub.table, widget);
        m_integracao->addTab(widget, sub.caption);
    }
    l->addWidget(new TabStrip(QStringLiteral("sPageControl3Tabs"), m_integracao, tab));
    l->addWidget(m_integracao);
    return tab;
}

QWidget *TConfigFrm::buildLaboratorio()
{
    auto *tab = new QWidget;
    auto *l = new QVBoxLayout(tab);
    TouchControls::addCaptioned(l, QStringLiteral("Connection String Banco Laboratório (Remoto):"),
                 TouchControls::field(QStringLiteral("sEdit11"), KeypadEditing::Kind::Code, tab));
    l->addStretch();
    return tab;
}

QWidget *TConfigFrm::buildBottomPanel()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setSpacing(TouchMetrics::forWidget(this).gap());
    QPushButton *salvar = TouchControls::button(QStringLiteral("sBitBtn1"), QStringLiteral("Salvar"), panel);
    QPushButton *cancelar = TouchControls::button(QStringLiteral("sBitBtn2"), QStringLiteral("Cancelar"), panel);
    QPushButton *fechar = TouchControls::button(QStringLiteral("sBitBtn3"), QStringLiteral("Fechar"), panel);
    row->addWidget(salvar);
    row->addWidget(cancelar);
    row->addStretch();
    // Which build runs on this terminal, for plant IT on the phone with an operator.
    row->addWidget(TouchControls::caption(QStringLiteral("Versão ") + QCoreApplication::applicationVersion(), panel,
                                          QStringLiteral("VersaoLabel")));
    row->addStretch();
    row->addWidget(fechar);
    connect(salvar, &QPushButton::clicked, this, &TConfigFrm::sBitBtn1Click);
    connect(cancelar, &QPushButton::clicked, this, &TConfigFrm::sBitBtn2Click);
    // "Fechar" closes without asking, so unsaved entries go with the window.
    connect(fechar, &QPushButton::clicked, this, &QWidget::close);
    return panel;
}

// --- values ----------------------------------------------------------------------------------

SettingsForm::Values TConfigFrm::values() const
{
    // Each field of SettingsForm::fields whose control exists becomes one text value keyed by the
    // control's name. A field with no matching child is left out of the result, not given an empty
    // value.
    SettingsForm::Values v;
    for (const SettingsField &f : SettingsForm::fields()) {
        QWidget *w = findChild<QWidget *>(f.control);
        if (!w)
            continue;
        switch (f.kind) {
        case FieldKind::Truth:
            // A check box is stored as "1" or "0", the form setValues reads back.
            v.insert(f.control, static_cast<QCheckBox *>(w)->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
            break;
        case FieldKind::Choice:
            // A choice is stored as its checked id in decimal; for example Tara's Outro is stored
            // as "4".
            v.insert(f.control, QString::number(static_cast<ChoiceGroup *>(w)->checkedId()));
            break;
        case FieldKind::Port: {
            auto *combo = static_cast<QComboBox *>(w);
            // A combo box with no current entry gives an empty text, not the first port.
            v.insert(f.control, combo->currentIndex() < 0 ? QString() : combo->currentText());
            break;
        }
        default:
            // Every other kind is read as a QLineEdit's text, untrimmed.
            v.insert(f.control, static_cast<QLineEdit *>(w)->text());
        }
    }
    return v;
}

void TConfigFrm::setValues(const SettingsForm::Values &values)
{
    for (const SettingsField &f : SettingsForm::fields()) {
        QWidget *w = findChild<QWidget *>(f.control);
        if (!w)
            continue;
        // A field missing from values gets an empty string. That clears a line edit, unchecks a
        // box and sets a choice to id 0, since an empty string converts to 0.
        const QString value = values.value(f.control);
        switch (f.kind) {
        case FieldKind::Truth:
            static_cast<QCheckBox *>(w)->setChecked(value == QLatin1String("1"));
            break;
        case FieldKind::Choice:
            static_cast<ChoiceGroup *>(w)->setCheckedId(value.toInt());
            break;
        case FieldKind::Port: {
            auto *combo = static_cast<QComboBox *>(w);
            // A stored port the list lacks is appended first; for example "COM12" is added and
            // then selected. An empty value matches no item and leaves the combo box at index -1.
            if (!value.isEmpty() && combo->findText(value) < 0)
                combo->addItem(value);
            combo->setCurrentIndex(combo->findText(value));
            break;
        }
        default:
            static_cast<QLineEdit *>(w)->setText(value);
        }
    }
    // The Outro panel's visibility is set directly from the loaded Tara value; only "4" shows it.
    m_outroPanel->setVisible(values.value(QStringLiteral("sRadioGroup6")) == QLatin1String("4"));
}

ResendFilter TConfigFrm::unsavedResendFilter() const
{
    // Reads the controls as they stand, not the saved configuration. The filter takes Filial, ID
    // Máquina and the three cost centres, in ResendFilter's member order.
    const SettingsForm::Values v = values();
    return {v.value(QStringLiteral("sEdit8")), v.value(QStringLiteral("sEdit4")), v.value(QStringLiteral("sEdit5")),
            v.value(QStringLiteral("sEdit12")), v.value(QStringLiteral("sEdit13"))};
}

QWidget *TConfigFrm::integrationPage(ResendTable table) const
{
    // Gives null for a table that has no page.
    return m_integracaoPages.value(table);
}

// --- handlers --------------------------------------------------------------------------------

void TConfigFrm::FormCreate()
{
    // Loads the values first, then sets the start pages: Base de Dados, its connections page and
    // the first Integração sub-tab. A new window therefore never opens on the schedule page. The
    // operators tab opens last.
    LoadDefaultIniVars();
    m_tabs->setCurrentIndex(TabBaseDados);
    m_basePages->setCurrentIndex(0);
    m_integracao->setCurrentIndex(0);
    m_operatorsTab->open();
}

void TConfigFrm::LoadDefaultIniVars()
{
    // setValues runs before setBaseline because the baseline is read back from the controls. It
    // therefore holds what the controls show after any conversion, not the raw stored text.
    setValues(m_form.load());
    // What the controls show is what "Salvar" compares against: a control that cannot show a
    // stored value exactly does not count as edited for that.
    m_form.setBaseline(values());
}

void TConfigFrm::closeEvent(QCloseEvent *event)
{
    // The reader is released with the window; a port left open by a test is closed.
    m_scale->closePort();
    // Both are released on every close, including closes from "Salvar" and the update.
    // QWidget::closeEvent then accepts the event.
    m_operatorsTab->release();
    QWidget::closeEvent(event);
}

void TConfigFrm::sPageControl1Change(int index)
{
    // Opening Integração needs the remote connection. Without it the operator is told and sent
    // back to Base de Dados. That tab does not match this check, so the switch back does not loop.
    if (index == TabIntegracao && !m_context.dm.UniConnection_Remoto.isConnected()) {
        m_context.dialogs.error(remoteOfflineMessage());
        m_tabs->setCurrentIndex(TabBaseDados);
    }
}

void TConfigFrm::showRefusal(const SettingsForm::Refusal &refusal)
{
    // A refusal may name no field; then only the message is shown.
    if (refusal.field) {
        // The field the message names is put in front of the supervisor.
        for (int tab = 0; tab < m_tabs->count(); ++tab) {
            // Tabs are matched by caption text, so refusal.field->tab must equal the padded
            // caption exactly, as in " Balança ".
            if (m_tabs->tabText(tab) == refusal.field->tab) {
                m_tabs->setCurrentIndex(tab);
                if (tab == TabBaseDados)
                    m_basePages->setCurrentIndex(0);
            }
        }
    }
    // The message comes before the focus change, so focus lands on the field once the dialog is
    // gone.
    m_context.dialogs.mensagem(refusal.message, u'E', {BtnOk});
    if (refusal.field)
        if (QWidget *w = findChild<QWidget *>(refusal.field->control))
            w->setFocus();
}

void TConfigFrm::sBitBtn1Click()
{
    // Answering no closes the window without saving, the same as "Fechar".
    if (!m_context.dialogs.ask(QStringLiteral("Deseja Salvar as Configurações?"))) {
        close();
        return;
    }
    // On success, result.written lists what was stored; it is logged before the window closes.
    const SettingsForm::SaveResult result = m_form.save(values());
    if (!result.saved()) {
        // Nothing was written: the entries stay on the screen to be corrected.
        showRefusal(*result.refusal);
        return;
    }
    qCInfo(lcConfigScreen).noquote() << "settings saved:" << result.written.join(QStringLiteral(", "));
    close();
}

void TConfigFrm::sBitBtn2Click()
{
    // Cancel reloads the stored values and resets the baseline. It does not close the window.
    if (m_context.dialogs.ask(QStringLiteral("Deseja Cancelar as Configurações?")))
        LoadDefaultIniVars();
}

QFileDialog *TConfigFrm::scriptFolderChooser(QWidget *parent, const QString &start)
{
    // Qt's own dialog over a read-only model: it browses and chooses, but offers no new folder,
    // renaming, deleting or dropping, which a kiosk operator must not do to the terminal's files
    // (the desktop's dialog would offer all of them).
    auto *dialog = new QFileDialog(parent, QStringLiteral("Selecione a pasta dos scripts"), start);
    dialog->setObjectName(QStringLiteral("scriptFolderChooser"));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly | QFileDialog::DontUseNativeDialog);
    // Deleted on close, because sBitBtn4Click opens the dialog without keeping a pointer to it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The read-only option disables the button, renaming and deleting; the context menu's "New
    // Folder" follows the button only when the menu opens: it goes too.
    if (auto *newFolder = dialog->findChild<QAction *>(QStringLiteral("qt_new_folder_action"))) {
        newFolder->setEnabled(false);
        newFolder->setVisible(false);
    }
    return dialog;
}

void TConfigFrm::sBitBtn4Click()
{
    auto *edit = findChild<QLineEdit *>(QStringLiteral("sEdit6"));
    QFileDialog *dialog = scriptFolderChooser(this, edit->text());
    connect(dialog, &QFileDialog::fileSelected, edit, [edit](const QString &chosen) {
        if (!chosen.isEmpty())
            edit->setText(QDir::toNativeSeparators(chosen) + QDir::separator());
    });
    // open() is window-modal and returns at once; the choice arrives later through fileSelected.
    dialog->open();
}

void TConfigFrm::sBitBtn5Click()
{
    // The folder as saved: unsaved edits do not count.
    const QString folder = m_context.config.readString(QStringLiteral("BANCO_DADOS"), QStringLiteral("Caminho_Script"), QString());
    // An empty saved folder is refused with the same warning as a folder that does not exist.
    if (!QDir(UpdateScripts::folderPath(folder)).exists() || folder.isEmpty()) {
        m_context.dialogs.warning(QStringLiteral("O Diretório selecionado nas configurações não existe.\r\n"
                                                "Favor verificar as configurações e tente novamente."));
        return;
    }
    // A true result from Sem_Scripts stops the update before the question is asked.
    if (Sem_Scripts(folder))
        return;
    if (!m_context.dialogs.ask(QStringLiteral("Existem atualizações disponíveis. Deseja atualizar agora?\r\n"
                                              "Se sim, aguarde até o aplicativo fechar sozinho.")))
        return;
    UpdateScripts scripts(m_context.dialogs, m_context.clock);
    // Lista_Scripts runs before Executa_Scripts, on the same object and with the same folder.
    scripts.Lista_Scripts(folder);
    const QList<ScriptOutcome> outcomes = scripts.Executa_Scripts({m_context.dm.UniConnection_Local.connectionText(), m_context.dm.stationFolder()}, folder);
    // Failures are counted over all outcomes. For example 2 failures out of 5 give "2 de 5 scripts
    // falharam", and the window stays open.
    const qsizetype failed = std::count_if(outcomes.cbegin(), outcomes.cend(), [](const ScriptOutcome &o) { return o.failed; });
    if (failed > 0) {
        // Each failure was shown as it happened; success is never claimed for a partial update.
        m_context.dialogs.error(QStringLiteral("A atualização do banco de dados não foi concluída: %1 de %2 scripts falharam.\r\n"
                                                "Verifique os scripts e tente novamente.")
                                     .arg(failed)
                                     .arg(outcomes.size()));
        return;
    }
    m_context.dialogs.success(QStringLiteral("O banco de dados foi atualizado com sucesso!"));
    // Only a full success closes the window.
    close();
}

void TConfigFrm::sComboBox3Change(int index)
{
    // An index of -1 means no day is chosen, as at start; nothing is loaded and the hour ticks
    // stay as they are.
    if (index < 0)
        return;
    // hours.value(hour) gives false past the end of the list, so a short or empty schedule shows
    // those hours unticked.
    const QList<bool> hours = m_form.loadSchedule(StationConfig::weekdays().at(index));
    for (int hour = 0; hour < 24; ++hour)
        m_hours->item(hour)->setCheckState(hours.value(hour) ? Qt::Checked : Qt::Unchecked);
}

void TConfigFrm::sBitBtn10Click()
{
    const int index = m_weekday->currentIndex();
    if (index < 0) {
        m_context.dialogs.warning(QStringLiteral("Escolha o dia da semana antes de salvar o agendamento."));
        return;
    }
    QList<bool> hours;
    // Builds one flag per hour, 0 to 23, in item order.
    for (int hour = 0; hour < 24; ++hour)
        hours.append(m_hours->item(hour)->checkState() == Qt::Checked);
    QString message;
    // A refused schedule is shown with the message saveSchedule filled in. A stored schedule shows
    // nothing.
    if (!m_form.saveSchedule(StationConfig::weekdays().at(index), hours, &message))
        m_context.dialogs.mensagem(message, u'E', {BtnOk});
}

void TConfigFrm::sRadioGroup6Change(int id)
{
    const bool outro = id == 4;
    m_outroPanel->setVisible(outro);
    // Leaving Outro clears all four boxes, so their ticks are not saved with another Tara choice.
    if (!outro)
        for (const char *name : {"sCheckBox3", "sCheckBox4", "sCheckBox5", "sCheckBox6"})
            findChild<QCheckBox *>(QLatin1String(name))->setChecked(false);
}

void TConfigFrm::sButton1Click()
{
    // While BusyAction reports this window busy, a click does nothing.
    if (BusyAction::running(this))
        return;
    m_scaleResult->clear();
    const SettingsForm::Values v = values();
    // The values on the screen, checked by the keys' own rules before the port is touched.
    const QString cycles = v.value(QStringLiteral("sEdit3")).trimmed();
    const ConfigRule cycleRule = StationConfig::rule(QStringLiteral("BALANCA"), QStringLiteral("Num_Leitura"));
    if (!cycleRule.accepts(cycles)) {
        showRefusal({SettingsForm::field(QStringLiteral("sEdit3")),
                     QStringLiteral("O valor de \"Nº Leitura:\" não é válido: \"%1\".\r\nEsperado: %2.")
                         .arg(cycles, cycleRule.expected())});
        return;
    }
    ScaleSettings settings;
    // tipoPesagem is fixed at 0 for the test, whatever the Pesagem choice on screen.
    settings.tipoPesagem = 0;
    settings.model = v.value(QStringLiteral("sRadioGroup5")).toInt();
    settings.portName = findChild<QComboBox *>(QStringLiteral("sComboBox1"))->currentText();
    settings.precisao = v.value(QStringLiteral("sRadioGroup4")).toInt();
    settings.cycles = cycles.toInt();
    // p03z comes from the saved configuration, not from the screen, unlike the other settings
    // here.
    settings.p03z = ScaleSettings::p03zFromConfig(m_context.config);
    auto *button = findChild<QPushButton *>(QStringLiteral("sButton1"));
    // busy lives until the end of the handler, so it covers the whole press.
    const BusyAction busy(this, button, nullptr, QString());
    // The messages the press returns go to tell. The weight itself reaches the screen through
    // weightDecoded.
    m_context.dialogs.tell(m_scale->press(settings).messages);
}

} // namespace balvora
