#include "foundation/configreview.h"

#include "foundation/profilefile.h"
#include "foundation/stationconfig.h"

#include <QDir>
#include <QFileInfo>

namespace balvora {

ConfigReview::ConfigReview(const QString &stationFolder)
    : m_file(QDir(stationFolder).filePath(StationConfig::fileName()))
    , m_present(QFileInfo(m_file).isFile())
{
    if (!m_present)
        return;
    const ProfileFile file(m_file);
    const bool withSchedule = !file.value(QStringLiteral("BANCO_DADOS"), QStringLiteral("Programa_Script")).has_value();
    const auto check = [&](const ConfigDefault &d, bool written) {
        const std::optional<QString> v = file.value(d.section, d.key);
        if (!v && written)
            m_missing.append(d.section + u'/' + d.key);
        // A key's own default is what the station writes itself; one that only matters in some
        // set-ups (Nome_Impressora, empty, needed by the spooler alone) is judged where it is used.
        else if (v && *v != d.value && !d.rule.accepts(*v))
            m_invalid.append(ConfigRefusal{d.section, d.key, *v, m_file, d.rule});
    };
    for (const ConfigDefault &d : StationConfig::defaults(withSchedule))
        check(d, true);
    // A key the station never writes counts as its default while it is missing.
    for (const ConfigDefault &d : StationConfig::optionalKeys())
        check(d, false);
}

QString ConfigReview::value(const QString &section, const QString &key) const
{
    const std::optional<ConfigDefault> d = StationConfig::known(section, key);
    const std::optional<QString> v = m_present ? ProfileFile(m_file).value(section, key) : std::nullopt;
    if (!d)
        return v.value_or(QString());
    return v && d->rule.accepts(*v) ? *v : d->value;
}

} // namespace balvora
