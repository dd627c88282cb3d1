#pragma once

#include "data/stationcontext.h"
#include "devices/fingerprintengine.h"
#include "settings/resendengine.h"
#include "settings/settingsform.h"

#include <QMap>
#include <QWidget>

class QComboBox;
class QFileDialog;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class QTabWidget;

namespace balvora {

class IndicatorLibrary;
class OperatorsTab;
class ScaleReader;

// What the settings screen needs of the station's devices beyond its context.
struct SettingsScreenDevices
{
    FingerprintEngineFactory fingerprints;
    IndicatorLibrary &indicator;
};

// "Configurações Gerais": the station's settings, opened from the main menu after the login.
// A page control `sPageControl1` with the tabs " Base de Dados " (inner pages `sPageControl2`:
// connections and the weekly schedule), " Balança ", " Impressão ", " Máquina ", " Operador "
// (OperatorsTab), " Usuário e Senha ", "Integração" (sub-tabs " Produção ", " Perdas ", " Transferências ",
// " Horas Improdutivas " and " Solicitações ") and "Laboratório"; "Salvar" `sBitBtn1`,
// "Cancelar" `sBitBtn2` and "Fechar" `sBitBtn3` at the bottom. The controls that edit keys are
// named as in SettingsForm::fields(), which holds their loading, checking and saving; the screen
// only binds them.
class TConfigFrm : public QWidget
{
    Q_OBJECT
public:
    enum Tab { TabBaseDados, TabBalanca, TabImpressao, TabMaquina, TabOperador, TabUsuario, TabIntegracao, TabLaboratorio };

    TConfigFrm(StationContext &context, SettingsScreenDevices devices, QWidget *parent = nullptr);
    ~TConfigFrm() override;

    static QString caption() { return QStringLiteral("Configurações Gerais"); }

    // Places the window at the top left corner over the whole screen and shows it.
    void showFullScreenWindow();

    // The page of a sub-tab of "Integração", where the resend panel of that table goes.
    QWidget *integrationPage(ResendTable table) const;
    // The resend's filter from the screen's fields as they stand, saved or not (the list binds an
    // empty cost centre as the resend command does).
    ResendFilter unsavedResendFilter() const;

    // The controls' values as the settings form takes them, and back.
    SettingsForm::Values values() const;
    void setValues(const SettingsForm::Values &values);

    static QString remoteOfflineMessage();

    // The chooser of the script folder ("..." beside "Caminho do Script"): browses and chooses
    // only. Not yet shown; it deletes itself when closed.
    static QFileDialog *scriptFolderChooser(QWidget *parent, const QString &start);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Building the tabs.
    QWidget *buildBaseDados();
    QWidget *buildBalanca();
    QWidget *buildImpressao();
    QWidget *buildMaquina();
    QWidget *buildUsuario();
    QWidget *buildIntegracao();
    QWidget *buildLaboratorio();
    QWidget *buildBottomPanel();

    // The handlers.
    void FormCreate();
    void LoadDefaultIniVars();
    void sPageControl1Change(int index);
    void sBitBtn1Click();
    void sBitBtn2Click();
    void sBitBtn4Click();
    void sBitBtn5Click();
    void sComboBox3Change(int index);
    void sBitBtn10Click();
    void sRadioGroup6Change(int id);
    void sButton1Click();
    void showRefusal(const SettingsForm::Refusal &refusal);

    StationContext &m_context;
    SettingsScreenDevices m_devices;
    SettingsForm m_form;

    QTabWidget *m_tabs = nullptr;
    QStackedWidget *m_basePages = nullptr;
    QComboBox *m_weekday = nullptr;
    QListWidget *m_hours = nullptr;
    QWidget *m_outroPanel = nullptr;
    QLineEdit *m_scaleResult = nullptr;
    QTabWidget *m_integracao = nullptr;
    QMap<ResendTable, QWidget *> m_integracaoPages;

    ScaleReader *m_scale = nullptr;
    OperatorsTab *m_operatorsTab = nullptr;
};

} // namespace balvora
