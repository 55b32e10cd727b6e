#include "pagework.h"

#include "prompts.h"

#include <model/numbers.h>

#include <QApplication>
#include <QThread>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int PollMilliseconds = 100;

QString PhaseLine(WorkWatch::Phase phase, qint64 done, qint64 total)
{
    const QString count
        = total > 0 ? u"（%1 / %2）"_s.arg(GroupedCount(done), GroupedCount(total)) : QString();
    switch (phase) {
    case WorkWatch::Phase::Listing:
        return u"ファイルの一覧を読んでいます…"_s;
    case WorkWatch::Phase::Reading:
        return u"ファイルを読んでいます…"_s + count;
    case WorkWatch::Phase::Judging:
        return u"ページを切り出しています…"_s;
    case WorkWatch::Phase::Counting:
        return u"記事を数えています…"_s + count;
    case WorkWatch::Phase::Guessing:
        return u"ページから BBS タイプを割り出しています…"_s;
    }
    return QString();
}

} // namespace

PageWorkProgress::PageWorkProgress(QWidget *parent, const QString &what, std::shared_ptr<WorkWatch> watch)
    : QProgressDialog(parent)
    , m_what(what)
    , m_watch(std::move(watch))
    , m_timer(new QTimer(this))
{
    setObjectName(u"frmPageWork"_s);
    setWindowTitle(QString::fromUtf8(ProgramTitle));
    setCancelButtonText(u"キャンセル"_s);
    // Keys typed meanwhile go to this line (Esc stops), none to the windows beneath.
    setWindowModality(Qt::ApplicationModal);
    setAutoClose(false);
    setAutoReset(false);
    setMinimumDuration(0);
    setRange(0, 0);
    setLabelText(m_what + u"\n"_s + PhaseLine(WorkWatch::Phase::Listing, 0, 0));
    setMinimumWidth(fontMetrics().averageCharWidth() * 60);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    connect(m_timer, &QTimer::timeout, this, &PageWorkProgress::showProgress);
    m_timer->start(PollMilliseconds);
}

PageWorkProgress::~PageWorkProgress()
{
    // A window closed under the work: the work stops at its next step, its result unread.
    m_watch->cancel.request();
    finish();
}

void PageWorkProgress::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_timer->stop();
    QApplication::restoreOverrideCursor();
    hide();
}

void PageWorkProgress::showProgress()
{
    const WorkWatch::Phase phase = m_watch->phase();
    const qint64 total = m_watch->total();
    const qint64 done = qMin(m_watch->done(), total);
    setLabelText(m_what + u"\n"_s + PhaseLine(phase, done, total));
    // The bar counts in thousandths: the counts may pass an int.
    if (total <= 0) {
        setRange(0, 0);
    } else {
        setRange(0, 1000);
        setValue(int(done * 1000 / total));
    }
}

void StartPageWork(QWidget *parent, const QString &what, std::function<void(WorkWatch &)> work,
    std::function<void()> done, std::function<void()> stopped)
{
    auto watch = std::make_shared<WorkWatch>();
    auto *progress = new PageWorkProgress(parent, what, watch);
    QThread *thread = QThread::create([watch, work = std::move(work)] { work(*watch); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Queued: the thread ends on its own thread, the result is taken on the window's.
    QObject::connect(thread, &QThread::finished, progress, [progress, watch, done = std::move(done)] {
        if (watch->stopRequested())
            return; // stopped, its result dropped; the line is on its way out
        progress->finish();
        progress->deleteLater();
        done();
    });
    QObject::connect(progress, &QProgressDialog::canceled, progress,
        [parent, progress, watch, stopped = std::move(stopped)] {
            watch->cancel.request();
            progress->finish();
            progress->deleteLater();
            // After the key or click that stopped it has been handled, and only while the window is there.
            if (stopped)
                QMetaObject::invokeMethod(
                    parent ? static_cast<QObject *>(parent) : qApp, stopped, Qt::QueuedConnection);
        });
    progress->show();
    thread->start();
}
