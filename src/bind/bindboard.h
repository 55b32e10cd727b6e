#pragma once

#include "bindcontext.h"
#include "bindlog.h"

#include <model/records.h>

#include <QList>

// Binds the board at boardPosition (1-based); ordinal counts the selected boards from 1.
// Reports only through ctx.ResultLog. True when the board's output file was written.
bool BindBoard(BindContext &ctx, const Stores &stores, qsizetype boardPosition, int ordinal);

struct BindCommandResult
{
    int failedBoards = 0;
    IoStatus log;      // storing the bind log
    bool locked = true; // false when another bind held the lock
};

// The bind command over the selected positions, in list order, then FinishBind.
BindCommandResult RunBindCommand(BindContext &ctx, const Stores &stores, const QString &programDir,
                                 const QList<qsizetype> &selectedPositions, ResultLogViewer *viewer);
