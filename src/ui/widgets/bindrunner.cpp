#include "bindrunner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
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

// Drops the keys and clicks meant for one window (and its children) while it is installed, but
// for those of the allowed button; Esc there runs onEscape.
class InputBlocker final : public QObject
{
public:
    InputBlocker(QWidget *window, QWidget *allowed, std::function<void()> onEscape)
        : m_window(window)
        , m_allowed(allowed)
        , m_onEscape(std::move(onEscape))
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
            return targetsWindow(watched) && watched != m_allowed;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (!targetsWindow(watched))
                return false;
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
                if (event->type() == QEvent::KeyPress)
                    m_onEscape();
                return true;
            }
            return !(watched == m_allowed && pressesButton(static_cast<QKeyEvent *>(event)));
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Drop:
        case QEvent::DragEnter:
        case QEvent::DragMove:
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
    // The keys that press a focused button; Tab and the rest would take the focus away from it.
    static bool pressesButton(const QKeyEvent *key)
    {
        return key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    }

    QWidget *m_window;
    QWidget *m_allowed;
    std::function<void()> m_onEscape;
};

} // namespace

BindCommandResult BindRunner::run(const Stores &stores, const QString &programDirectory,
    const QList<qsizetype> &selectedPositions, QWidget *window, QProgressBar *bar,
    QAbstractButton *cancelButton, const LogViewer &showLog)
{
    AtomicBindCancel cancel;
    const auto requestCancel = [&cancel, cancelButton] {
        cancel.request();
        if (cancelButton)
            cancelButton->setEnabled(false); // taken: the bind stops at its next safe point
    };
    QMetaObject::Connection clicked;
    if (cancelButton)
        clicked = QObject::connect(cancelButton, &QAbstractButton::clicked, requestCancel);
    InputBlocker blocker(window, cancelButton, requestCancel);
    QueuedProgress progress(bar);
    BlockingViewer viewer(bar, showLog);
    BindCommandResult result;

    QEventLoop loop;
    QThread *worker = QThread::create([&] {
        BindContext ctx;
        ctx.progress = &progress;
        ctx.cancel = &cancel;
        result = RunBindCommand(ctx, stores, programDirectory, selectedPositions, &viewer);
    });
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    loop.exec();
    worker->wait();
    delete worker;
    QObject::disconnect(clicked);
    // The last queued values reach the bar before the caller hides it.
    QCoreApplication::sendPostedEvents(bar);
    return result;
}
