#pragma once

#include <QDate>
#include <QString>
#include <QTime>

namespace balvora {

// Dates and times as the station's tables and the ERP keep them: "YYYYMMDD" and "HH:MM"
// (24-hour clock), whatever the machine's locale.
inline QString dateText(QDate date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

inline QString timeText(QTime time)
{
    return time.toString(QStringLiteral("HH:mm"));
}

// The ERP's "YYYYMMDD" back into a date; invalid for an empty or malformed text.
inline QDate dateFromText(const QString &text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("yyyyMMdd"));
}

} // namespace balvora
