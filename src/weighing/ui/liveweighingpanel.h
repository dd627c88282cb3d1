#pragma once

#include "devices/scalemonitor.h"
#include "weighing/tarecomputation.h"

#include <QFrame>

#include <optional>

class QLabel;

namespace balvora {

// The live panel of a weighing page: the weight the indicator shows now (`LiveWeight`), in large
// figures and marked "Estável" or "Em movimento" as the indicator reports it, and, on the
// production page, what the weight field would record: the tare total, the net weight and the
// produced quantity (`PreviewTare`, `PreviewNet`, `PreviewQuantity`). It only shows: the weight
// field is filled by "Pesar" (or typed), never from here.
class LiveWeighingPanel : public QFrame
{
    Q_OBJECT
public:
    // `withPreview`: the tare, net and quantity beside the readout.
    LiveWeighingPanel(bool withPreview, QWidget *parent = nullptr);

    void showLive(const LiveWeight &live);
    // The scale is not followed (weight typed by hand, an indicator that does not stream).
    void showNotFollowed();
    // What the weight field would record now; none when it cannot be computed (no weight, an
    // order or setting that cannot be read).
    void showPreview(const std::optional<TareResult> &computed, const QString &quantityUnit);

    QString readout() const;
    QString state() const;

    static inline const QString Caption = QStringLiteral("Balança");
    static inline const QString Stable = QStringLiteral("Estável");
    static inline const QString Moving = QStringLiteral("Em movimento");
    static inline const QString NoReading = QStringLiteral("Sem leitura");
    static inline const QString NotFollowed = QStringLiteral("Leitura contínua indisponível");

private:
    QLabel *m_readout;
    QLabel *m_state;
    QLabel *m_tare = nullptr;
    QLabel *m_net = nullptr;
    QLabel *m_quantity = nullptr;
};

} // namespace balvora
