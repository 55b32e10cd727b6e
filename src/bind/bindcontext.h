#pragma once

#include <QString>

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
