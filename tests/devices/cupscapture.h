#pragma once

// The capture folder of the private CUPS queue started by tools/test-services. Several test
// programs print to that queue at the same time, so a test looks for its own job by content
// among the jobs that appeared after it started watching.

#include "support/waitfor.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSet>

namespace balvora::test {

class CupsCapture
{
public:
    static QString queue() { return qEnvironmentVariable("BALVORA_TEST_CUPS_QUEUE"); }

    // Why the queue cannot be used; empty when it can. For BALVORA_REQUIRE_SERVICE.
    static QString missing()
    {
        const bool available = !queue().isEmpty() && !qEnvironmentVariableIsEmpty("CUPS_SERVER")
            && !qEnvironmentVariableIsEmpty("BALVORA_TEST_CUPS_CAPTURE");
        return available ? QString()
                         : QStringLiteral("the private CUPS scheduler of tools/test-services is not running (BALVORA_TEST_CUPS_QUEUE unset)");
    }

    CupsCapture()
        : m_folder(qEnvironmentVariable("BALVORA_TEST_CUPS_CAPTURE"))
    {
        const QStringList jobs = m_folder.entryList({QStringLiteral("job-*.prn")}, QDir::Files);
        m_seen = QSet<QString>(jobs.cbegin(), jobs.cend());
    }

    // Waits for a new job holding exactly these bytes. On failure *others lists what the new jobs
    // held instead, so a wrong byte shows in the failure message.
    bool waitForJob(const QByteArray &expected, QByteArray *others, int timeoutMs = 30000)
    {
        QByteArray seen;
        const bool found = waitFor(
            [&] {
                for (const QString &name : m_folder.entryList({QStringLiteral("job-*.prn")}, QDir::Files)) {
                    if (m_seen.contains(name))
                        continue;
                    m_seen.insert(name);
                    QFile file(m_folder.filePath(name));
                    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
                    m_newJobs.append(bytes);
                    if (bytes == expected)
                        return true;
                    seen += name.toUtf8() + ": " + bytes.toPercentEncoding(" ^,:;/") + '\n';
                }
                return false;
            },
            timeoutMs);
        if (!found)
            *others = "expected " + expected.toPercentEncoding(" ^,:;/") + "\nnew jobs:\n" + seen;
        return found;
    }

    // Every new job seen so far, in the order the queue finished them.
    const QList<QByteArray> &newJobs() const { return m_newJobs; }

private:
    QDir m_folder;
    QSet<QString> m_seen;
    QList<QByteArray> m_newJobs;
};

} // namespace balvora::test
