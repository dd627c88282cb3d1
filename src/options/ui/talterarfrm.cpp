#include "options/ui/talterarfrm.h"

#include "kit/touchcontrols.h"
#include "kit/touchmetrics.h"
#include "production/ui/tapontamentofrm.h"
#include "options/ui/timpetiquetafrm.h"
#include "records/ui/tresumofrm.h"

#include <QGridLayout>
#include <QPushButton>

namespace balvora {

namespace {

TResumoFrm::PrintLabel printerOf(WeighingScreen &screen)
{
    return [&screen](const QString &labelText) { return screen.printLabel(labelText); };
}

} // namespace

TAlterarFrm::TAlterarFrm(StationContext &context, WeighingScreen &screen)
    : QDialog(&screen)
    , m_context(context)
    , m_screen(screen)
{
    setObjectName(QStringLiteral("AlterarFrm"));
    setWindowTitle(QStringLiteral("Opções"));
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
    QPushButton *buttons[8] = {};
    for (int i = 0; i < 8; ++i) {
        buttons[i] = TouchControls::button(QLatin1String(entries[i].name), QString::fromUtf8(entries[i].caption), this);
        buttons[i]->setMinimumSize(m.unit() * 5, m.unit() * 3 / 2);
        grid->addWidget(buttons[i], i / 2, i % 2);
    }
    // Pages 0 to 3 are the operator, cost centre, order and resource pages on both screens.
    for (int page = 0; page < 4; ++page)
        connect(buttons[page], &QPushButton::clicked, this, [this, page] { jump(page); });
    connect(buttons[4], &QPushButton::clicked, this, &TAlterarFrm::reprint);
    connect(buttons[5], &QPushButton::clicked, this, &TAlterarFrm::laboratory);
    // The laboratory releases production weighings only: over the loss screen the button would
    // do nothing, so it is not offered there.
    buttons[5]->setVisible(onProductionScreen());
    connect(buttons[6], &QPushButton::clicked, this, &TAlterarFrm::summary);
    connect(buttons[7], &QPushButton::clicked, this, &QDialog::close);
}

void TAlterarFrm::openOver(StationContext &context, WeighingScreen &screen)
{
    auto *options = new TAlterarFrm(context, screen);
    options->open();
}

bool TAlterarFrm::onProductionScreen() const
{
    return qobject_cast<TApontamentoFrm *>(&m_screen) != nullptr;
}

void TAlterarFrm::jump(int page)
{
    m_screen.jumpToPage(page);
    close();
}

void TAlterarFrm::showWindow(QDialog *window)
{
    // The window belongs to the weighing screen: a child of the options would be disabled with it.
    setEnabled(false);
    window->setAttribute(Qt::WA_DeleteOnClose);
    connect(window, &QDialog::finished, this, [this] { setEnabled(true); });
    window->open();
}

void TAlterarFrm::reprint()
{
    const auto kind = onProductionScreen() ? LabelReprintSearch::Kind::Production : LabelReprintSearch::Kind::Loss;
    showWindow(new TImpEtiquetaFrm(kind, m_context, m_screen, &m_screen));
}

void TAlterarFrm::laboratory()
{
    // The laboratory releases production weighings only.
    if (!onProductionScreen())
        return;
    // Without its database the laboratory window does not open (the operator was told).
    if (QDialog *window = TImpEtiquetaFrm::openLaboratory(m_context, m_screen, &m_screen))
        showWindow(window);
}

void TAlterarFrm::summary()
{
    const auto kind = onProductionScreen() ? WeighingSummary::Kind::Production : WeighingSummary::Kind::Loss;
    showWindow(new TResumoFrm(kind, m_context, printerOf(m_screen), &m_screen));
}

} // namespace balvora
