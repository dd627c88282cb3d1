#pragma once

#include <QDialog>

namespace balvora {

struct StationContext;
class WeighingScreen;

// "Opções" of the weighing screens: large buttons that jump back to a page of the open weighing
// screen ("Alterar Operador" sBitBtn1, "Alterar Centro de Custo" sBitBtn2, "Alterar Produto"
// sBitBtn3, "Alterar Recurso" sBitBtn4), reprint a label ("2ª Via Etiqueta" sBitBtn5), print the
// laboratory's release label ("Impressão Laboratório" sBitBtn6), open the weighing summary
// ("Resumo Pesagem" sBitBtn7) and close ("Fechar" sBitBtn8). It acts on the weighing screen that
// opened it, over which it stands. The windows it opens are modal; while one is open it is disabled.
class TAlterarFrm : public QDialog
{
    Q_OBJECT
public:
    TAlterarFrm(StationContext &context, WeighingScreen &screen);

    // Opens the options over `screen`: what the builders of the weighing screens hand them as
    // their OptionsWindow.
    static void openOver(StationContext &context, WeighingScreen &screen);

    // The weighing screen the options act on.
    WeighingScreen &screen() const { return m_screen; }

private:
    void jump(int page);
    void reprint();
    void laboratory();
    void summary();
    // Opens `window` over the options, disabled until it closes.
    void showWindow(QDialog *window);

    bool onProductionScreen() const;

    StationContext &m_context;
    WeighingScreen &m_screen;
};

} // namespace balvora
