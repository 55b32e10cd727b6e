#pragma once

#include <bind/bindcontext.h>

#include <QtGlobal>

#include <atomic>

// Lets the window follow a long read or cut of a board's pages running on another thread, and
// stop it: the work counts its steps, and asks the cancel (the bind's own) at each of them.
class WorkWatch
{
public:
    enum class Phase { Listing, Reading, Judging, Counting, Guessing };

    AtomicBindCancel cancel;

    // A new phase of total steps (0: their number is not known).
    void begin(Phase phase, qint64 total)
    {
        m_done.store(0, std::memory_order_relaxed);
        m_total.store(total, std::memory_order_relaxed);
        m_phase.store(phase, std::memory_order_relaxed);
    }
    void step(qint64 steps = 1) { m_done.fetch_add(steps, std::memory_order_relaxed); }
    bool stopRequested() { return cancel.requested(); }

    Phase phase() const { return m_phase.load(std::memory_order_relaxed); }
    qint64 done() const { return m_done.load(std::memory_order_relaxed); }
    qint64 total() const { return m_total.load(std::memory_order_relaxed); }

private:
    std::atomic<Phase> m_phase { Phase::Listing };
    std::atomic<qint64> m_done { 0 };
    std::atomic<qint64> m_total { 0 };
};

// The watch's calls for work that may run without one.
inline bool StopRequested(WorkWatch *watch) { return watch && watch->stopRequested(); }
inline void Begin(WorkWatch *watch, WorkWatch::Phase phase, qint64 total)
{
    if (watch)
        watch->begin(phase, total);
}
inline void Step(WorkWatch *watch)
{
    if (watch)
        watch->step();
}
