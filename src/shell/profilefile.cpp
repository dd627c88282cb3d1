#include "shell/profilefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace balvora {

namespace {

QString decodeLine(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Windows-1252: Latin-1 apart from the printable characters in 0x80-0x9F.
    static const char16_t cp1252[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString latin;
    latin.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        latin.append(b >= 0x80 && b < 0xA0 ? QChar(cp1252[b - 0x80]) : QChar(b));
    }
    return latin;
}

struct Line
{
    QByteArray raw;   // without the line end
    QString section;  // for a section header: its name
    QString key;      // for a key line: its name
    bool isSection = false;
    bool isKey = false;
};

struct Document
{
    QList<Line> lines;
    bool endsWithNewline = true;
    QByteArray newline = "\r\n";
};

Line parseLine(const QByteArray &raw)
{
    Line line;
    line.raw = raw;
    const QString text = decodeLine(raw).trimmed();
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close > 0) {
            line.isSection = true;
            line.section = text.mid(1, close - 1).trimmed();
        }
        return line;
    }
    if (text.startsWith(u';'))
        return line;
    const qsizetype eq = text.indexOf(u'=');
    if (eq > 0) {
        line.isKey = true;
        line.key = text.left(eq).trimmed();
    }
    return line;
}

// A missing file is an empty document; an unreadable one is an error.
bool readDocument(const QString &path, Document &doc, QString *error)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QByteArray data = file.readAll();
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    if (data.isEmpty())
        return true;
    doc.newline = data.contains("\r\n") || !data.contains('\n') ? QByteArray("\r\n") : QByteArray("\n");
    doc.endsWithNewline = data.endsWith('\n');
    const QList<QByteArray> raws = data.split('\n');
    const qsizetype count = doc.endsWithNewline ? raws.size() - 1 : raws.size();
    doc.lines.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        QByteArray raw = raws.at(i);
        if (raw.endsWith('\r'))
            raw.chop(1);
        doc.lines.append(parseLine(raw));
    }
    return true;
}

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index of the first section header with this name, or -1.
qsizetype findSection(const Document &doc, const QString &section)
{
    for (qsizetype i = 0; i < doc.lines.size(); ++i)
        if (doc.lines[i].isSection && same(doc.lines[i].section, section))
            return i;
    return -1;
}

// Index of the key's line inside the section starting at header, or -1.
qsizetype findKey(const Document &doc, qsizetype header, const QString &key)
{
    for (qsizetype i = header + 1; i < doc.lines.size() && !doc.lines[i].isSection; ++i)
        if (doc.lines[i].isKey && same(doc.lines[i].key, key))
            return i;
    return -1;
}

void put(Document &doc, const QString &section, const QString &key, const QString &value)
{
    Line line = parseLine((key + u'=' + value).toUtf8());
    qsizetype header = findSection(doc, section);
    if (header < 0) {
        if (!doc.lines.isEmpty() && !doc.lines.last().raw.trimmed().isEmpty())
            doc.lines.append(parseLine(QByteArray()));
        doc.lines.append(parseLine((u'[' + section + u']').toUtf8()));
        doc.lines.append(line);
        return;
    }
    const qsizetype existing = findKey(doc, header, key);
    if (existing >= 0) {
        // Keep the key's spelling as the file has it.
        line.raw = doc.lines[existing].raw.left(doc.lines[existing].raw.indexOf('=') + 1) + value.toUtf8();
        doc.lines[existing] = line;
        return;
    }
    // After the section's last non-blank line, so blank separators stay between sections.
    qsizetype insertAt = header + 1;
    for (qsizetype i = header + 1; i < doc.lines.size() && !doc.lines[i].isSection; ++i)
        if (!doc.lines[i].raw.trimmed().isEmpty())
            insertAt = i + 1;
    doc.lines.insert(insertAt, line);
}

bool writeDocument(const QString &path, const Document &doc, QString *error)
{
    QByteArray data;
    // Every line ends with a line end, the last one included, whatever the file had before.
    for (const Line &line : doc.lines)
        data += line.raw + doc.newline;
    // Written beside the old file and renamed over it, so a full disk or a crash never leaves a
    // half-written configuration; a folder that refuses new files falls back to writing in place.
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

ProfileFile::ProfileFile(QString path)
    : m_path(std::move(path))
{
}

std::optional<QString> ProfileFile::value(const QString &section, const QString &key) const
{
    Document doc;
    if (!readDocument(m_path, doc, nullptr))
        return std::nullopt;
    const qsizetype header = findSection(doc, section);
    if (header < 0)
        return std::nullopt;
    const qsizetype line = findKey(doc, header, key);
    if (line < 0)
        return std::nullopt;
    const QString text = decodeLine(doc.lines[line].raw);
    QString value = text.mid(text.indexOf(u'=') + 1).trimmed();
    // The profile functions drop one pair of enclosing quotes.
    if (value.size() >= 2 && ((value.startsWith(u'"') && value.endsWith(u'"')) || (value.startsWith(u'\'') && value.endsWith(u'\''))))
        value = value.mid(1, value.size() - 2);
    return value;
}

bool ProfileFile::setValue(const QString &section, const QString &key, const QString &value)
{
    return setValues({{section, key}}, {value});
}

bool ProfileFile::setValues(const QList<std::pair<QString, QString>> &sectionKeys, const QList<QString> &values)
{
    m_error.clear();
    Document doc;
    if (!readDocument(m_path, doc, &m_error))
        return false;
    for (qsizetype i = 0; i < sectionKeys.size() && i < values.size(); ++i)
        put(doc, sectionKeys[i].first, sectionKeys[i].second, values[i]);
    return writeDocument(m_path, doc, &m_error);
}

QList<QString> ProfileFile::sections() const
{
    Document doc;
    readDocument(m_path, doc, nullptr);
    QList<QString> names;
    for (const Line &line : doc.lines)
        if (line.isSection)
            names.append(line.section);
    return names;
}

QList<QString> ProfileFile::keys(const QString &section) const
{
    Document doc;
    readDocument(m_path, doc, nullptr);
    QList<QString> names;
    const qsizetype header = findSection(doc, section);
    if (header < 0)
        return names;
    for (qsizetype i = header + 1; i < doc.lines.size() && !doc.lines[i].isSection; ++i)
        if (doc.lines[i].isKey)
            names.append(doc.lines[i].key);
    return names;
}

} // namespace balvora
