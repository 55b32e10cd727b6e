#pragma once

#include <guess/workwatch.h>

#include <QProgressDialog>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

// Work on a board's pages that may take long (thousands of saved pages): it runs on a thread of
// its own while a modal progress line over the window says how far it got, so that the window
// keeps drawing and keys typed meanwhile go to the progress line, not to the dialog beneath.
// キャンセル or Esc stops it: what it would have given is dropped.
class PageWorkProgress final : public QProgressDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageWorkProgress)

public:
    PageWorkProgress(QWidget *parent, const QString &what, std::shared_ptr<WorkWatch> watch);
    ~PageWorkProgress() override;

    // The work ended or was stopped: the pointer back to normal, the line gone.
    void finish();

    // Esc: the same as キャンセル (the dialog's own would only hide the line).
    void reject() override { emit canceled(); }

private:
    void showProgress();

    QString m_what;
    std::shared_ptr<WorkWatch> m_watch;
    QTimer *m_timer;
    bool m_finished = false;
};

// Starts work and returns at once. done runs on the window's thread once the work has ended;
// stopped (if given) runs at once when the user stops it, and done then never runs. Neither runs
// once parent is gone.
void StartPageWork(QWidget *parent, const QString &what, std::function<void(WorkWatch &)> work,
    std::function<void()> done, std::function<void()> stopped = {});

// The same for work that gives a result, handed to done.
template <typename T>
void RunPageWork(QWidget *parent, const QString &what, std::function<T(WorkWatch &)> work,
    std::function<void(T)> done, std::function<void()> stopped = {})
{
    // Written on the work's thread before it ends, read on the window's after.
    auto result = std::make_shared<std::optional<T>>();
    StartPageWork(
        parent, what, [result, work](WorkWatch &watch) { result->emplace(work(watch)); },
        [result, done] { done(std::move(**result)); }, std::move(stopped));
}
