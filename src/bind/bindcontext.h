#pragma once

#include <QString>

#include <algorithm>
#include <atomic>

// How the engine moves the bind progress bar without knowing about widgets.
class BindProgress
{
public:
    virtual ~BindProgress() = default;
    virtual void setRange(int minimum, int maximum) = 0;
    virtual void setValue(int value) = 0;
};

// Asked at each safe point of a bind, on the bind's own thread: before a board, and inside one
// before its first file is written. Once it has said yes it keeps saying so.
class BindCancel
{
public:
    virtual ~BindCancel() = default;
    virtual bool requested() = 0;
};

// A cancel that any thread may request: the window's 中止, a signal handler (the store is
// lock-free, so a handler may make it).
class AtomicBindCancel final : public BindCancel
{
public:
    static_assert(std::atomic<bool>::is_always_lock_free);
    void request() { m_flag.store(true, std::memory_order_relaxed); }
    bool requested() override { return m_flag.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_flag { false };
};

// State of one bind command.
struct BindContext
{
    QString ResultLog; // lines end in CR LF
    QString CurrentReadPath; // the file being read, named when a read fails
    BindProgress *progress = nullptr;
    QString journalPath; // where the serial-file journal goes; empty: kept in memory only
    BindCancel *cancel = nullptr; // none: the bind runs to its end
    bool stopped = false; // a safe point found the cancel: the boards from there on were not bound
    // Set by a process that ends once its one bind command has (the command line): the memory
    // of the last board bound is then left for the process's end to give back all at once.
    // Freed piece by piece, a large board's texts and records take milliseconds.
    bool exitsAfterBind = false;

    bool cancelRequested() const { return cancel && cancel->requested(); }

    void appendLine(const QString &line)
    {
        ResultLog += line;
        ResultLog += QLatin1String("\r\n");
    }
    // A line told after the empty line that closed a block (a board's, once its output file is
    // written) still belongs to that block: it goes in before the empty line.
    void appendToClosedBlock(const QString &line)
    {
        const bool closed = ResultLog.endsWith(QLatin1String("\r\n\r\n"));
        if (closed)
            ResultLog.chop(2);
        appendLine(line);
        if (closed)
            appendLine(QString());
    }
    void setProgress(int value)
    {
        if (progress)
            progress->setValue(value);
    }
};

// Moves the bar from start towards end as bytes of some work (total in all) are done, so that it
// follows the work as it happens; it never goes back and sets each value once.
class ByteProgress
{
public:
    ByteProgress(BindContext &ctx, int start, int end, qint64 total)
        : m_ctx(ctx)
        , m_start(start)
        , m_end(end)
        , m_total(total)
        , m_shown(start)
    {
    }
    void add(qint64 bytes)
    {
        m_done = std::min(m_done + std::max<qint64>(bytes, 0), m_total);
        if (m_total <= 0)
            return;
        const int value = int(m_start + (m_end - m_start) * m_done / m_total);
        if (value > m_shown) {
            m_shown = value;
            m_ctx.setProgress(value);
        }
    }

private:
    BindContext &m_ctx;
    int m_start;
    int m_end;
    qint64 m_total;
    qint64 m_done = 0;
    int m_shown;
};
