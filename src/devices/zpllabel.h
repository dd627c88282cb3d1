#pragma once

#include <QString>
#include <QStringList>

namespace balvora {

// Builds one ZPL II label at a time as a list of command lines, one command per line. Field
// operations add lines only while a label is open (between Inicia_Etiqueta and Finaliza_Etiqueta);
// outside a label they do nothing.
//
// Every label declares its text as UTF-8 ("^CI28" right after "^XA") and the printer paths send
// UTF-8, so accented Portuguese prints right whatever code page the printer has stored.
//
// Field data that holds a ZPL prefix ('^', '~'), a backslash (an escape on the spooler path) or a
// control character could end the field, start a command or cut the label short; such data gets
// a "^FH" line and those characters as "_HH" hex escapes, so it prints as written. Plain data
// produces exactly the lines it always did.
class ZplLabel
{
public:
    static inline const QString Utf8Encoding = QStringLiteral("^CI28");

    // Empties the list, opens a label and adds "^XA" and the encoding line.
    void Inicia_Etiqueta();

    void Texto_ZPL(int x, int y, const QString &text, int width, int height, const QString &font,
                   const QString &orientation, bool reverse);

    void Caixa_ZPL(int x, int y, int width, const QString &colour, int thickness, int rounding, int height);

    // type "C": Code 128 with module width and ratio; "X": Data Matrix; any other type draws no
    // bar code (field origin, data and separator only). Types compare exactly, upper case.
    void Barras_ZPL(int x, int y, int height, const QString &orientation, bool reverse,
                    const QString &interpretation, const QString &data, const QString &type, int ratio,
                    int module);

    // Adds "^PQ<copies>" when copies is above 0 and "^XZ", hands the lines back, discards them
    // here and closes the label. Without an open label it adds nothing and hands back an empty list.
    QStringList Finaliza_Etiqueta(int copies);

    bool isOpen() const { return m_open; }
    const QStringList &lines() const { return m_lines; }

    // The text a screen keeps of its label and sends to the printer: lines joined by CR LF.
    static QString labelText(const QStringList &lines);

    // The "^FD" line of a field, preceded by "^FH" when the data needs hex escapes.
    static QStringList fieldDataLines(const QString &data);

private:
    void add(const QString &line);
    void fieldOrigin(int x, int y);
    void fieldData(const QString &data);

    QStringList m_lines;
    bool m_open = false;
};

} // namespace balvora
