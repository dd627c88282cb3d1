#pragma once

#include "shell/stationcontext.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QGridLayout;
class QToolButton;

namespace balvora {

// Opens the window of one service; the window shows itself and destroys itself when the operator
// leaves the service.
using ServiceWindowFactory = std::function<QWidget *(StationContext &)>;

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

    // Moves to the top left corner and takes the whole screen.
    void showFullScreenMenu();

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
    QGridLayout *m_grid = nullptr;
    // One window per service at a time: a service's screen holds the station's devices (scale and
    // printer ports, fingerprint reader) and is reached by the options window as the only one.
    QList<QPointer<QWidget>> m_openWindows;
    QList<QPointer<QWidget>> m_openOrder;
};

} // namespace balvora
