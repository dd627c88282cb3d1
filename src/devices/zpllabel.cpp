/*
 * Writes ZPL command lines into m_lines. Inicia_Etiqueta resets and opens a label. Each field
 * method adds an origin, its format commands and a data field closed by ^FS. Finaliza_Etiqueta
 * closes the label and moves the lines out to the caller. Every field's data goes through
 * fieldData, which picks a plain ^FD line or a ^FH line with hex-escaped data. Calls made while no
 * label is open leave the list as it is.
 */
#include "devices/zpllabel.h"

#include <algorithm>

namespace balvora {

namespace {

// Characters that must not reach a "^FD" line as they are: the ZPL format and control prefixes,
// the spooler path's escape character, and control characters (a line break would split the
// label's text into two lines).
bool needsHex(QChar c)
{
    return c == u'^' || c == u'~' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f;
}

QString number(int value)
{
    return QString::number(value);
}

} // namespace

void ZplLabel::Inicia_Etiqueta()
{
    m_lines.clear();
    m_open = true;
    add(QStringLiteral("^XA"));
    add(Utf8Encoding);
}

void ZplLabel::Texto_ZPL(int x, int y, const QString &text, int width, int height, const QString &font,
                         const QString &orientation, bool reverse)
{
    if (!m_open)
        return;
    fieldOrigin(x, y);
    add(QStringLiteral("^FW") + orientation);
    // Font, orientation, height and width, in that order: font "0", orientation "N", height 30 and
    // width 20 give "^A0,N,30,20".
    add(QStringLiteral("^A") + font + u',' + orientation + u',' + number(height) + u',' + number(width));
    if (reverse)
        add(QStringLiteral("^FR"));
    fieldData(text);
}

void ZplLabel::Caixa_ZPL(int x, int y, int width, const QString &colour, int thickness, int rounding, int height)
{
    if (!m_open)
        return;
    fieldOrigin(x, y);
    // ^GB takes width before height, although the parameters arrive in another order: width 400,
    // height 2, thickness 2, colour "B" and rounding 0 give "^GB400,2,2,B,0".
    add(QStringLiteral("^GB") + number(width) + u',' + number(height) + u',' + number(thickness) + u',' + colour
        + u',' + number(rounding));
    add(QStringLiteral("^FS"));
}

void ZplLabel::Barras_ZPL(int x, int y, int height, const QString &orientation, bool reverse,
                          const QString &interpretation, const QString &data, const QString &type, int ratio,
                          int module)
{
    if (!m_open)
        return;
    fieldOrigin(x, y);
    if (type == QLatin1String("C")) {
        // The bar height in ^BY is written as 0 and given on ^BC instead; the three trailing N's
        // turn off the line above the code, the check digit and the mode.
        add(QStringLiteral("^BY") + number(module) + u',' + number(ratio) + QStringLiteral(",0"));
        add(QStringLiteral("^BC") + orientation + u',' + number(height) + u',' + interpretation
            + QStringLiteral(",N,N,N"));
    } else if (type == QLatin1String("X")) {
        // The height parameter sets the size of each symbol element, and 200 selects ECC 200.
        add(QStringLiteral("^BX") + orientation + u',' + number(height) + QStringLiteral(",200,,,,"));
    }
    if (reverse)
        add(QStringLiteral("^FR"));
    fieldData(data);
}

QStringList ZplLabel::Finaliza_Etiqueta(int copies)
{
    if (m_open) {
        if (copies > 0)
            add(QStringLiteral("^PQ") + number(copies));
        add(QStringLiteral("^XZ"));
    }
    // Moving the list out and assigning a fresh one leaves the object ready for the next
    // Inicia_Etiqueta.
    QStringList result = std::move(m_lines);
    m_lines = QStringList();
    m_open = false;
    return result;
}

QString ZplLabel::labelText(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

QStringList ZplLabel::fieldDataLines(const QString &data)
{
    if (std::none_of(data.cbegin(), data.cend(), needsHex))
        return {QStringLiteral("^FD") + data};
    // Under ^FH the underscore introduces a hex byte, so a literal one is escaped as well.
    QString escaped;
    escaped.reserve(data.size() + 8);
    for (QChar c : data) {
        if (needsHex(c) || c == u'_')
            escaped += QStringLiteral("_%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            escaped += c;
    }
    return {QStringLiteral("^FH"), QStringLiteral("^FD") + escaped};
}

void ZplLabel::add(const QString &line)
{
    m_lines.append(line);
}

void ZplLabel::fieldOrigin(int x, int y)
{
    add(QStringLiteral("^FO") + number(x) + u',' + number(y));
}

void ZplLabel::fieldData(const QString &data)
{
    // A ^FH line, when there is one, comes before ^FD, and ^FS closes every field.
    m_lines += fieldDataLines(data);
    add(QStringLiteral("^FS"));
}

} // namespace balvora
