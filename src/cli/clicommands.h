#pragma once

#include <bind/bindboard.h>

#include <QIODevice>
#include <QStringList>

// The headless command. args excludes the program name; out and err receive UTF-8.
// Returns the exit status: 0 success, 1 a board or the log failed, 2 a usage error.
// lockWaitMs is how long bind waits for a bind already running.
int RunCli(const QStringList &args, QIODevice &out, QIODevice &err, int lockWaitMs = BindLockWaitMs);
