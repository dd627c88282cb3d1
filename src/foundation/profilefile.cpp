#include "foundation/profilefile.h"

#include "foundation/privatefiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <atomic>
#include <memory>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace balvora {

namespace {

// Windows-1252: Latin-1 apart from the printable characters in 0x80-0x9F.
const char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeCp1252(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text.append(b >= 0x80 && b < 0xA0 ? QChar(Cp1252High[b - 0x80]) : QChar(b));
    }
    return text;
}

std::optional<QByteArray> encodeCp1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.append(char(u));
            continue;
        }
        const auto *found = std::find(std::begin(Cp1252High), std::end(Cp1252High), u);
        if (found == std::end(Cp1252High))
            return std::nullopt;
        bytes.append(char(0x80 + (found - std::begin(Cp1252High))));
    }
    return bytes;
}

bool isAscii(const QByteArray &bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

enum class Encoding { EightBit, Utf16LE, Utf16BE };

struct Line
{
    enum Kind { Other, Section, Key };
    QByteArray raw;          // 8-bit files: the bytes as read, without the line end
    bool rawIsUtf8 = true;   // raw was read as UTF-8 (plain ASCII included)
    bool changed = false;    // the text was set by a write: raw no longer holds it
    QString text;
    Kind kind = Other;
    QString name;            // section or key name as written
    QString value;           // a key's value as the reader returns it
};

struct SectionIndex
{
    qsizetype header = -1;
    QHash<QString, qsizetype> keys;   // folded key name -> its first line in the section
};

struct Document
{
    QList<Line> lines;
    Encoding encoding = Encoding::EightBit;
    bool utf8Bom = false;
    QString newline = QStringLiteral("\r\n");
    // Only the first block of each section counts, as with the profile functions.
    QHash<QString, SectionIndex> index;

    void reindex();
};

QString unquoted(QString value)
{
    // The profile functions drop one pair of enclosing quotes.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

void classify(Line &line)
{
    line.kind = Line::Other;
    line.name.clear();
    line.value.clear();
    const QString text = line.text.trimmed();
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close > 0) {
            line.kind = Line::Section;
            line.name = text.mid(1, close - 1).trimmed();
        }
        return;
    }
    if (text.startsWith(u';'))
        return;
    const qsizetype eq = text.indexOf(u'=');
    if (eq > 0) {
        line.kind = Line::Key;
        line.name = text.left(eq).trimmed();
        line.value = unquoted(text.mid(eq + 1).trimmed());
    }
}

void Document::reindex()
{
    index.clear();
    QString current;   // folded name of the section block being indexed; empty: none counts
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line &line = lines.at(i);
        if (line.kind == Line::Section) {
            const QString folded = line.name.toCaseFolded();
            current = index.contains(folded) ? QString() : folded;
            if (!current.isNull())
                index[current].header = i;
        } else if (line.kind == Line::Key && !current.isNull()) {
            SectionIndex &section = index[current];
            const QString key = line.name.toCaseFolded();
            if (!section.keys.contains(key))
                section.keys.insert(key, i);
        }
    }
}

QString firstNewline(const QString &text)
{
    return text.contains(QLatin1String("\r\n")) || !text.contains(u'\n') ? QStringLiteral("\r\n") : QStringLiteral("\n");
}

Document parse(const QByteArray &data)
{
    Document doc;
    const bool le = data.startsWith("\xFF\xFE");
    if (le || data.startsWith("\xFE\xFF")) {
        doc.encoding = le ? Encoding::Utf16LE : Encoding::Utf16BE;
        QStringDecoder decoder(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(data.mid(2));
        if (text.isEmpty())
            return doc;
        doc.newline = firstNewline(text);
        QList<QString> texts = text.split(u'\n');
        if (text.endsWith(u'\n'))
            texts.removeLast();
        for (QString &t : texts) {
            if (t.endsWith(u'\r'))
                t.chop(1);
            Line line;
            line.text = t;
            classify(line);
            doc.lines.append(std::move(line));
        }
    } else {
        QByteArray body = data;
        if (body.startsWith("\xEF\xBB\xBF")) {
            doc.utf8Bom = true;
            body.remove(0, 3);
        }
        if (body.isEmpty())
            return doc;
        doc.newline = body.contains("\r\n") || !body.contains('\n') ? QStringLiteral("\r\n") : QStringLiteral("\n");
        QList<QByteArray> raws = body.split('\n');
        if (body.endsWith('\n'))
            raws.removeLast();
        doc.lines.reserve(raws.size());
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        for (QByteArray &raw : raws) {
            if (raw.endsWith('\r'))
                raw.chop(1);
            Line line;
            line.text = utf8.decode(raw);
            if (utf8.hasError()) {
                utf8.resetState();
                line.rawIsUtf8 = false;
                line.text = decodeCp1252(raw);
            }
            line.raw = std::move(raw);
            classify(line);
            doc.lines.append(std::move(line));
        }
    }
    doc.reindex();
    return doc;
}

enum class Target { Utf8, Cp1252, Utf16LE, Utf16BE };

// The document's bytes in one encoding; lines read in that same encoding keep their bytes.
std::optional<QByteArray> encode(const Document &doc, Target target)
{
    QByteArray out;
    const QByteArray newline = doc.newline.toLatin1();
    if (target == Target::Utf16LE || target == Target::Utf16BE) {
        const bool le = target == Target::Utf16LE;
        out = le ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        QStringEncoder encoder(le ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE, QStringEncoder::Flag::Stateless);
        for (const Line &line : doc.lines)
            out += encoder.encode(line.text + doc.newline);
        if (encoder.hasError())
            return std::nullopt;
        return out;
    }
    if (target == Target::Utf8 && doc.utf8Bom)
        out = "\xEF\xBB\xBF";
    const bool eightBitSource = doc.encoding == Encoding::EightBit;
    for (const Line &line : doc.lines) {
        const bool keep = eightBitSource && !line.changed
            && (target == Target::Utf8 ? line.rawIsUtf8 : (!line.rawIsUtf8 || isAscii(line.raw)));
        if (keep) {
            out += line.raw;
        } else if (target == Target::Utf8) {
            out += line.text.toUtf8();
        } else {
            const std::optional<QByteArray> bytes = encodeCp1252(line.text);
            if (!bytes)
                return std::nullopt;
            out += *bytes;
        }
        out += newline;
    }
    return out;
}

// The encoding a write keeps: the file's own when it has one, else UTF-8 (see the class comment).
QList<Target> targetsFor(const Document &doc)
{
    switch (doc.encoding) {
    case Encoding::Utf16LE: return {Target::Utf16LE};
    case Encoding::Utf16BE: return {Target::Utf16BE};
    case Encoding::EightBit: break;
    }
    const bool allUtf8 = std::all_of(doc.lines.cbegin(), doc.lines.cend(),
                                     [](const Line &l) { return l.changed || l.rawIsUtf8; });
    if (doc.utf8Bom || allUtf8)
        return {Target::Utf8};
    return {Target::Cp1252, Target::Utf8};
}

// Encodes the document so that reading the bytes back gives exactly its lines, every other key
// included; a damaged file whose lines would be read differently in one encoding is written in
// the next, and when none reads back as intended nothing is written.
bool encodeVerified(const Document &doc, QByteArray *bytes, Document *readBack, QString *error)
{
    for (const Target target : targetsFor(doc)) {
        const std::optional<QByteArray> out = encode(doc, target);
        if (!out)
            continue;
        Document again = parse(*out);
        const bool same = again.lines.size() == doc.lines.size()
            && std::equal(doc.lines.cbegin(), doc.lines.cend(), again.lines.cbegin(),
                          [](const Line &a, const Line &b) { return a.text == b.text; });
        if (same) {
            *bytes = *out;
            *readBack = std::move(again);
            return true;
        }
    }
    *error = QStringLiteral("the file's text cannot be written back in one encoding so that it reads as before");
    return false;
}

// ---------------------------------------------------------------------------------------------
// The parsed file, kept while the file stays as it was.

struct Stamp
{
    bool exists = false;
    bool isDirectory = false;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const Stamp &) const = default;
};

Stamp stampOf(const QString &path)
{
    Stamp s;
#ifndef _WIN32
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.isDirectory = S_ISDIR(st.st_mode);
    s.size = st.st_size;
    s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    s.device = st.st_dev;
    s.inode = st.st_ino;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return s;
    s.exists = true;
    s.isDirectory = info.isDir();
    s.size = info.size();
    s.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
    s.changedNs = info.metadataChangeTime().toMSecsSinceEpoch() * 1000000;
    // A file saved by renaming a new one over it gets a new creation time.
    s.inode = quint64(info.birthTime().toMSecsSinceEpoch());
#endif
    return s;
}

// Longer than the coarsest file time granularity (FAT: 2 s): a file changed this close to the
// moment its content was last seen may change again without its times moving.
constexpr qint64 RacyWindowMs = 2000;

struct Snapshot
{
    Stamp stamp;
    QByteArray bytes;
    Document doc;
    quint64 generation = 0;
    mutable std::atomic<qint64> contentSeenMs{0};   // when the bytes were last compared with the file

    bool racy() const { return stamp.modifiedNs / 1000000 + RacyWindowMs >= contentSeenMs.load(); }
};

std::atomic<quint64> nextGeneration{1};
QMutex cacheMutex;
QHash<QString, std::shared_ptr<const Snapshot>> cache;

void remember(const QString &path, const std::shared_ptr<const Snapshot> &snapshot)
{
    if (cache.size() > 64 && !cache.contains(path))
        cache.clear();
    cache.insert(path, snapshot);
}

std::shared_ptr<const Snapshot> makeSnapshot(const Stamp &stamp, QByteArray bytes, Document doc)
{
    auto s = std::make_shared<Snapshot>();
    s->stamp = stamp;
    s->bytes = std::move(bytes);
    s->doc = std::move(doc);
    s->generation = nextGeneration++;
    s->contentSeenMs = QDateTime::currentMSecsSinceEpoch();
    return s;
}

// The file as it is now: the kept snapshot while the file did not change, else parsed anew. A
// missing file is an empty document; an unreadable one is an error.
std::shared_ptr<const Snapshot> load(const QString &path, QString *error)
{
    const Stamp stamp = stampOf(path);
    QMutexLocker lock(&cacheMutex);
    const std::shared_ptr<const Snapshot> cached = cache.value(path);
    if (!stamp.exists) {
        if (cached && !cached->stamp.exists)
            return cached;
        const auto empty = makeSnapshot(stamp, {}, {});
        remember(path, empty);
        return empty;
    }
    const auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, why);
        cache.remove(path);
        return std::shared_ptr<const Snapshot>();
    };
    if (stamp.isDirectory)
        return fail(QStringLiteral("it is a folder"));
    const bool sameStamp = cached && cached->stamp == stamp;
    if (sameStamp && !cached->racy())
        return cached;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    if (sameStamp && bytes == cached->bytes) {
        cached->contentSeenMs = QDateTime::currentMSecsSinceEpoch();
        return cached;
    }
    Document doc = parse(bytes);
    const auto fresh = makeSnapshot(stamp, std::move(bytes), std::move(doc));
    remember(path, fresh);
    return fresh;
}

// ---------------------------------------------------------------------------------------------
// Writing

bool hasLineBreakOrNul(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(u'\0'));
}

// Names that read back as themselves: a section name without ']', a key without '=' that does not
// look like a section or a comment, neither with surrounding spaces or line breaks.
QString invalidName(const QString &section, const QString &key)
{
    if (section.isEmpty() || section != section.trimmed() || hasLineBreakOrNul(section) || section.contains(u']'))
        return QStringLiteral("invalid section name \"%1\"").arg(section);
    if (key.isEmpty() || key != key.trimmed() || hasLineBreakOrNul(key) || key.contains(u'=') || key.startsWith(u'[')
        || key.startsWith(u';'))
        return QStringLiteral("invalid key name \"%1\" in section [%2]").arg(key, section);
    return {};
}

Line textLine(const QString &text)
{
    Line line;
    line.text = text;
    line.changed = true;
    classify(line);
    return line;
}

void put(Document &doc, const QString &section, const QString &key, const QString &value)
{
    const auto found = doc.index.constFind(section.toCaseFolded());
    if (found == doc.index.cend()) {
        if (!doc.lines.isEmpty() && !doc.lines.last().text.trimmed().isEmpty())
            doc.lines.append(textLine(QString()));
        doc.lines.append(textLine(u'[' + section + u']'));
        doc.lines.append(textLine(key + u'=' + value));
        doc.reindex();
        return;
    }
    const qsizetype header = found->header;
    const qsizetype existing = found->keys.value(key.toCaseFolded(), -1);
    if (existing >= 0) {
        // Keep the key's spelling and spacing as the file has them.
        Line &line = doc.lines[existing];
        line = textLine(line.text.left(line.text.indexOf(u'=') + 1) + value);
        return;
    }
    // After the section's last non-blank line, so blank separators stay between sections.
    qsizetype insertAt = header + 1;
    for (qsizetype i = header + 1; i < doc.lines.size() && doc.lines[i].kind != Line::Section; ++i)
        if (!doc.lines[i].text.trimmed().isEmpty())
            insertAt = i + 1;
    doc.lines.insert(insertAt, textLine(key + u'=' + value));
    doc.reindex();
}

bool writeBytes(const QString &path, const QByteArray &data, QString *error)
{
    // Written beside the old file and renamed over it, so a full disk or a crash never leaves a
    // half-written configuration; a folder that refuses new files falls back to writing in place.
    // A new file holds database passwords: it is created private, and the rename keeps its mode.
    const bool created = !QFileInfo::exists(path) && privatefiles::ensureCreated(path);
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        if (created)
            QFile::remove(path);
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
    const auto snapshot = load(m_path, nullptr);
    if (!snapshot)
        return std::nullopt;
    const Document &doc = snapshot->doc;
    const auto found = doc.index.constFind(section.toCaseFolded());
    if (found == doc.index.cend())
        return std::nullopt;
    const qsizetype line = found->keys.value(key.toCaseFolded(), -1);
    if (line < 0)
        return std::nullopt;
    return doc.lines.at(line).value;
}

bool ProfileFile::setValue(const QString &section, const QString &key, const QString &value)
{
    return setValues({{section, key}}, {value});
}

bool ProfileFile::setValues(const QList<std::pair<QString, QString>> &sectionKeys, const QList<QString> &values)
{
    m_error.clear();
    const qsizetype count = std::min(sectionKeys.size(), values.size());
    for (qsizetype i = 0; i < count; ++i) {
        const auto &[section, key] = sectionKeys.at(i);
        m_error = invalidName(section, key);
        if (m_error.isEmpty() && hasLineBreakOrNul(values.at(i)))
            m_error = QStringLiteral("the value of [%1] %2 holds a line break; it would be written as two lines").arg(section, key);
        if (!m_error.isEmpty())
            return false;
    }
    const auto snapshot = load(m_path, &m_error);
    if (!snapshot)
        return false;
    Document doc = snapshot->doc;
    for (qsizetype i = 0; i < count; ++i)
        put(doc, sectionKeys[i].first, sectionKeys[i].second, values[i]);
    QByteArray data;
    Document written;
    if (!encodeVerified(doc, &data, &written, &m_error)) {
        m_error = QStringLiteral("cannot write %1: %2").arg(m_path, m_error);
        return false;
    }
    if (!writeBytes(m_path, data, &m_error)) {
        QMutexLocker lock(&cacheMutex);
        cache.remove(m_path);
        return false;
    }
    const Stamp stamp = stampOf(m_path);
    QMutexLocker lock(&cacheMutex);
    remember(m_path, makeSnapshot(stamp, data, std::move(written)));
    return true;
}

QList<QString> ProfileFile::sections() const
{
    QList<QString> names;
    if (const auto snapshot = load(m_path, nullptr)) {
        for (const Line &line : snapshot->doc.lines)
            if (line.kind == Line::Section)
                names.append(line.name);
    }
    return names;
}

QList<QString> ProfileFile::keys(const QString &section) const
{
    QList<QString> names;
    const auto snapshot = load(m_path, nullptr);
    if (!snapshot)
        return names;
    const Document &doc = snapshot->doc;
    const auto found = doc.index.constFind(section.toCaseFolded());
    if (found == doc.index.cend())
        return names;
    for (qsizetype i = found->header + 1; i < doc.lines.size() && doc.lines[i].kind != Line::Section; ++i)
        if (doc.lines[i].kind == Line::Key)
            names.append(doc.lines[i].name);
    return names;
}

quint64 ProfileFile::generation() const
{
    const auto snapshot = load(m_path, nullptr);
    return snapshot ? snapshot->generation : 0;
}

} // namespace balvora
