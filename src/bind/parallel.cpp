#include "parallel.h"

#include "handover.h"

#include <QRunnable>

#include <QThreadPool>
#include <algorithm>

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// The shared state of one run, owned together by the call and by every helper task it handed to
// the pool: a task keeps it alive from its start to its very end (the last unlock included), so
// the call may return as soon as no helper is inside the run any more. Every field is guarded by
// m_mutex; work and consume run unlocked.
class OrderedRun
{
public:
    OrderedRun(qsizetype count, qsizetype maxAhead, const std::function<void(qsizetype)> &work)
        : m_count(count)
        , m_maxAhead(std::max<qsizetype>(maxAhead, 1))
        , m_work(&work)
        , m_state(std::size_t(count), Free)
    {
    }

    // A helper task: takes free jobs until none is left or the run stops. A task that a busy
    // pool begins only after the run has stopped finds it so and leaves without touching the
    // caller's work, which may be gone by then.
    void help()
    {
        std::unique_lock lock(m_mutex);
        if (m_stopped)
            return;
        ++m_helpers;
        for (;;) {
            const qsizetype i = claim();
            if (i >= 0) {
                runJob(i, lock);
                continue;
            }
            if (m_stopped || m_nextFree >= m_count)
                break;
            m_changed.wait(lock); // the look-ahead is full until the next consume
        }
        --m_helpers;
        m_changed.notify_all();
        // From the unlock on, the task touches only what it holds itself: this state.
    }

    // The calling thread: waits for job k, doing free jobs meanwhile. False when the run stopped.
    bool awaitJob(qsizetype k)
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_stopped)
                return false;
            if (m_state[std::size_t(k)] == Done)
                return true;
            if (m_state[std::size_t(k)] == Free) {
                m_state[std::size_t(k)] = Claimed;
                runJob(k, lock);
                continue;
            }
            if (const qsizetype i = claim(); i >= 0) {
                runJob(i, lock);
                continue;
            }
            m_changed.wait(lock);
        }
    }

    void consumed(qsizetype k)
    {
        std::unique_lock lock(m_mutex);
        m_consumed = k + 1;
        m_changed.notify_all();
    }

    void fail(std::exception_ptr error)
    {
        std::unique_lock lock(m_mutex);
        if (!m_error)
            m_error = std::move(error);
        m_stopped = true;
        m_changed.notify_all();
    }

    // Stops the run and waits until no helper is inside it; none enters it afterwards. The
    // caller's work is forgotten and the first error, if any, handed to the caller alone, so that
    // a helper task ending later touches neither.
    std::exception_ptr finish()
    {
        std::unique_lock lock(m_mutex);
        m_stopped = true;
        m_changed.notify_all();
        while (m_helpers > 0)
            m_changed.wait(lock);
        m_work = nullptr;
        return std::exchange(m_error, nullptr);
    }

private:
    enum JobState : char { Free, Claimed, Done };

    // The lowest free job within the look-ahead, marked as taken; -1 when there is none now.
    qsizetype claim()
    {
        while (m_nextFree < m_count && m_state[std::size_t(m_nextFree)] != Free)
            ++m_nextFree;
        if (m_stopped || m_nextFree >= m_count || m_nextFree >= m_consumed + m_maxAhead)
            return -1;
        m_state[std::size_t(m_nextFree)] = Claimed;
        return m_nextFree++;
    }

    void runJob(qsizetype i, std::unique_lock<std::mutex> &lock)
    {
        const std::function<void(qsizetype)> &work = *m_work;
        lock.unlock();
        std::exception_ptr error;
        try {
            work(i);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        m_state[std::size_t(i)] = Done;
        if (error) {
            if (!m_error)
                m_error = error;
            m_stopped = true;
        }
        m_changed.notify_all();
    }

    const qsizetype m_count;
    const qsizetype m_maxAhead;
    const std::function<void(qsizetype)> *m_work; // the caller's, until finish()

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<JobState> m_state;
    qsizetype m_nextFree = 0; // no job in front of it is free
    qsizetype m_consumed = 0;
    bool m_stopped = false;
    int m_helpers = 0; // helper tasks inside help()
    std::exception_ptr m_error;
};

// One helper of a run, owned by the pool, which deletes it once run() has returned; it holds the
// run's state until then.
class HelperTask final : public QRunnable
{
public:
    explicit HelperTask(std::shared_ptr<OrderedRun> run)
        : m_run(std::move(run))
    {
        MarkHandOver(this);
    }

    void run() override
    {
        TakeHandOver(this);
        m_run->help();
    }

private:
    const std::shared_ptr<OrderedRun> m_run;
};

} // namespace

void RunOrdered(qsizetype count, qsizetype maxAhead, const std::function<void(qsizetype)> &work,
    const std::function<bool(qsizetype)> &consume)
{
    if (count <= 0)
        return;
    const auto run = std::make_shared<OrderedRun>(count, maxAhead, work);

    // The pool owns each task and deletes it once it has returned; the call never waits for a
    // task to begin, so one that a busy pool holds back only makes the run slower.
    QThreadPool *pool = QThreadPool::globalInstance();
    // No more helpers than jobs may be under way at once: the rest would only wait, and be woken
    // at every consume.
    const qsizetype helperCount
        = std::min({ count, std::max<qsizetype>(maxAhead, 1), qsizetype(pool->maxThreadCount()) }) - 1;
    for (qsizetype h = 0; h < helperCount; ++h)
        pool->start(new HelperTask(run));

    for (qsizetype k = 0; k < count; ++k) {
        if (!run->awaitJob(k))
            break;
        bool goOn = false;
        try {
            goOn = consume(k);
        } catch (...) {
            run->fail(std::current_exception());
            break;
        }
        if (!goOn)
            break; // before the look-ahead moves on: no job beyond it begins
        run->consumed(k);
    }
    if (const std::exception_ptr error = run->finish())
        std::rethrow_exception(error);
}

void RunParallel(qsizetype count, const std::function<void(qsizetype)> &work)
{
    RunOrdered(count, count, work, [](qsizetype) { return true; });
}
