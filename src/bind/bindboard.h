#pragma once

#include "bindcontext.h"
#include "bindlock.h"
#include "bindlog.h"

#include <model/iostatus.h>
#include <model/records.h>

#include <QList>

// How long a bind waits for one already running before it gives up.
inline constexpr int BindLockWaitMs = 5000;

// Binds the board at boardPosition (1-based); ordinal counts the selected boards from 1.
// Reports only through ctx.ResultLog. True when every file of the board was written.
bool BindBoard(BindContext &ctx, const Stores &stores, qsizetype boardPosition, int ordinal);

struct BindCommandResult
{
    // Anything but Held: nothing was done, and lockMessage says why (another bind holds the
    // lock, or the lock file cannot be created and for what reason).
    BindLockStatus lock = BindLockStatus::Held;
    QString lockMessage;
    int failedBoards = 0; // boards whose bind ended without all of their files written
    bool commandError = false; // the command itself was stopped by an unexpected error
    bool cancelled = false; // stopped on request before a board that was then left as it was
    QString body; // the result log as the command left it, before the dated header
    IoStatus log; // storing the entry in bindlog.txt
};

// The bind command over the selected positions (taken in list order), then FinishBind.
// Holds a lock file in programDir for the whole command; a second bind started meanwhile
// waits lockWaitMs, then gives up without touching anything, as does a bind that cannot create
// the lock file. The viewer (may be null) is shown the log once it is stored and the lock is
// released.
BindCommandResult RunBindCommand(BindContext &ctx, const Stores &stores, const QString &programDir,
    QList<qsizetype> selectedPositions, ResultLogViewer *viewer, int lockWaitMs = BindLockWaitMs);
