#pragma once

// Checks inside a test's helper function: a failed check is recorded as QVERIFY would and makes
// the helper return false, so the caller (QVERIFY(helper(...))) stops at the first failed step
// instead of running on after it.

#include <QTest>

#define BALVORA_CHECK(condition)                                                                   \
    do {                                                                                           \
        if (!QTest::qVerify(static_cast<bool>(condition), #condition, "", __FILE__, __LINE__))    \
            return false;                                                                          \
    } while (false)

// The message is only formed once the condition has failed: it may read what the condition
// itself makes (an error string of an object the condition creates).
#define BALVORA_CHECK2(condition, message)                                                         \
    do {                                                                                           \
        if (!static_cast<bool>(condition)) {                                                       \
            QTest::qVerify(false, #condition, (message), __FILE__, __LINE__);                      \
            return false;                                                                          \
        }                                                                                          \
    } while (false)
