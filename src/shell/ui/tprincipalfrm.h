#pragma once

#include "data/stationcontext.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QGridLayout;
class QTimer;
class QToolButton;

namespace balvora {

class ConnectionIndicator;

// Opens the window of one service; the window shows itself and destroys itself when the operator
// leaves the service.
using ServiceWindowFactory = std::function<QWidget *(StationContext &)>;

// Shows the settings login modally; it sets the context's Senha_Valida when it accepts.
using SettingsLoginWindow = std::function<void(StationContext &)>;

// "Central de Serviços": full screen, six touch buttons, one per service, and "Fechar". The
// buttons keep the design's arrangement and fill the screen whatever its size.
class TPrincipalFrm : public QWidget
{
    Q_OBJECT
public:
    // The button names of the services, "sBitBtn1" to "sBitBtn6".
    enum Service { Producao = 1, SolicitacaoServicos, Perdas, Transferencia, HorasImprodutivas, Configuracoes };

    explicit TPrincipalFrm(StationContext &context, QWidget *parent = nullptr);

    // A service whose window is not registered keeps its button disabled.
    void setServiceWindow(Service service, ServiceWindowFactory factory);
    // The login that guards "Configurações": without one the settings never open.
    void setSettingsLogin(SettingsLoginWindow login);
    // What the scheduled update check does at each tick; true when the menu is to close.
    void setScheduledUpdate(std::function<bool(StationContext &)> check);

    // "Configurações": the login, then the settings window when it accepted; the flag is cleared
    // after each attempt.
    void sBitBtn6Click();

    // The scheduled update check (period 1 second). Created stopped, and nothing in the station
    // starts it: updates run from "Atualizar Tabelas" or balvora-admin run-scripts.
    QTimer *Timer1() const { return m_timer1; }
    void Timer1Timer();

    // Moves to the top left corner and takes the whole screen.
    void showFullScreenMenu();

    // The question "Fechar" asks before the station ends.
    static QString closeQuestion() { return QStringLiteral("Deseja fechar a Central de Serviços?"); }

    // The ERP's state and the records waiting for it, read again (each return to the menu and
    // every minute).
    void refreshConnection();

    QWidget *AddAChild(const ServiceWindowFactory &factory);

    // Brings forward what the operator was working in: an open modal dialog, else the service
    // window opened last and still open, else the menu. A second start of the program asks for it.
    void bringForward();

Q_SIGNALS:
    void closed();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void openService(Service service);
    static void bringWindowForward(QWidget *window);
    void fitToSize(QSize size);

    StationContext &m_context;
    QList<ServiceWindowFactory> m_factories;
    QList<QToolButton *> m_services;
    QWidget *m_topBand = nullptr;
    ConnectionIndicator *m_connection = nullptr;
    QGridLayout *m_grid = nullptr;
    // One window per service at a time: a service's screen holds the station's devices (scale and
    // printer ports, fingerprint reader) and is reached by the options window as the only one.
    QList<QPointer<QWidget>> m_openWindows;
    QList<QPointer<QWidget>> m_openOrder;
    SettingsLoginWindow m_settingsLogin;
    std::function<bool(StationContext &)> m_scheduledUpdate;
    QTimer *m_timer1 = nullptr;
};

} // namespace balvora
