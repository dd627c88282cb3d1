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
    const int side = m.unit() * 2 / 3;
    m_connected = new QLabel(this);
    m_connected->setObjectName(names.connected);
    m_connected->setPixmap(TouchPalette::roundPicture(QColor(0x2E, 0x7D, 0x32), side, QStringLiteral("✓")));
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
}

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
}

} // namespace balvora
