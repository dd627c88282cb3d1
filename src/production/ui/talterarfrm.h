#pragma once

#include <QDialog>

namespace balvora {

struct StationContext;
class WeighingScreen;

// "Opções" of the weighing screens: large buttons that jump back to a page of the open weighing
// screen ("Alterar Operador" sBitBtn1, "Alterar Centro de Custo" sBitBtn2, "Alterar Produto"
// sBitBtn3, "Alterar Recurso" sBitBtn4), reprint a label ("2ª Via Etiqueta" sBitBtn5), print the
// laboratory's release label ("Impressão Laboratório" sBitBtn6), open the weighing summary
// ("Resumo Pesagem" sBitBtn7) and close ("Fechar" sBitBtn8). It acts on the open production screen,
// else on the open loss screen. The windows it opens are modal; while one is open it is disabled.
class TAlterarFrm : public QDialog
{
    Q_OBJECT
public:
    TAlterarFrm(StationContext &context, QWidget *parent = nullptr);

    // The weighing screen the options act on: the production screen when open, else the loss
    // screen; null when neither is open.
    static WeighingScreen *weighingScreen();

private:
    void jump(int page);
    void reprint();
    void laboratory();
    void summary();
    // Opens `window` over the options, disabled until it closes.
    void openOver(QDialog *window);

    StationContext &m_context;
};

} // namespace balvora
