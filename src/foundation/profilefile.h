#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace balvora {

// A reader and writer of INI files with the semantics of the Windows profile functions the
// station was designed around: section and key names compare case-insensitively, the first of
// duplicate keys (and of duplicate sections) wins, and writing one key leaves every other line as
// it was. Lines that are neither sections nor "key=value" are kept and ignored.
//
// Every call sees the file as it is now, but the file is parsed only when it changed: its size,
// times and identity (device and inode, so a rename over it counts) are compared at each call, and
// for two seconds after a change, longer than any file system's time granularity, its bytes too,
// so a rewrite of the same size within the same clock tick is never missed.
//
// Encodings: a file with a UTF-16 byte order mark (as a text editor saves it) is read and written
// back as UTF-16; otherwise each line is read as UTF-8 when it is valid UTF-8 and as Windows-1252
// when not. A write never leaves a file of mixed encodings: a UTF-8 file stays UTF-8, a
// Windows-1252 file stays Windows-1252 while every character fits, and anything else is written
// whole as UTF-8.
class ProfileFile
{
public:
    explicit ProfileFile(QString path);

    const QString &path() const { return m_path; }

    // The value of a key; nullopt when the section or key is missing or the file cannot be read.
    std::optional<QString> value(const QString &section, const QString &key) const;

    // Writes one key (replacing the first occurrence, or adding it to its section, or adding the
    // section at the end). False on failure, with errorString() saying why. A value holding a line
    // break, or a section or key name that could not be read back as itself, is refused.
    bool setValue(const QString &section, const QString &key, const QString &value);

    // Writes several keys in one rewrite of the file: all of them or, on failure, none.
    bool setValues(const QList<std::pair<QString, QString>> &sectionKeys, const QList<QString> &values);

    // Sections and their keys as present in the file, names as written there.
    QList<QString> sections() const;
    QList<QString> keys(const QString &section) const;

    // A number that changes whenever the file's content changes (0: the file cannot be read), so a
    // caller can tell that nothing changed since it last looked without reading any key.
    quint64 generation() const;

    QString errorString() const { return m_error; }

private:
    QString m_path;
    QString m_error;
};

} // namespace balvora
