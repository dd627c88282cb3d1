#pragma once

#include "foundation/configrule.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace balvora {

// The configuration file checked key by key against the rules beside the defaults, for plant IT
// (balvora-admin status). Unlike the station's own reading it only looks: it completes nothing,
// writes nothing to the audit log, and so may run every minute beside a running station. Each
// problem is named as the station names it when it refuses an action (ConfigRefusal).
class ConfigReview
{
public:
    explicit ConfigReview(const QString &stationFolder);

    const QString &filePath() const { return m_file; }
    bool filePresent() const { return m_present; }
    // Values that break their key's rule, in the order of the defaults (a key holding its own
    // default is never one of them).
    const QList<ConfigRefusal> &invalid() const { return m_invalid; }
    // "SECTION/Key" of keys the file lacks; the station writes them with their defaults at its
    // next reading of the file.
    const QStringList &missing() const { return m_missing; }

    // The key's value when present and valid; otherwise its default, as the station would take
    // it (an invalid value is reported in invalid(), not used).
    QString value(const QString &section, const QString &key) const;

private:
    QString m_file;
    bool m_present = false;
    QList<ConfigRefusal> m_invalid;
    QStringList m_missing;
};

} // namespace balvora
