#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// What a bind says when another bind holds the program directory's lock.
inline constexpr auto BindLockedMessage = "別の結合操作が実行中のため、結合を開始できませんでした。";
inline constexpr QLatin1StringView BindLockFileName { "varnoke.lock" };

// How taking the bind lock ended: held; another bind holds it; or the lock file cannot be made
// (a read-only directory, a full disk, something other than a file in its place).
enum class BindLockStatus { Held, Busy, CannotCreate };

struct BindLock
{
    BindLockStatus status = BindLockStatus::CannotCreate;
    QString message; // for Busy and CannotCreate: what the user is told
    std::unique_ptr<QLockFile> lock; // held while this lives
};

// Takes the lock file in programDir, waiting up to waitMs for another bind to end.
BindLock TakeBindLock(const QString &programDir, int waitMs);
