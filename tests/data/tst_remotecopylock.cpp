// The lock that keeps the station's remote copy and a resend run apart: it excludes a second
// holder, in the same program or another, and a holder killed at any moment (even while taking
// it) never leaves it taken.
#include "data/remotecopylock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace balvora;

class TestRemoteCopyLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void excludesASecondHolderUntilReleased()
    {
        QTemporaryDir station;
        RemoteCopyLock recording(station.path());
        RemoteCopyLock resend(station.path());
        QVERIFY(recording.acquire(0));
        QElapsedTimer waited;
        waited.start();
        QVERIFY(!resend.acquire(150));
        QVERIFY(waited.elapsed() >= 140);
        recording.release();
        QVERIFY(resend.acquire(0));
        QVERIFY(!recording.acquire(0));
    }

    void aKilledHolderLeavesItFree()
    {
        QTemporaryDir station;
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // The other program: takes the lock, says so, and is killed holding it, at the latest
            // when this test ends.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            RemoteCopyLock held(station.path());
            const char taken = held.acquire(0) ? '1' : '0';
            (void)::write(ready[1], &taken, 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        // A failed check below must not leave the child holding the lock and the test's output.
        auto reap = qScopeGuard([child] {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        });
        char taken = 0;
        QCOMPARE(::read(ready[0], &taken, 1), ssize_t(1));
        ::close(ready[0]);
        QCOMPARE(taken, '1');

        RemoteCopyLock mine(station.path());
        QVERIFY(!mine.acquire(0));
        reap.dismiss();
        ::kill(child, SIGKILL);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(mine.acquire(0));
    }

    void aLockFileLeftBehindIsNoObstacle_data()
    {
        QTest::addColumn<QByteArray>("content");
        // A holder killed after creating the file and before writing into it left it empty.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("a process that is gone") << QByteArray("999999999\nbalvora-admin\nterminal\n");
        QTest::newRow("this very process") << QByteArray::number(qint64(::getpid())) + "\nbalvora\n";
    }

    void aLockFileLeftBehindIsNoObstacle()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir station;
        RemoteCopyLock lock(station.path());
        QFile left(lock.path());
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.write(content);
        left.close();
        QVERIFY(lock.acquire(0));
    }

    void aFolderThatCannotHoldItRefuses()
    {
        RemoteCopyLock lock(QStringLiteral("/nonexistent/station"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("/nonexistent/station/balvora-remote-copy.lock")));
        QVERIFY(!lock.acquire(0));
    }
};

QTEST_GUILESS_MAIN(TestRemoteCopyLock)
#include "tst_remotecopylock.moc"
