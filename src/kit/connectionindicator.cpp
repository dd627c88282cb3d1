/*
 * Shows a connected or disconnected picture, with the state text in its colour, plus a
 * warning-coloured count of records still waiting. Exactly one picture is visible after each
 * setState. The count comes from a callback set by the screen and is read again at showState, at
 * setPendingCount and at refreshPending. refreshPendingIn lets other code, such as BusyAction's
 * destructor, refresh every indicator under a window.
 */
#include "kit/connectionindicator.h"

#include "kit/touchcontrols.h"
#include "kit/touchmetrics.h"
#include "kit/touchpalette.h"

#include <QHBoxLayout>
#include <QLabel>

namespace balvora {

ConnectionIndicator::ConnectionIndicator(const QString &caption, QWidget *parent, const Names &names)
    : QWidget(parent)
{
    const TouchMetrics m = TouchMetrics::forWidget(parent);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m.gap());
    row->addWidget(TouchControls::caption(caption, this, QStringLiteral("sLabel17")));
    // Both pictures are two thirds of a touch unit, so they fit within the row's height.
    const int side = m.unit() * 2 / 3;
    m_connected = new QLabel(this);
    m_connected->setObjectName(names.connected);
    m_connected->setPixmap(TouchPalette::kindPicture(TouchPalette::Kind::Success, side));
    m_disconnected = new QLabel(this);
    m_disconnected->setObjectName(names.disconnected);
    m_disconnected->setPixmap(TouchPalette::roundPicture(TouchPalette::colour(TouchPalette::Kind::Error), side, QStringLiteral("✕")));
    m_text = TouchControls::caption(QString(), this, names.text);
    QFont f = m_text->font();
    f.setBold(true);
    m_text->setFont(f);
    row->addWidget(m_connected);
    row->addWidget(m_disconnected);
    row->addWidget(m_text);
    m_pending = TouchControls::caption(QString(), this, names.pending);
    m_pending->setFont(f);
    TouchPalette::setTextColour(m_pending, TouchPalette::colour(TouchPalette::Kind::Warning));
    // Hidden until a count above zero is read.
    m_pending->hide();
    row->addWidget(m_pending);
}

// Unlike showState, this does not read the pending count again.
void ConnectionIndicator::setState(bool connected, const QString &text, const QColor &colour)
{
    m_text->setText(text);
    TouchPalette::setTextColour(m_text, colour);
    m_connected->setVisible(connected);
    m_disconnected->setVisible(!connected);
}

QString ConnectionIndicator::text(bool connected)
{
    return connected ? QStringLiteral("Conectado") : QStringLiteral("Desconectado");
}

QColor ConnectionIndicator::colour(bool connected)
{
    return connected ? Qt::darkGreen : Qt::red;
}

void ConnectionIndicator::showState(bool connected)
{
    setState(connected, text(connected), colour(connected));
    refreshPending();
}

void ConnectionIndicator::setPendingCount(PendingCount count)
{
    m_pendingCount = std::move(count);
    refreshPending();
}

void ConnectionIndicator::refreshPending()
{
    // With no callback, or a callback that returns nothing, the text is empty and the label stays
    // hidden, so an unread count is never shown as zero.
    const std::optional<int> records = m_pendingCount ? m_pendingCount() : std::nullopt;
    const QString shown = records ? pendingText(*records) : QString();
    m_pending->setText(shown);
    m_pending->setVisible(!shown.isEmpty());
}

QString ConnectionIndicator::pendingText(int records)
{
    // Zero or a negative count gives an empty text; 3 gives "3 pendentes".
    if (records <= 0)
        return {};
    return records == 1 ? QStringLiteral("1 pendente") : QStringLiteral("%1 pendentes").arg(records);
}

void ConnectionIndicator::refreshPendingIn(QWidget *window)
{
    if (!window)
        return;
    // findChildren searches the whole widget tree below `window`, so indicators nested inside
    // containers are refreshed too.
    for (ConnectionIndicator *indicator : window->findChildren<ConnectionIndicator *>())
        indicator->refreshPending();
}

} // namespace balvora
