#include "bindlock.h"

#include <model/pathcheck.h>
#include <model/systemerror.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

using namespace Qt::Literals::StringLiterals;

namespace {

// A bind writes its process id into the lock file right after creating it. An empty or unreadable
// lock file older than this was left by a bind killed in between, and QLockFile, which can then
// tell no process to ask about, would take it for a live one for ever.
constexpr qint64 HalfMadeLockAgeMs = 2000;

BindLock CannotCreate(const QString &path, const QString &reason)
{
    BindLock result;
    result.status = BindLockStatus::CannotCreate;
    result.message
        = u"ロックファイル %1 を作成できないため、結合を開始できませんでした（%2）。"_s.arg(path, reason);
    return result;
}

// QLockFile tells only that it failed: a file made and written the same way in the same directory
// says why.
QString WhyNoFileCanBeMade(const QString &path)
{
    QTemporaryFile probe(path + u".XXXXXX"_s);
    ClearSystemError();
    if (!probe.open())
        return SystemErrorReason(LastSystemError());
    ClearSystemError();
    if (probe.write(QByteArray(64, 'x')) != 64 || !probe.flush())
        return SystemErrorReason(LastSystemError());
    return SystemErrorReason(0);
}

bool HalfMade(QLockFile &lock, const QString &path)
{
    qint64 pid = 0;
    QString host;
    QString app;
    if (lock.getLockInfo(&pid, &host, &app))
        return false;
    const QFileInfo info(path);
    return info.exists() && info.lastModified().msecsTo(QDateTime::currentDateTime()) >= HalfMadeLockAgeMs;
}

// QLockFile takes a dead process's lock over under a removal lock of its own, the lock file's
// name with ".rmlock". A bind killed right after creating that one leaves it empty, and QLockFile
// counts such a file stale only after 30 s: every bind in between would fail. One left half-made
// is removed as a half-made lock is; true when there was one.
bool RemoveHalfMadeRemovalLock(const QString &path)
{
    const QString removalPath = path + u".rmlock"_s;
    if (KindOfPath(removalPath) != PathKind::RegularFile)
        return false;
    QLockFile removal(removalPath);
    return HalfMade(removal, removalPath) && QFile::remove(removalPath);
}

} // namespace

BindLock TakeBindLock(const QString &programDir, int waitMs)
{
    const QString path = programDir + u'/' + BindLockFileName;
    // QLockFile reads an existing lock file to find its owner: a FIFO would block it for ever.
    if (!IsRegularOrAbsent(path))
        return CannotCreate(path, NotRegularReason(path));

    auto lock = std::make_unique<QLockFile>(path);
    // A bind may run for minutes: only a lock whose process has gone counts as stale.
    lock->setStaleLockTime(0);
    const auto takeOverHalfMade = [&lock, &path] {
        if (lock->error() != QLockFile::LockFailedError)
            return false;
        if (RemoveHalfMadeRemovalLock(path) && lock->tryLock(0))
            return true;
        if (lock->error() != QLockFile::LockFailedError || !HalfMade(*lock, path))
            return false;
        lock->removeStaleLockFile();
        return lock->tryLock(0);
    };
    // Before the wait and, for a lock file that was only just left half-made, after it.
    bool held = lock->tryLock(0) || takeOverHalfMade();
    if (!held && lock->error() == QLockFile::LockFailedError)
        held = lock->tryLock(waitMs) || takeOverHalfMade();

    BindLock result;
    if (held) {
        result.status = BindLockStatus::Held;
        result.lock = std::move(lock);
        return result;
    }
    if (lock->error() == QLockFile::LockFailedError) {
        result.status = BindLockStatus::Busy;
        result.message = QString::fromUtf8(BindLockedMessage);
        return result;
    }
    return CannotCreate(path, WhyNoFileCanBeMade(path));
}
