#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

class QWidget;

namespace balvora {

// The colours of the station's screens in one place: each kind of message has its own colour and
// picture, so success, refusal and a database failure never look alike.
namespace TouchPalette {

enum class Kind { Warning, Error, Information, Question, Success };

// Kind of a message dialog from its kind character ('C', 'E', 'I', 'Q', 'S'; anything else informs).
Kind kindOf(QChar kind);

QColor colour(Kind kind);
QColor tint(Kind kind);          // the light background of a dialog of that kind
QString glyph(Kind kind);        // drawn inside the kind's picture

QColor page();                   // the background of the pages
QColor panel();                  // side panel and top bar
QColor accent();                 // a chosen toggle, the current list row
QColor text();

// A round picture in `colour`, with `glyph` in white when given.
QPixmap roundPicture(const QColor &colour, int side, const QString &glyph = {});
QPixmap kindPicture(Kind kind, int side);

// Sets the text colour of a label or field.
void setTextColour(QWidget *widget, const QColor &colour);

} // namespace TouchPalette

} // namespace balvora
