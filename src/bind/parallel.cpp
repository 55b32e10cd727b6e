#include "parallel.h"

#include <QRunnable>
#include <QThreadPool>

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// The shared state of one run. Every field is guarded by m_mutex; work and consume run unlocked.
class OrderedRun
{
public:
    OrderedRun(qsizetype count, qsizetype maxAhead, const std::function<void(qsizetype)> &work)
        : m_count(count)
        , m_maxAhead(std::max<qsizetype>(maxAhead, 1))
        , m_work(work)
        , m_state(std::size_t(count), Free)
    {
    }

    // A helper thread: takes free jobs until none is left or the run stops.
    void help()
    {
        std::unique_lock lock(m_mutex);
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
            m_error = error;
        m_stopped = true;
        m_changed.notify_all();
    }

    void stop()
    {
        std::unique_lock lock(m_mutex);
        m_stopped = true;
        m_changed.notify_all();
    }

    void addHelper()
    {
        std::unique_lock lock(m_mutex);
        ++m_helpers;
    }

    // A helper that no thread ever began.
    void dropHelper()
    {
        std::unique_lock lock(m_mutex);
        --m_helpers;
    }

    std::exception_ptr awaitHelpers()
    {
        std::unique_lock lock(m_mutex);
        while (m_helpers > 0)
            m_changed.wait(lock);
        return m_error;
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
        lock.unlock();
        std::exception_ptr error;
        try {
            m_work(i);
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
    const std::function<void(qsizetype)> &m_work;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<JobState> m_state;
    qsizetype m_nextFree = 0; // no job in front of it is free
    qsizetype m_consumed = 0;
    bool m_stopped = false;
    int m_helpers = 0;
    std::exception_ptr m_error;
};

} // namespace

void RunOrdered(qsizetype count, qsizetype maxAhead, const std::function<void(qsizetype)> &work,
    const std::function<bool(qsizetype)> &consume)
{
    if (count <= 0)
        return;
    // Shared with the helpers, which may still be on their way out of help() when this call
    // returns and destroys the runnables: each holds its own reference until it has left.
    const auto shared = std::make_shared<OrderedRun>(count, maxAhead, work);
    OrderedRun &run = *shared;

    QThreadPool *pool = QThreadPool::globalInstance();
    const qsizetype helperCount = std::min<qsizetype>(count, pool->maxThreadCount()) - 1;
    std::vector<std::unique_ptr<QRunnable>> helpers;
    for (qsizetype h = 0; h < helperCount; ++h) {
        helpers.emplace_back(QRunnable::create([shared] {
            const auto keep = shared;
            keep->help();
        }));
        helpers.back()->setAutoDelete(false);
        run.addHelper();
        pool->start(helpers.back().get());
    }

    for (qsizetype k = 0; k < count; ++k) {
        if (!run.awaitJob(k))
            break;
        bool goOn = false;
        try {
            goOn = consume(k);
        } catch (...) {
            run.fail(std::current_exception());
            break;
        }
        run.consumed(k);
        if (!goOn) {
            run.stop();
            break;
        }
    }
    run.stop();

    // Helpers still queued are taken back; the others end as soon as their job does.
    for (const auto &helper : helpers) {
        if (pool->tryTake(helper.get()))
            run.dropHelper();
    }
    if (const std::exception_ptr error = run.awaitHelpers())
        std::rethrow_exception(error);
}

void RunParallel(qsizetype count, const std::function<void(qsizetype)> &work)
{
    RunOrdered(count, count, work, [](qsizetype) { return true; });
}
