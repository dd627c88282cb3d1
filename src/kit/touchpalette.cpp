/*
 * Maps a message's kind character to a kind, and each kind to a strong colour, a light tint and a
 * glyph. kindPicture draws that glyph in white on a circle of the kind's colour. It also gives the
 * pages' fixed colours and a helper that sets the text colour of a widget.
 */
#include "kit/touchpalette.h"

#include <QPainter>
#include <QWidget>

namespace balvora::TouchPalette {

Kind kindOf(QChar kind)
{
    // Matched case-sensitively, so 'e' or 'I' falls to Information.
    switch (kind.unicode()) {
    case u'C': return Kind::Warning;
    case u'E': return Kind::Error;
    case u'Q': return Kind::Question;
    case u'S': return Kind::Success;
    default: return Kind::Information;
    }
}

QColor colour(Kind kind)
{
    switch (kind) {
    case Kind::Warning: return QColor(0xC7, 0x7C, 0x00);      // amber
    case Kind::Error: return QColor(0xC6, 0x28, 0x28);        // red
    case Kind::Question: return QColor(0x5E, 0x35, 0xB1);     // violet
    case Kind::Success: return QColor(0x2E, 0x7D, 0x32);      // green
    case Kind::Information: break;
    }
    // Information, and any value outside the enum, gets the same blue as accent().
    return QColor(0x15, 0x65, 0xC0);                            // blue
}

QColor tint(Kind kind)
{
    switch (kind) {
    case Kind::Warning: return QColor(0xFF, 0xF4, 0xD6);
    case Kind::Error: return QColor(0xFD, 0xE4, 0xE4);
    case Kind::Question: return QColor(0xEF, 0xE8, 0xFA);
    case Kind::Success: return QColor(0xE6, 0xF4, 0xE7);
    case Kind::Information: break;
    }
    return QColor(0xE3, 0xEF, 0xFC);
}

QString glyph(Kind kind)
{
    switch (kind) {
    case Kind::Warning: return QStringLiteral("!");
    case Kind::Error: return QStringLiteral("✕");
    case Kind::Question: return QStringLiteral("?");
    case Kind::Success: return QStringLiteral("✓");
    case Kind::Information: break;
    }
    return QStringLiteral("i");
}

QColor page() { return QColor(0xF4, 0xF6, 0xF8); }
QColor panel() { return QColor(0xDD, 0xE3, 0xEA); }
QColor accent() { return QColor(0x15, 0x65, 0xC0); }
QColor text() { return QColor(0x1A, 0x1A, 0x1A); }

QPixmap roundPicture(const QColor &fill, int side, const QString &glyphText)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(fill);
    // The outline is drawn in a darker shade of the fill; its pen width and the inset are both
    // side / 20, at least 1. A side of 60 gives a 3 px outline around a circle 54 px wide, inset
    // by 3 px so the stroke stays inside the pixmap.
    painter.setPen(QPen(fill.darker(130), qMax(1, side / 20)));
    const int inset = qMax(1, side / 20);
    painter.drawEllipse(QRect(inset, inset, side - 2 * inset, side - 2 * inset));
    if (!glyphText.isEmpty()) {
        painter.setPen(Qt::white);
        QFont f = painter.font();
        f.setBold(true);
        // The glyph is 11/20 of the side, for example 33 px on a side of 60, and centred in the
        // whole square.
        f.setPixelSize(side * 11 / 20);
        painter.setFont(f);
        painter.drawText(QRect(0, 0, side, side), Qt::AlignCenter, glyphText);
    }
    return pixmap;
}

QPixmap kindPicture(Kind kind, int side)
{
    return roundPicture(colour(kind), side, glyph(kind));
}

void setTextColour(QWidget *widget, const QColor &c)
{
    QPalette p = widget->palette();
    // Setting both WindowText, used by labels, and Text, used by line edits, lets one call serve
    // either kind of widget.
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    widget->setPalette(p);
}

} // namespace balvora::TouchPalette
