/*
 * Builds the options dialog as a two-column grid of eight touch buttons and routes each press to
 * the weighing screen found open at that moment, the production screen before the loss screen.
 * Page jumps close the dialog. Reprint, laboratory and summary windows are created with the
 * dialog's parent and opened over it, and the dialog stays disabled until each one finishes.
 */
#include "production/ui/talterarfrm.h"

#include "kit/touchcontrols.h"
#include "kit/touchmetrics.h"
#include "losses/ui/tapontamentoperdasfrm.h"
#include "production/ui/tapontamentofrm.h"
#include "production/ui/timpetiquetafrm.h"
#include "records/ui/tresumofrm.h"

#include <QGridLayout>
#include <QPushButton>

namespace balvora {

namespace {

TResumoFrm::PrintLabel printerOf(WeighingScreen &screen)
{
    // The screen is captured by reference, so the returned callback may only be called while that
    // screen still exists.
    return [&screen](const QString &labelText) { return screen.printLabel(labelText); };
}

} // namespace

TAlterarFrm::TAlterarFrm(StationContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("AlterarFrm"));
    setWindowTitle(QStringLiteral("Opções"));
    // Closing deletes the dialog, so Fechar and every page jump end its life; nothing should keep
    // a pointer to it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    const TouchMetrics m = TouchMetrics::forWidget(this);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(m.gap());
    struct Entry
    {
        const char *name;
        const char *caption;
    };
    const Entry entries[] = {
        {"sBitBtn1", "Alterar Operador"},  {"sBitBtn2", "Alterar Centro de Custo"},
        {"sBitBtn3", "Alterar Produto"},   {"sBitBtn4", "Alterar Recurso"},
        {"sBitBtn5", "2ª Via Etiqueta"},   {"sBitBtn6", "Impressão Laboratório"},
        {"sBitBtn7", "Resumo Pesagem"},    {"sBitBtn8", "Fechar"},
    };
    // Button i goes to row i / 2 and column i % 2; for example sBitBtn5 (i = 4) sits in row 2,
    // column 0.
    QPushButton *buttons[8] = {};
    for (int i = 0; i < 8; ++i) {
        buttons[i] = TouchControls::button(QLatin1String(entries[i].name), QString::fromUtf8(entries[i].caption), this);
        // Five units wide and one and a half units tall, with integer division: a unit of 15 gives
        // 75 by 22.
        buttons[i]->setMinimumSize(m.unit() * 5, m.unit() * 3 / 2);
        grid->addWidget(buttons[i], i / 2, i % 2);
    }
    // Pages 0 to 3 are the operator, cost centre, order and resource pages on both screens.
    for (int page = 0; page < 4; ++page)
        connect(buttons[page], &QPushButton::clicked, this, [this, page] { jump(page); });
    connect(buttons[4], &QPushButton::clicked, this, &TAlterarFrm::reprint);
    connect(buttons[5], &QPushButton::clicked, this, &TAlterarFrm::laboratory);
    connect(buttons[6], &QPushButton::clicked, this, &TAlterarFrm::summary);
    connect(buttons[7], &QPushButton::clicked, this, &QDialog::close);
}

WeighingScreen *TAlterarFrm::weighingScreen()
{
    if (TApontamentoFrm *production = TApontamentoFrm::instance())
        return production;
    return TApontamentoPerdasFrm::instance();
}

// With no weighing screen open, the dialog still closes.
void TAlterarFrm::jump(int page)
{
    if (WeighingScreen *screen = weighingScreen())
        screen->jumpToPage(page);
    close();
}

void TAlterarFrm::openOver(QDialog *window)
{
    // The window belongs to the weighing screen: a child of the options would be disabled with it.
    setEnabled(false);
    // The opened window is deleted when it closes, like the dialog itself.
    window->setAttribute(Qt::WA_DeleteOnClose);
    connect(window, &QDialog::finished, this, [this] { setEnabled(true); });
    // open() returns at once, so re-enabling happens in the finished handler, not after this call.
    window->open();
}

void TAlterarFrm::reprint()
{
    // When neither screen is open, nothing opens and the dialog stays enabled.
    if (TApontamentoFrm *production = TApontamentoFrm::instance())
        openOver(new TImpEtiquetaFrm(LabelReprintSearch::Kind::Production, m_context, *production, parentWidget()));
    else if (TApontamentoPerdasFrm *losses = TApontamentoPerdasFrm::instance())
        openOver(new TImpEtiquetaFrm(LabelReprintSearch::Kind::Loss, m_context, *losses, parentWidget()));
}

void TAlterarFrm::laboratory()
{
    // The laboratory releases production weighings only.
    TApontamentoFrm *production = TApontamentoFrm::instance();
    if (!production)
        return;
    // Without its database the laboratory window does not open (the operator was told).
    if (QDialog *window = TImpEtiquetaFrm::openLaboratory(m_context, *production, parentWidget()))
        openOver(window);
}

void TAlterarFrm::summary()
{
    if (TApontamentoFrm *production = TApontamentoFrm::instance())
        openOver(new TResumoFrm(WeighingSummary::Kind::Production, m_context, printerOf(*production), parentWidget()));
    else if (TApontamentoPerdasFrm *losses = TApontamentoPerdasFrm::instance())
        openOver(new TResumoFrm(WeighingSummary::Kind::Loss, m_context, printerOf(*losses), parentWidget()));
}

} // namespace balvora
