/*
 * Builds a framed panel with the scale's live reading in large figures and a state line under a
 * caption, and, when asked, a second column of tare, net and quantity labels. showLive and
 * showNotFollowed rewrite the readout and the state. showPreview fills the preview labels and does
 * nothing on a panel built without them. readout() and state() give back what is shown.
 */
#include "weighing/ui/liveweighingpanel.h"

#include "devices/scalesettings.h"
#include "kit/touchcontrols.h"
#include "kit/touchmetrics.h"
#include "kit/touchpalette.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <tuple>

namespace balvora {

namespace {

// The text shown for every figure that is not known: no weight, a scale not followed, or no
// preview.
const QString NoFigure = QStringLiteral("---");

QString kilograms(double weight)
{
    return weightText(weight) + QStringLiteral(" kg");
}

} // namespace

LiveWeighingPanel::LiveWeighingPanel(bool withPreview, QWidget *parent)
    : QFrame(parent)
{
    const TouchMetrics m = TouchMetrics::forWidget(parent);
    setObjectName(QStringLiteral("LiveWeighingPanel"));
    // Set apart from the fields: this is what the scale says, not what will be recorded.
    setStyleSheet(QStringLiteral("QFrame#LiveWeighingPanel { background: white; border: 2px solid %1; border-radius: %2px; }")
                      .arg(TouchPalette::accent().name())
                      .arg(m.gap()));
    // The scale at the left (caption and state over the figures), what the weight field would
    // record at the right, one value a line.
    auto *grid = new QGridLayout(this);
    // Vertical margins are half the gap so the panel stays short above the form.
    grid->setContentsMargins(m.gap(), m.gap() / 2, m.gap(), m.gap() / 2);
    grid->setHorizontalSpacing(m.gap() * 2);
    grid->setVerticalSpacing(0);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(m.gap() * 2);
    heading->addWidget(TouchControls::caption(Caption, this));
    m_state = TouchControls::value(this, QStringLiteral("LiveWeightState"));
    m_state->setText(NoReading);
    heading->addWidget(m_state, 1);
    grid->addLayout(heading, 0, 0);
    m_readout = TouchControls::value(this, QStringLiteral("LiveWeight"));
    QFont figures = m.font(TouchMetrics::Face::Field);
    figures.setBold(true);
    m_readout->setFont(figures);
    m_readout->setWordWrap(false);
    m_readout->setText(NoFigure);
    // The readout spans rows 1 and 2 of column 0, under the heading, while the three preview lines
    // fill rows 0 to 2 of columns 1 and 2.
    grid->addWidget(m_readout, 1, 0, 2, 1);
    grid->setColumnStretch(0, 1);

    // Without a preview the three preview pointers stay null, which showPreview tests through
    // m_tare.
    if (withPreview) {
        int row = 0;
        for (auto [caption, name, label] : {std::tuple{QStringLiteral("Tara total:"), QStringLiteral("PreviewTare"), &m_tare},
                                            std::tuple{QStringLiteral("Peso líquido:"), QStringLiteral("PreviewNet"), &m_net},
                                            std::tuple{QStringLiteral("Quantidade:"), QStringLiteral("PreviewQuantity"), &m_quantity}}) {
            *label = TouchControls::value(this, name);
            (*label)->setText(NoFigure);
            (*label)->setWordWrap(false);
            // Each caption goes in column 1 of its row and its value in column 2.
            grid->addWidget(TouchControls::caption(caption, this, {}, *label), row, 1);
            grid->addWidget(*label, row, 2);
            ++row;
        }
    }
}

void LiveWeighingPanel::showLive(const LiveWeight &live)
{
    m_readout->setText(live.weight ? kilograms(*live.weight) : NoFigure);
    // There are three cases: with no weight the state reads "Sem leitura" in grey; with a weight
    // but no motion report the state is blank; otherwise it reads "Estável" in dark green or "Em
    // movimento" in the warning colour.
    if (!live.weight) {
        m_state->setText(NoReading);
        TouchPalette::setTextColour(m_state, Qt::darkGray);
    } else if (!live.moving) {
        m_state->clear();
    } else {
        m_state->setText(*live.moving ? Moving : Stable);
        TouchPalette::setTextColour(m_state, *live.moving ? TouchPalette::colour(TouchPalette::Kind::Warning) : QColor(Qt::darkGreen));
    }
}

void LiveWeighingPanel::showNotFollowed()
{
    m_readout->setText(NoFigure);
    m_state->setText(NotFollowed);
    TouchPalette::setTextColour(m_state, Qt::darkGray);
}

void LiveWeighingPanel::showPreview(const std::optional<TareResult> &computed, const QString &quantityUnit)
{
    // The three preview labels are created together, so testing one covers all of them.
    if (!m_tare)
        return;
    // A preview that cannot be computed resets all three figures to "---" rather than keeping
    // stale ones.
    if (!computed) {
        for (QLabel *label : {m_tare, m_net, m_quantity})
            label->setText(NoFigure);
        return;
    }
    m_tare->setText(kilograms(computed->taraPesagem));
    m_net->setText(kilograms(computed->pesoLiq));
    // A net weight the confirmation would refuse stands out before the touch.
    TouchPalette::setTextColour(m_net, computed->pesoLiq > 0 ? TouchPalette::text() : TouchPalette::colour(TouchPalette::Kind::Error));
    // The quantity has no "kg": its unit comes from the caller, since a produced quantity need not
    // be a weight.
    m_quantity->setText(weightText(computed->qtdProd) + u' ' + quantityUnit);
}

// The texts as shown, e.g. "---" or "Sem leitura", so callers can check what the operator sees.
QString LiveWeighingPanel::readout() const
{
    return m_readout->text();
}

QString LiveWeighingPanel::state() const
{
    return m_state->text();
}

} // namespace balvora
