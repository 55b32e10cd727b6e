#pragma once

#include "bindcontext.h"
#include "bindlog.h"

#include <model/iostatus.h>
#include <model/records.h>

#include <QList>

// What a bind says when another bind holds the program directory's lock.
inline constexpr auto BindLockedMessage = "別の結合操作が実行中のため、結合を開始できませんでした。";
inline constexpr auto BindLockFileName = "varnoke.lock";
// How long a bind waits for one already running before it gives up.
inline constexpr int BindLockWaitMs = 5000;

// Binds the board at boardPosition (1-based); ordinal counts the selected boards from 1.
// Reports only through ctx.ResultLog. True when every file of the board was written.
bool BindBoard(BindContext &ctx, const Stores &stores, qsizetype boardPosition, int ordinal);

struct BindCommandResult
{
    bool locked = true;     // false: another bind held the lock and nothing was done
    int failedBoards = 0;   // boards whose bind ended without all of their files written
    bool commandError = false; // the command itself was stopped by an unexpected error
    QString body;           // the result log as the command left it, before the dated header
    IoStatus log;           // storing the entry in bindlog.txt
};

// The bind command over the selected positions (taken in list order), then FinishBind.
// Holds a lock file in programDir for the whole command; a second bind started meanwhile
// waits lockWaitMs, then gives up without touching anything.
BindCommandResult RunBindCommand(BindContext &ctx, const Stores &stores, const QString &programDir,
                                 QList<qsizetype> selectedPositions, ResultLogViewer *viewer,
                                 int lockWaitMs = BindLockWaitMs);
