#pragma once

#include <QDateTime>

#include <functional>

namespace balvora {

// Time is handed in so that tests can choose the month of a log file or the date of a weighing.
using Clock = std::function<QDateTime()>;

inline Clock systemClock()
{
    return [] { return QDateTime::currentDateTime(); };
}

} // namespace balvora
