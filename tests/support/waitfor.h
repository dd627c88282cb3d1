#pragma once

#include <QDeadlineTimer>
#include <QTest>

namespace balvora::test {

// Polls a condition every 10 ms until it holds or the deadline passes, running this process's
// event loop meanwhile: its own ports, sockets and timers go on, and what another process or
// thread brings about (a file written, bytes on a port) is seen all the same.
template<typename Condition>
bool waitFor(Condition condition, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

} // namespace balvora::test
