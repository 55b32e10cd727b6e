#pragma once

#include <bind/bindboard.h>

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QThread;

// Runs one bind command on a thread of its own and tells the user-interface thread what it
// does through queued signals: the bar's range and value as they change, the result log to
// show, and the end. The caller's event loop runs on meanwhile (no loop of its own, no filter
// on the application's input): the window greys what must not be used during the bind itself.
// The command works on a copy of the stores, so nothing the window holds is read from another
// thread.
class BindRunner final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BindRunner)

public:
    explicit BindRunner(QObject *parent = nullptr);
    // A bind still running is waited for: it ends as it would have.
    ~BindRunner() override;

    bool isRunning() const { return m_thread != nullptr; }

    // Starts the command; nothing when one runs already.
    void start(const Stores &stores, const QString &programDirectory, const QList<qsizetype> &positions);
    // Asks the running bind to stop at its next safe point.
    void cancel();
    // Blocks until the running bind has ended, then emits finished (at once, not later).
    void waitForFinished();

signals:
    void progressRange(int minimum, int maximum);
    void progressValue(int value);
    // The result log, once it is stored and the lock is free, when the settings show it.
    void resultLogReady(const QString &resultLog);
    void finished(const BindCommandResult &result);

private:
    void threadEnded();

    QThread *m_thread = nullptr;
    std::unique_ptr<AtomicBindCancel> m_cancel; // one for each bind: once asked, it stays so
    BindCommandResult m_result; // written by the bind's thread, read once it has ended
};
