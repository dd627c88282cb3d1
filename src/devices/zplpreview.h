#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace balvora {

// A picture of the labels the station prints, drawn from the very bytes the printer receives, at
// the printer's dots (203 dpi, 8 dots per mm), one bit per dot as the thermal head prints it.
//
// It draws the ZPL II the station writes: ^XA, ^CI28, ^FO, ^FW, ^A, ^FH and ^FD, ^GB, ^BY and ^BC
// (Code 128 in its default mode, drawn by libzint), ^FS, ^PQ and ^XZ. Anything else in the label
// (another command, a ^BC interpretation line or mode, another ^CI character set, a font that is
// not resident) is listed in `unsupported`, never dropped silently: the picture may then differ
// from the printed label.
//
// A file costs at most what MaxDotsPerFile allows: the labels past that budget (MaxLabelsPerFile of
// the plant's size) are not drawn and the list says so; a list longer than MaxListed ends with the
// count of what it left out. Sizes and positions beyond the printer's own ranges (32000 dots) are
// drawn at that range and listed. So a hostile file of empty labels or giant boxes costs seconds
// and tens of megabytes, never the machine.
//
// Text: every font is drawn scalable, at the height its ^A asks for and its width as a stretch
// (the plant's printer scales its fonts R, T, U and V so, and the station's layouts fit their boxes
// only that way); without a size, at the resident font's matrix. The printer's faces are
// approximated by a condensed bold sans face.
class ZplPreview
{
public:
    // The plant's label, 3 x 6 inches at 203 dpi: x across the print head, y along the feed.
    static constexpr QSize DefaultLabelDots{609, 1218};

    // What one file may cost: the dots of all its pictures together (200 of the plant's labels,
    // about 18 MB of pictures), and the lines of the list of what was not drawn.
    static constexpr int MaxLabelsPerFile = 200;
    static constexpr qint64 MaxDotsPerFile = qint64(MaxLabelsPerFile) * DefaultLabelDots.width() * DefaultLabelDots.height();
    static constexpr int MaxListed = 1000;
    // The printer's range for positions and sizes, in dots.
    static constexpr int MaxDots = 32000;

    struct Label
    {
        QImage image;            // as the label is read: turned so that its main text runs left to right
        int quarterTurns = 0;    // clockwise quarter turns from the printer's layout to `image`
        int copies = 1;          // ^PQ
    };

    struct Result
    {
        QList<Label> labels;     // one per ^XA ... ^XZ
        QStringList unsupported; // what was not drawn, with the command and its place
    };

    explicit ZplPreview(QSize labelDots = DefaultLabelDots);

    Result render(const QByteArray &zpl) const;
    Result render(const QString &zpl) const { return render(zpl.toUtf8()); }

    // The modules of one Code 128 symbol in subset B as the printer's ^BC draws it, true for a
    // bar; empty with `error` when libzint refuses the data.
    static QList<bool> code128Modules(const QByteArray &data, QString *error = nullptr);

private:
    QSize m_labelDots;
};

} // namespace balvora
