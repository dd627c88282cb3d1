/*
 * Draws a ZPL stream as monochrome label images for a preview. commandsOf splits the bytes into
 * commands, and Renderer::run handles them in order as a small state machine. ^XA opens a white
 * canvas of the label's dot size, and field commands fill m_field. ^FS draws the field: text in a
 * scaled sans face, Code 128 from zint's modules; ^GB boxes are drawn as soon as they are read.
 * ^XZ turns the canvas to its reading direction and appends it to the Result. Anything outside the
 * drawn subset or beyond a printer range is listed with its byte offset, and drawing stops once
 * the file's dot budget is spent.
 */
#include "devices/zplpreview.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <zint.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

namespace balvora {

namespace {

// The printer's resident fonts at 8 dots/mm and their character matrix (height x width, dots),
// the size a field takes when its ^A gives none.
struct BitmapFont
{
    char name;
    int height;
    int width;
};

// Font '0' is absent here; font() accepts it, and drawText treats it as the scalable font.
constexpr std::array<BitmapFont, 15> BitmapFonts{{{'A', 9, 5},
                                                  {'B', 11, 7},
                                                  {'C', 18, 10},
                                                  {'D', 18, 10},
                                                  {'E', 28, 15},
                                                  {'F', 26, 13},
                                                  {'G', 60, 40},
                                                  {'H', 21, 13},
                                                  {'P', 20, 18},
                                                  {'Q', 28, 24},
                                                  {'R', 35, 31},
                                                  {'S', 40, 35},
                                                  {'T', 48, 42},
                                                  {'U', 59, 53},
                                                  {'V', 80, 71}}};

// drawText dereferences the result unchecked, because font() stores only '0' or a listed name and
// DefaultFont is listed.
std::optional<BitmapFont> bitmapFont(char name)
{
    for (const BitmapFont &f : BitmapFonts) {
        if (f.name == name)
            return f;
    }
    return std::nullopt;
}

// The printer's default font (^CF unset): font A at its matrix size.
constexpr char DefaultFont = 'A';
// ^BY defaults.
constexpr int DefaultModule = 2;
constexpr int DefaultBarHeight = 10;

bool isOrientation(char c)
{
    return c == 'N' || c == 'R' || c == 'I' || c == 'B';
}

// Quarter turns clockwise of a field's orientation.
int quarterTurnsOf(char orientation)
{
    switch (orientation) {
    case 'R': return 1;
    case 'I': return 2;
    case 'B': return 3;
    default: return 0;
    }
}

// Maps a field drawn upright in a frame of `size` (x along its reading direction) onto the label
// at the field origin, turned as the field's orientation says: the origin is the top left corner
// of the turned field on the label.
QTransform fieldTransform(QPoint origin, QSizeF size, char orientation)
{
    // For 'R' with origin (100,50) and a field 200 wide and 30 high, the frame moves to (130,50)
    // and turns 90°: the text runs downward over x 100 to 130 and y 50 to 250.
    QTransform t;
    switch (orientation) {
    case 'R':
        t.translate(origin.x() + size.height(), origin.y());
        t.rotate(90);
        break;
    case 'I':
        t.translate(origin.x() + size.width(), origin.y() + size.height());
        t.rotate(180);
        break;
    case 'B':
        t.translate(origin.x(), origin.y() + size.width());
        t.rotate(270);
        break;
    default:
        t.translate(origin.x(), origin.y());
        break;
    }
    return t;
}

QList<QByteArray> parameters(const QByteArray &text)
{
    return text.split(',');
}

// A missing or non-numeric slot gives the fallback; spaces around a number are ignored.
int intParameter(const QList<QByteArray> &p, qsizetype at, int fallback)
{
    if (at >= p.size())
        return fallback;
    bool ok = false;
    const int v = p[at].trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// A blank slot counts as absent: in "N,,N" slot 1 takes the fallback.
QByteArray textParameter(const QList<QByteArray> &p, qsizetype at, const QByteArray &fallback)
{
    if (at >= p.size() || p[at].trimmed().isEmpty())
        return fallback;
    return p[at].trimmed();
}

// "_41" -> 'A' under ^FH with '_' as its indicator.
QByteArray unhex(const QByteArray &data, char indicator)
{
    QByteArray out;
    out.reserve(data.size());
    for (qsizetype i = 0; i < data.size(); ++i) {
        // An indicator needs two bytes after it; near the end, or before non-hex bytes, it is
        // copied as it stands, e.g. a final "_4" or "_ZZ".
        if (data[i] == indicator && i + 2 < data.size()) {
            bool ok = false;
            const int byte = data.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(byte));
                i += 2;
                continue;
            }
        }
        out.append(data[i]);
    }
    return out;
}

struct Command
{
    char prefix;
    QByteArray code;     // "FO", "A", "XA", ...
    QByteArray params;   // line breaks removed
    qsizetype at;        // byte offset of the prefix
};

QList<Command> commandsOf(const QByteArray &zpl)
{
    QList<Command> out;
    qsizetype i = 0;
    const auto isPrefix = [](char c) { return c == '^' || c == '~'; };
    while (i < zpl.size()) {
        if (!isPrefix(zpl[i])) {
            ++i;
            continue;
        }
        // at keeps the prefix's byte offset, which every report quotes.
        Command c{zpl[i], {}, {}, i};
        ++i;
        // ^A takes its font name as the next character, not as part of its code.
        if (i < zpl.size() && (zpl[i] == 'A' || zpl[i] == 'a') && c.prefix == '^') {
            c.code = "A";
            ++i;
        } else {
            c.code = zpl.mid(i, 2).toUpper();
            i += c.code.size();
        }
        const bool fieldData = c.code == "FD";
        qsizetype end = i;
        // ^FD data runs only to the next '^', so a '~' inside field data stays text; every other
        // command stops at either prefix.
        while (end < zpl.size() && !(fieldData ? zpl[end] == '^' : isPrefix(zpl[end])))
            ++end;
        c.params = zpl.mid(i, end - i);
        // The printer ignores carriage returns and line feeds in what it receives.
        c.params.replace("\r", "").replace("\n", "");
        out.append(c);
        i = end;
    }
    return out;
}

class Renderer
{
public:
    Renderer(QSize dots, ZplPreview::Result &result)
        : m_dots(dots)
        , m_result(result)
    {
    }

    void run(const QByteArray &zpl)
    {
        for (const Command &c : commandsOf(zpl)) {
            command(c);
            if (m_overBudget)
                break;
        }
        // A painter still alive here means the last ^XA met no ^XZ; that label is never appended
        // to the result.
        if (m_painter)
            unsupported("the label has no ^XZ", m_lastAt);
        // Reports past MaxListed get one closing line with their count, beyond the listed ones.
        if (m_unlisted > 0)
            m_result.unsupported.append(QStringLiteral("… and %1 more not listed (a list stops at %2 lines)")
                                            .arg(m_unlisted)
                                            .arg(ZplPreview::MaxListed));
    }

private:
    // What one field has set up so far; finishField and startLabel reset it to these defaults.
    struct Field
    {
        // Without ^FO a field is drawn at the top left corner.
        std::optional<QPoint> origin;
        char font = 0;
        int fontHeight = 0;
        int fontWidth = 0;
        char orientation = 0;   // of the font or bar code; the ^FW default when 0
        char hexIndicator = 0;
        bool barcode = false;
        bool notDrawn = false;   // a field command outside the subset, already reported
        int barHeight = 0;
        // Set only by ^FD; no value tells finishField and finishLabel that no data was given.
        std::optional<QByteArray> data;
    };

    void unsupported(const QString &what, qsizetype at)
    {
        if (m_result.unsupported.size() >= ZplPreview::MaxListed) {
            ++m_unlisted;
            return;
        }
        m_result.unsupported.append(QStringLiteral("%1 (byte %2)").arg(what).arg(at));
    }

    // A parameter within the printer's range; one beyond it is drawn at the range's end and listed.
    int bounded(const QList<QByteArray> &p, qsizetype index, int fallback, int low, int high, const QString &what, qsizetype at)
    {
        // A missing slot takes the fallback silently, and so does a non-numeric one, unless it is
        // all digits. Digits alone can only fail by overflowing: twenty nines for ^FO x are drawn
        // at MaxDots and listed.
        if (index >= p.size())
            return fallback;
        bool ok = false;
        const qlonglong v = p[index].trimmed().toLongLong(&ok);
        if (!ok) {
            // Digits too many for any number are beyond the range too.
            const QByteArray t = p[index].trimmed();
            const bool digits = !t.isEmpty() && std::all_of(t.begin() + (t.startsWith('-') ? 1 : 0), t.end(), [](char c) { return c >= '0' && c <= '9'; });
            // A lone "-" passes the digit test over an empty range, so it is caught here and falls
            // back.
            if (!digits || t == "-")
                return fallback;
            unsupported(QStringLiteral("%1 %2 beyond the printer's range (%3 to %4), drawn at %5")
                            .arg(what, QString::fromLatin1(t.left(20)))
                            .arg(low)
                            .arg(high)
                            .arg(t.startsWith('-') ? low : high),
                        at);
            return t.startsWith('-') ? low : high;
        }
        // e.g. ^BY module 12 against the range 0 to 10 is drawn at 10 and listed.
        if (v < low || v > high) {
            const int drawn = int(qBound(qlonglong(low), v, qlonglong(high)));
            unsupported(QStringLiteral("%1 %2 beyond the printer's range (%3 to %4), drawn at %5").arg(what).arg(v).arg(low).arg(high).arg(drawn), at);
            return drawn;
        }
        return int(v);
    }

    void command(const Command &c)
    {
        // Reports made at a label's or the file's end quote the latest command's offset.
        m_lastAt = c.at;
        const QString name = QLatin1Char(c.prefix) + QString::fromLatin1(c.code);
        // ^XA is taken before the open-label check, since it is what opens a label.
        if (c.prefix == '^' && c.code == "XA") {
            startLabel();
            return;
        }
        if (!m_painter) {
            unsupported(name + QStringLiteral(" outside a label"), c.at);
            return;
        }
        const QList<QByteArray> p = parameters(c.params);
        if (c.prefix != '^') {
            unsupported(name, c.at);
        } else if (c.code == "XZ") {
            finishLabel();
        } else if (c.code == "CI") {
            // Only "28" sets UTF-8, and nothing clears it: a later ^CI with another value is
            // listed, but text keeps decoding as UTF-8.
            if (c.params.trimmed() == "28")
                m_utf8 = true;
            else
                unsupported(name + QString::fromLatin1(c.params) + QStringLiteral(" (only ^CI28, UTF-8, is drawn)"), c.at);
        } else if (c.code == "FO") {
            m_field.origin = QPoint(bounded(p, 0, 0, 0, ZplPreview::MaxDots, QStringLiteral("^FO x"), c.at),
                                    bounded(p, 1, 0, 0, ZplPreview::MaxDots, QStringLiteral("^FO y"), c.at));
        } else if (c.code == "FW") {
            // Only the first letter counts, upper-cased, so "^FWr" sets 'R'; an empty or unknown
            // value is listed and the default stays.
            const QByteArray o = c.params.trimmed().left(1).toUpper();
            if (o.size() == 1 && isOrientation(o[0]))
                m_defaultOrientation = o[0];
            else
                unsupported(name + QString::fromLatin1(c.params), c.at);
        } else if (c.code == "A") {
            font(c, name);
        } else if (c.code == "FH") {
            // A non-zero indicator makes the next ^FD decode hex; ^FH with no parameter uses '_',
            // as ZplLabel writes it.
            m_field.hexIndicator = c.params.isEmpty() ? '_' : c.params[0];
        } else if (c.code == "FD") {
            m_field.data = m_field.hexIndicator ? unhex(c.params, m_field.hexIndicator) : c.params;
        } else if (c.code == "GB") {
            box(p, c.at);
        } else if (c.code == "BY") {
            // The ratio in slot 1 is not read. Zero is within range, but module and bar height are
            // never below 1, so "^BY0" draws one-dot modules.
            m_module = qMax(1, bounded(p, 0, m_module, 0, 10, QStringLiteral("^BY module width"), c.at));
            m_defaultBarHeight = qMax(1, bounded(p, 2, m_defaultBarHeight, 0, ZplPreview::MaxDots, QStringLiteral("^BY bar height"), c.at));
        } else if (c.code == "BC") {
            barcodeField(p, c.at);
        } else if (c.code == "FS") {
            finishField(c.at);
        } else if (c.code == "PQ") {
            // Only the first slot is read; 0 counts as one copy.
            m_copies = qMax(1, bounded(p, 0, 1, 0, 99999999, QStringLiteral("^PQ copies"), c.at));
        } else {
            unsupported(name, c.at);
            // Another bar code or graphic: its data is not text to draw.
            m_field.notDrawn = m_field.notDrawn || c.code.startsWith('B') || c.code.startsWith('G');
        }
    }

    void startLabel()
    {
        // A second ^XA before ^XZ is listed, and the unfinished canvas is dropped without being
        // appended.
        if (m_painter)
            unsupported(QStringLiteral("^XA inside a label"), m_lastAt);
        // An 800 x 1200 label costs 960000 dots; once the running total would pass MaxDotsPerFile,
        // that label and everything after it are skipped.
        const qint64 dots = qint64(m_dots.width()) * m_dots.height();
        if (m_dotsDrawn + dots > ZplPreview::MaxDotsPerFile) {
            // Each label is a picture of its own: past the budget the rest of the file is not read.
            m_painter.reset();
            unsupported(QStringLiteral("label %1 and the ones after it not drawn: a file is drawn up to %2 dots (%3 labels of %4 x %5)")
                            .arg(m_result.labels.size() + 1)
                            .arg(ZplPreview::MaxDotsPerFile)
                            .arg(ZplPreview::MaxDotsPerFile / qMax<qint64>(1, dots))
                            .arg(m_dots.width())
                            .arg(m_dots.height()),
                        m_lastAt);
            m_overBudget = true;
            return;
        }
        m_dotsDrawn += dots;
        // The old painter must end before m_canvas is replaced, since it paints into that image.
        m_painter.reset();
        m_canvas = QImage(m_dots, QImage::Format_RGB32);
        m_canvas.fill(Qt::white);
        m_painter = std::make_unique<QPainter>(&m_canvas);
        // With antialiasing off every pixel stays black or white, like the printer's dots.
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, false);
        m_field = {};
        m_defaultOrientation = 'N';
        m_module = DefaultModule;
        m_defaultBarHeight = DefaultBarHeight;
        m_copies = 1;
        // The character set stays as a label set it, for the labels after it too, as on the printer.
        m_turns.clear();
    }

    void finishLabel()
    {
        // The printer draws a field the label's end cuts short as if ^FS had closed it.
        if (m_field.data || m_field.barcode) {
            unsupported(QStringLiteral("a field ended by ^XZ without ^FS, drawn as if closed"), m_lastAt);
            finishField(m_lastAt);
        }
        // Ending the painter finishes its work on m_canvas before the image is copied and turned.
        m_painter.reset();
        // Turned as it is read: by the orientation most of its text fields take.
        char reading = 'N';
        int most = 0;
        for (auto it = m_turns.cbegin(); it != m_turns.cend(); ++it) {
            if (it.value() > most) {
                most = it.value();
                reading = it.key();
            }
        }
        ZplPreview::Label label;
        label.quarterTurns = (4 - quarterTurnsOf(reading)) % 4;
        label.copies = m_copies;
        const QImage turned = label.quarterTurns ? m_canvas.transformed(QTransform().rotate(90 * label.quarterTurns)) : m_canvas;
        // ThresholdDither with MonoOnly gives one bit per dot without dither patterns.
        label.image = turned.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither | Qt::MonoOnly);
        m_result.labels.append(label);
    }

    // A field's own ^A or ^BC orientation wins over the label's ^FW value.
    char orientation() const { return m_field.orientation ? m_field.orientation : m_defaultOrientation; }

    void font(const Command &c, const QString &name)
    {
        // ^Afo,h,w, and the station's builder writes ^Af,o,h,w: both are read.
        QByteArray rest = c.params;
        if (rest.isEmpty()) {
            unsupported(name + QStringLiteral(" without a font name"), c.at);
            return;
        }
        const char fontName = char(QChar::fromLatin1(rest[0]).toUpper().toLatin1());
        rest = rest.mid(1);
        if (rest.startsWith(','))
            rest = rest.mid(1);
        QList<QByteArray> p = parameters(rest);
        char o = 0;
        if (!p.isEmpty() && p[0].trimmed().size() == 1 && isOrientation(p[0].trimmed().toUpper()[0])) {
            o = p[0].trimmed().toUpper()[0];
            p.removeFirst();
        } else if (!p.isEmpty() && p[0].trimmed().isEmpty()) {
            p.removeFirst();
        }
        // An unknown font leaves the field's earlier font and sizes as they were.
        if (fontName != '0' && !bitmapFont(fontName)) {
            unsupported(QStringLiteral("^A font %1 (not a resident font)").arg(QLatin1Char(fontName)), c.at);
            return;
        }
        m_field.font = fontName;
        m_field.orientation = o;
        m_field.fontHeight = bounded(p, 0, 0, 0, ZplPreview::MaxDots, QStringLiteral("^A height"), c.at);
        m_field.fontWidth = bounded(p, 1, 0, 0, ZplPreview::MaxDots, QStringLiteral("^A width"), c.at);
    }

    void barcodeField(const QList<QByteArray> &p, qsizetype at)
    {
        // A missing, blank or unknown orientation letter takes the ^FW orientation.
        const QByteArray o = textParameter(p, 0, QByteArray(1, m_defaultOrientation)).toUpper();
        m_field.barcode = true;
        m_field.orientation = isOrientation(o[0]) ? o[0] : m_defaultOrientation;
        m_field.barHeight = qMax(1, bounded(p, 1, m_defaultBarHeight, 0, ZplPreview::MaxDots, QStringLiteral("^BC height"), at));
        // The interpretation line defaults to Y, so a ^BC without its third slot is listed too;
        // only the bars are drawn either way.
        if (textParameter(p, 2, "Y").toUpper() != "N")
            unsupported(QStringLiteral("^BC interpretation line"), at);
        if (textParameter(p, 3, "N").toUpper() != "N")
            unsupported(QStringLiteral("^BC interpretation line above the code"), at);
        if (textParameter(p, 4, "N").toUpper() != "N")
            unsupported(QStringLiteral("^BC UCC check digit"), at);
        if (textParameter(p, 5, "N").toUpper() != "N")
            unsupported(QStringLiteral("^BC mode %1").arg(QString::fromLatin1(textParameter(p, 5, "N"))), at);
    }

    void box(const QList<QByteArray> &p, qsizetype at)
    {
        // Thickness is at least one dot, and width and height at least the thickness, so "^GB,,3"
        // fills a 3 x 3 square.
        const int thickness = qMax(1, bounded(p, 2, 1, 0, ZplPreview::MaxDots, QStringLiteral("^GB thickness"), at));
        const int width = qMax(thickness, bounded(p, 0, thickness, 0, ZplPreview::MaxDots, QStringLiteral("^GB width"), at));
        const int height = qMax(thickness, bounded(p, 1, thickness, 0, ZplPreview::MaxDots, QStringLiteral("^GB height"), at));
        const QByteArray colour = textParameter(p, 3, "B").toUpper();
        // Rounding is clamped to 0..8 without a report. The radius is that share of 16 of the
        // shorter side: rounding 8 on a 100 x 40 box gives 20.
        const int rounding = qBound(0, intParameter(p, 4, 0), 8);
        if (colour != "B" && colour != "W")
            unsupported(QStringLiteral("^GB colour %1").arg(QString::fromLatin1(colour)), at);
        const QPoint o = m_field.origin.value_or(QPoint());
        const QRectF outer(o.x(), o.y(), width, height);
        const QRectF inner = outer.adjusted(thickness, thickness, -thickness, -thickness);
        const qreal radius = rounding * qreal(qMin(width, height)) / 16.0;
        QPainterPath path;
        path.addRoundedRect(outer, radius, radius);
        // A border too thick to leave an inside fills the box; otherwise the inner rectangle, its
        // radius smaller by the thickness, is cut out.
        if (inner.width() > 0 && inner.height() > 0) {
            QPainterPath hole;
            const qreal innerRadius = qMax<qreal>(0, radius - thickness);
            hole.addRoundedRect(inner, innerRadius, innerRadius);
            path = path.subtracted(hole);
        }
        // Any colour but W, listed or not, is drawn black.
        m_painter->fillPath(path, colour == "W" ? Qt::white : Qt::black);
    }

    QString fieldText() const
    {
        const QByteArray &bytes = *m_field.data;
        // Without ^CI28 seen in the file, each byte is one Latin-1 character.
        return m_utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    }

    void finishField(qsizetype at)
    {
        // A notDrawn field draws nothing, a bar code wins over text, and a field with neither only
        // resets.
        if (m_field.notDrawn) {
        } else if (m_field.barcode) {
            drawBarcode(at);
        } else if (m_field.data) {
            drawText();
        }
        m_field = {};
    }

    void drawBarcode(qsizetype at)
    {
        QString error;
        // An empty list covers both missing data and data zint refuses; both are listed and
        // nothing is drawn.
        const QList<bool> modules = ZplPreview::code128Modules(m_field.data.value_or(QByteArray()), &error);
        if (modules.isEmpty()) {
            unsupported(QStringLiteral("^BC data the printer cannot encode: %1").arg(error), at);
            return;
        }
        const char o = orientation();
        // 68 modules at module 2 with bar height 50 make a 136 x 50 frame, which fieldTransform
        // turns about the origin.
        const QSizeF size(modules.size() * m_module, m_field.barHeight);
        m_painter->save();
        m_painter->setTransform(fieldTransform(m_field.origin.value_or(QPoint()), size, o));
        // Each run of dark modules is filled as one rectangle, so neighbouring bars leave no
        // seams.
        for (qsizetype i = 0; i < modules.size();) {
            if (!modules[i]) {
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < modules.size() && modules[end])
                ++end;
            m_painter->fillRect(QRectF(i * m_module, 0, (end - i) * m_module, m_field.barHeight), Qt::black);
            i = end;
        }
        m_painter->restore();
    }

    // Printer fonts are bold sans faces whose capitals take about two thirds of the character
    // height, with room above them for accents and below them for descenders.
    static constexpr qreal CapitalShare = 0.68;
    // The baseline sits at 84% of the cell, 25.2 dots down in a 30-dot cell.
    static constexpr qreal BaselineShare = 0.84;

    static QFont faceFor(qreal cellHeight)
    {
        QFont f(QStringLiteral("DejaVu Sans Condensed"));
        f.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
        f.setBold(true);
        f.setPixelSize(100);
        const QFontMetricsF m(f);
        // Measured at 100 pixels, then scaled so capitals take 68% of the cell: capitals 72 pixels
        // high at 100 give, for a 30-dot cell, 30 × 0.68 × 100 / 72 ≈ 28 pixels.
        f.setPixelSize(qMax(1, qRound(cellHeight * CapitalShare * 100 / m.capHeight())));
        return f;
    }

    void drawText()
    {
        const QString text = fieldText();
        const char fontName = m_field.font ? m_field.font : DefaultFont;
        const char o = orientation();
        // The tally per orientation that finishLabel turns the image by; bar codes are not
        // counted.
        ++m_turns[o];
        m_painter->save();
        m_painter->setPen(Qt::black);
        // Every font as a scalable one: the height ^A asks for, its width as a stretch of the
        // face. The plant's printer scales its fonts R, T, U and V so (the station's layouts fit
        // their boxes only that way); without a size, the resident font's matrix.
        int height = m_field.fontHeight;
        int width = m_field.fontWidth;
        // "^AE" alone draws 28 high and 15 wide; "^AE,N,40" draws 40 high and, with no width, 40
        // wide; font 0 without a height is 15 high.
        if (fontName == '0') {
            height = height > 0 ? height : 15;
        } else {
            const BitmapFont b = *bitmapFont(fontName);
            if (height <= 0) {
                height = b.height;
                width = width > 0 ? width : b.width;
            }
        }
        width = width > 0 ? width : height;
        const QFont f = faceFor(height);
        const QFontMetricsF m(f);
        // A width of 20 on a height of 30 narrows the face to two thirds; the frame is the text's
        // advance times that, so turned fields are placed by their drawn extent.
        const qreal stretch = qreal(width) / height;
        const QSizeF size(m.horizontalAdvance(text) * stretch, height);
        m_painter->setTransform(fieldTransform(m_field.origin.value_or(QPoint()), size, o));
        // The stretch comes after the field transform, so it acts along the reading direction.
        m_painter->scale(stretch, 1);
        m_painter->setFont(f);
        m_painter->drawText(QPointF(0, height * BaselineShare), text);
        m_painter->restore();
    }

    QSize m_dots;
    ZplPreview::Result &m_result;
    QImage m_canvas;
    std::unique_ptr<QPainter> m_painter;
    Field m_field;
    char m_defaultOrientation = 'N';
    int m_module = DefaultModule;
    int m_defaultBarHeight = DefaultBarHeight;
    int m_copies = 1;
    // Set by ^CI28 and kept for the rest of the file, across labels.
    bool m_utf8 = false;
    // Text fields per orientation in the current label; cleared at each ^XA.
    QHash<char, int> m_turns;
    qsizetype m_lastAt = 0;
    // Dots of all labels begun in this file, checked against MaxDotsPerFile.
    qint64 m_dotsDrawn = 0;
    bool m_overBudget = false;
    qsizetype m_unlisted = 0;
};

} // namespace

ZplPreview::ZplPreview(QSize labelDots)
    : m_labelDots(labelDots)
{
}

ZplPreview::Result ZplPreview::render(const QByteArray &zpl) const
{
    Result result;
    // A fresh Renderer per call, so renders share no state and each result starts empty.
    Renderer(m_labelDots, result).run(zpl);
    return result;
}

QList<bool> ZplPreview::code128Modules(const QByteArray &data, QString *error)
{
    // The deleter frees the symbol on every return.
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
    // A ZPL printer's ^BC without a mode draws subset B throughout.
    symbol->symbology = BARCODE_CODE128B;
    symbol->input_mode = DATA_MODE;
    const int status = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()));
    // Empty data is refused whatever zint returns, so a ^BC without ^FD never draws.
    if (status >= ZINT_ERROR || data.isEmpty()) {
        if (error)
            *error = data.isEmpty() ? QStringLiteral("no data") : QString::fromLatin1(symbol->errtxt);
        return {};
    }
    QList<bool> modules;
    modules.reserve(symbol->width);
    for (int x = 0; x < symbol->width; ++x)
        modules.append((symbol->encoded_data[0][x >> 3] >> (x & 7)) & 1);
    return modules;
}

} // namespace balvora
