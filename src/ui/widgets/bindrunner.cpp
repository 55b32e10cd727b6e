#include "bindrunner.h"

#include <QThread>

using namespace Qt::Literals::StringLiterals;

namespace {

// The engine's progress as the runner's signals, emitted on the bind's thread and so queued to
// the window's; repeated values are dropped so that a long bind does not flood the event queue.
class SignalProgress final : public BindProgress
{
public:
    explicit SignalProgress(BindRunner *runner)
        : m_runner(runner)
    {
    }
    void setRange(int minimum, int maximum) override { emit m_runner->progressRange(minimum, maximum); }
    void setValue(int value) override
    {
        if (value == m_last)
            return;
        m_last = value;
        emit m_runner->progressValue(value);
    }

private:
    BindRunner *m_runner;
    int m_last = -1;
};

// Hands the result log over as a signal: the bind's thread goes on to its end, and the window
// shows the log once the bind is over.
class SignalViewer final : public ResultLogViewer
{
public:
    explicit SignalViewer(BindRunner *runner)
        : m_runner(runner)
    {
    }
    void showResultLog(const QString &resultLog) override { emit m_runner->resultLogReady(resultLog); }

private:
    BindRunner *m_runner;
};

} // namespace

BindRunner::BindRunner(QObject *parent)
    : QObject(parent)
{
}

BindRunner::~BindRunner()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void BindRunner::start(
    const Stores &stores, const QString &programDirectory, const QList<qsizetype> &positions)
{
    if (m_thread)
        return;
    m_cancel = std::make_unique<AtomicBindCancel>();
    m_result = BindCommandResult();
    m_thread = QThread::create([this, stores, programDirectory, positions, cancel = m_cancel.get()] {
        SignalProgress progress(this);
        SignalViewer viewer(this);
        BindContext ctx;
        ctx.progress = &progress;
        ctx.cancel = cancel;
        m_result = RunBindCommand(ctx, stores, programDirectory, positions, &viewer);
    });
    m_thread->setObjectName(u"bind"_s);
    // Queued behind every signal the bind emitted, so that the bar and the log arrive first.
    connect(m_thread, &QThread::finished, this, &BindRunner::threadEnded, Qt::QueuedConnection);
    m_thread->start();
}

void BindRunner::cancel()
{
    if (m_cancel)
        m_cancel->request();
}

void BindRunner::waitForFinished()
{
    if (!m_thread)
        return;
    m_thread->wait();
    threadEnded();
}

void BindRunner::threadEnded()
{
    // Reached twice when waitForFinished came first: the queued call then finds nothing to do.
    if (!m_thread)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    emit finished(m_result);
}
