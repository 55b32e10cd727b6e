// The pool runner: every job once, results consumed in order on the calling thread, the
// look-ahead filled but never passed, stops and errors that end the run cleanly, helper tasks
// that a busy pool begins late, and no deadlock on a busy pool. The interleavings are forced
// with counts that threads wait on, so the outcome does not depend on how fast the pool runs.

#include <bind/handover.h>
#include <bind/parallel.h>

#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

void Spin(int microseconds) { QThread::usleep(static_cast<unsigned long>(microseconds)); }

// A number that threads raise and others wait to reach. A wait gives up after a long while, so
// that a runner at fault fails the test instead of hanging it; with a sound one none gives up
// unless the test says so.
class Count
{
public:
    // Notifies before unlocking: a waiter that sees the new value may destroy the count at once.
    void raise()
    {
        const std::lock_guard lock(m_mutex);
        ++m_value;
        m_changed.notify_all();
    }

    bool reaches(int value, std::chrono::milliseconds patience = std::chrono::seconds(30))
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, patience, [&] { return m_value >= value; });
    }

    int value()
    {
        const std::lock_guard lock(m_mutex);
        return m_value;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_value = 0;
};

// A task that holds a pool thread until it is freed; its last act is to say it has left.
class Blocker final : public QRunnable
{
public:
    Blocker(Count &busy, Count &freed, Count &left)
        : m_busy(busy)
        , m_freed(freed)
        , m_left(left)
    {
        MarkHandOver(this);
    }

    void run() override
    {
        TakeHandOver(this);
        m_busy.raise();
        m_freed.reaches(1);
        m_left.raise();
    }

private:
    Count &m_busy;
    Count &m_freed;
    Count &m_left;
};

} // namespace

class TestParallel : public QObject
{
    Q_OBJECT

private slots:
    void init() { QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount()); }
    void cleanup() { QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount()); }
    void consumesInOrderOnCallingThread_data();
    void consumesInOrderOnCallingThread();
    void lookAheadFilledNeverPassed_data();
    void lookAheadFilledNeverPassed();
    void errorsReachTheCaller_data();
    void errorsReachTheCaller();
    void heldBackHelpers_data();
    void heldBackHelpers();
    void busyPoolDoesNotBlock();
};

void TestParallel::consumesInOrderOnCallingThread_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("maxAhead");
    QTest::newRow("one thread") << 1 << 50 << 4;
    QTest::newRow("many threads, short look-ahead") << 8 << 300 << 3;
    QTest::newRow("many threads, no look-ahead") << 8 << 100 << 1;
    QTest::newRow("more threads than jobs") << 8 << 3 << 8;
}

void TestParallel::consumesInOrderOnCallingThread()
{
    QFETCH(int, threads);
    QFETCH(int, count);
    QFETCH(int, maxAhead);
    QThreadPool::globalInstance()->setMaxThreadCount(threads);

    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
    std::vector<int> results(static_cast<std::size_t>(count), -1);
    QList<qsizetype> order;
    bool consumedElsewhere = false;
    QThread *const caller = QThread::currentThread();

    RunOrdered(
        count, maxAhead,
        [&](qsizetype i) {
            ++runs[std::size_t(i)];
            Spin(int(QRandomGenerator::global()->bounded(300)));
            results[std::size_t(i)] = int(i * i);
        },
        [&](qsizetype i) {
            consumedElsewhere = consumedElsewhere || QThread::currentThread() != caller;
            if (results[std::size_t(i)] != int(i * i))
                order.append(-1); // consumed before its work was done
            order.append(i);
            return true;
        });

    QList<qsizetype> expected;
    for (qsizetype i = 0; i < count; ++i)
        expected.append(i);
    QCOMPARE(order, expected);
    for (const auto &r : runs)
        QCOMPARE(r.load(), 1);
    QVERIFY(!consumedElsewhere);
}

void TestParallel::lookAheadFilledNeverPassed_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("maxAhead");
    QTest::addColumn<int>("stopAt"); // the consume that returns false, -1 for none
    QTest::newRow("look-ahead of one") << 4 << 12 << 1 << -1;
    QTest::newRow("short look-ahead, spare threads") << 8 << 40 << 3 << -1;
    QTest::newRow("look-ahead wider than the helpers") << 3 << 40 << 6 << -1;
    QTest::newRow("stopped by a consume") << 4 << 1000 << 2 << 5;
    QTest::newRow("stopped, look-ahead of one") << 4 << 1000 << 1 << 5;
    QTest::newRow("stopped by the first consume") << 4 << 1000 << 3 << 0;
}

// Each consume holds the calling thread until the helpers have begun every job the look-ahead
// lets them begin, so the bound is reached every time; a job beyond it would begin meanwhile.
void TestParallel::lookAheadFilledNeverPassed()
{
    QFETCH(int, threads);
    QFETCH(int, count);
    QFETCH(int, maxAhead);
    QFETCH(int, stopAt);
    QThreadPool::globalInstance()->setMaxThreadCount(threads);

    Count begun;
    std::atomic<int> allowed = maxAhead; // jobs below it may begin: consumes returned true, plus maxAhead
    std::atomic<bool> passed = false;
    bool filled = true;
    RunOrdered(
        count, maxAhead,
        [&](qsizetype i) {
            if (i >= allowed)
                passed = true;
            begun.raise();
        },
        [&](qsizetype k) {
            filled = begun.reaches(int(std::min<qsizetype>(count, k + maxAhead))) && filled;
            if (k == stopAt)
                return false;
            allowed = int(k + 1 + maxAhead);
            return true;
        });
    QVERIFY(filled);
    QVERIFY(!passed);
    // A stop skips every job the look-ahead did not let begin before it.
    QCOMPARE(begun.value(), stopAt < 0 ? count : std::min(count, stopAt + maxAhead));
}

void TestParallel::errorsReachTheCaller_data()
{
    QTest::addColumn<bool>("inWork");
    QTest::newRow("thrown by work") << true;
    QTest::newRow("thrown by consume") << false;
}

// The first consume holds the calling thread while the helpers take the jobs ahead: one of them
// throws (or the consume does) while another job is held on a helper. The error may reach the
// caller only once that job has ended; it holds until the call returns or a short while passes.
void TestParallel::errorsReachTheCaller()
{
    QFETCH(bool, inWork);
    QThreadPool::globalInstance()->setMaxThreadCount(4);
    constexpr qsizetype heldJob = 4;
    constexpr qsizetype throwingJob = 5;
    Count heldBegun;
    Count raised;
    Count returned;
    Count heldEnded;
    std::atomic<int> begun = 0;
    bool caught = false;
    bool heldEndedFirst = false;
    try {
        RunOrdered(
            200, 8,
            [&](qsizetype i) {
                ++begun;
                if (i == heldJob) {
                    heldBegun.raise();
                    raised.reaches(1);
                    returned.reaches(1, std::chrono::milliseconds(200)); // gives up with a sound runner
                    heldEnded.raise();
                }
                if (inWork && i == throwingJob) {
                    raised.raise();
                    throw std::runtime_error("work");
                }
            },
            [&](qsizetype k) {
                if (k == 0 && inWork)
                    raised.reaches(1);
                if (k == 0 && !inWork) {
                    heldBegun.reaches(1);
                    raised.raise();
                    throw std::runtime_error("consume");
                }
                return true;
            });
    } catch (const std::runtime_error &e) {
        heldEndedFirst = heldEnded.value() == 1;
        caught = QByteArray(e.what()) == (inWork ? "work" : "consume");
    }
    returned.raise();
    QVERIFY(heldEnded.reaches(1)); // the held job is over before this test's locals go
    QVERIFY(caught);
    QVERIFY(heldEndedFirst);
    QVERIFY2(begun < 200, "work not begun before the error is skipped");
}

void TestParallel::heldBackHelpers_data()
{
    QTest::addColumn<bool>("freedDuringRun");
    QTest::newRow("begun after the call returned") << false;
    QTest::newRow("begun during the run") << true;
}

// Every pool thread busy elsewhere, so the helper tasks wait in the pool's queue: the calling
// thread works alone, a helper begun during the run joins it, and one begun after the call has
// returned runs no job, though the caller's work and data are gone by then.
void TestParallel::heldBackHelpers()
{
    QFETCH(bool, freedDuringRun);
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(3);
    Count busy;
    Count freed;
    Count left;
    for (int t = 0; t < 3; ++t)
        pool->start(new Blocker(busy, freed, left));
    QVERIFY(busy.reaches(3));

    constexpr qsizetype jobs = 50;
    QThread *const caller = QThread::currentThread();
    std::atomic<int> calls = 0;
    Count helped;
    bool joined = false;
    bool inOrder = true;
    {
        std::vector<qsizetype> results(std::size_t(jobs), -1);
        RunOrdered(
            jobs, 4,
            [&](qsizetype i) {
                ++calls;
                if (QThread::currentThread() != caller)
                    helped.raise();
                results[std::size_t(i)] = i;
            },
            [&](qsizetype k) {
                if (freedDuringRun && k == 10) {
                    freed.raise();
                    joined = helped.reaches(1);
                }
                inOrder = inOrder && results[std::size_t(k)] == k;
                return true;
            });
    }
    if (freedDuringRun)
        QVERIFY(joined);
    else
        QCOMPARE(helped.value(), 0);
    freed.raise();
    QVERIFY(left.reaches(3));
    QVERIFY(pool->waitForDone(30000));
    QVERIFY(inOrder);
    QCOMPARE(calls.load(), int(jobs)); // no helper begun late ran a job
}

// Every pool thread busy with a job that itself runs jobs on the same pool.
void TestParallel::busyPoolDoesNotBlock()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(3);
    std::atomic<qsizetype> total = 0;
    RunParallel(6, [&](qsizetype) {
        RunParallel(40, [&](qsizetype i) {
            Spin(20);
            total += i;
        });
    });
    QCOMPARE(total.load(), qsizetype(6 * (39 * 40 / 2)));
    QVERIFY(pool->waitForDone(5000));
}

QTEST_GUILESS_MAIN(TestParallel)
#include "tst_parallel.moc"
