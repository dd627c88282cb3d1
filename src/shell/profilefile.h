#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace balvora {

// A reader and writer of INI files with the semantics of the Windows profile functions the
// station was designed around: every call reads the file anew (no cache, so a value written by one
// screen is seen by the next read anywhere), section and key names compare case-insensitively,
// the first of duplicate keys wins, and writing one key leaves every other line byte for byte as
// it was. Lines that are neither sections nor "key=value" are kept and ignored. Each line is read
// as UTF-8 when it is valid UTF-8 and as Windows-1252 otherwise; new text is written as UTF-8.
class ProfileFile
{
public:
    explicit ProfileFile(QString path);

    const QString &path() const { return m_path; }

    // The value of a key; nullopt when the section or key is missing or the file cannot be read.
    std::optional<QString> value(const QString &section, const QString &key) const;

    // Writes one key (replacing the first occurrence, or adding it to its section, or adding the
    // section at the end). False on failure, with errorString() saying why.
    bool setValue(const QString &section, const QString &key, const QString &value);

    // Writes several keys in one rewrite of the file: all of them or, on failure, none.
    bool setValues(const QList<std::pair<QString, QString>> &sectionKeys, const QList<QString> &values);

    // Sections and their keys as present in the file, names as written there.
    QList<QString> sections() const;
    QList<QString> keys(const QString &section) const;

    QString errorString() const { return m_error; }

private:
    QString m_path;
    QString m_error;
};

} // namespace balvora
