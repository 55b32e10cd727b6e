#include "bindrunner.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QProgressBar>
#include <QThread>
#include <QWidget>

namespace {

// Forwards the engine's progress to the bar on the user-interface thread; repeated values
// are dropped so that a long bind does not flood the event queue.
class QueuedProgress final : public BindProgress
{
public:
    explicit QueuedProgress(QProgressBar *bar)
        : m_bar(bar)
    {
    }

    void setRange(int minimum, int maximum) override
    {
        QMetaObject::invokeMethod(
            m_bar,
            [bar = m_bar, minimum, maximum] {
                if (bar)
                    bar->setRange(minimum, maximum);
            },
            Qt::QueuedConnection);
    }

    void setValue(int value) override
    {
        if (value == m_last)
            return;
        m_last = value;
        QMetaObject::invokeMethod(
            m_bar,
            [bar = m_bar, value] {
                if (bar)
                    bar->setValue(value);
            },
            Qt::QueuedConnection);
    }

private:
    QPointer<QProgressBar> m_bar;
    int m_last = -1;
};

// Shows the log window on the user-interface thread and lets the worker wait until the user
// has closed it.
class BlockingViewer final : public ResultLogViewer
{
public:
    BlockingViewer(QObject *uiObject, const BindRunner::LogViewer &show)
        : m_uiObject(uiObject)
        , m_show(show)
    {
    }

    void showResultLog(const QString &resultLog) override
    {
        if (!m_show)
            return;
        QMetaObject::invokeMethod(
            m_uiObject, [this, &resultLog] { m_show(resultLog); }, Qt::BlockingQueuedConnection);
    }

private:
    QObject *m_uiObject;
    const BindRunner::LogViewer &m_show;
};

// Drops the keys and clicks meant for one window (and its children) while it is installed.
class InputBlocker final : public QObject
{
public:
    explicit InputBlocker(QWidget *window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~InputBlocker() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ContextMenu:
            return targetsWindow(watched);
        case QEvent::ShortcutOverride:
            // Accepted, so that no access key or shortcut fires either.
            if (!targetsWindow(watched))
                return false;
            event->accept();
            return true;
        case QEvent::Shortcut:
            return targetsWindow(watched) || QApplication::activeWindow() == m_window;
        default:
            return false;
        }
    }

private:
    bool targetsWindow(QObject *watched) const
    {
        const auto *widget = qobject_cast<QWidget *>(watched);
        return widget && widget->window() == m_window;
    }

    QWidget *m_window;
};

} // namespace

BindCommandResult BindRunner::run(const Stores &stores, const QString &programDirectory,
    const QList<qsizetype> &selectedPositions, QWidget *window, QProgressBar *bar, const LogViewer &showLog)
{
    InputBlocker blocker(window);
    QueuedProgress progress(bar);
    BlockingViewer viewer(bar, showLog);
    BindCommandResult result;

    QEventLoop loop;
    QThread *worker = QThread::create([&] {
        BindContext ctx;
        ctx.progress = &progress;
        result = RunBindCommand(ctx, stores, programDirectory, selectedPositions, &viewer);
    });
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    loop.exec();
    worker->wait();
    delete worker;
    // The last queued values reach the bar before the caller hides it.
    QCoreApplication::sendPostedEvents(bar);
    return result;
}
