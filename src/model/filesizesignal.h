#pragma once

// A write past the process's file-size limit (ulimit -f) raises SIGXFSZ, whose default action
// ends the program on the spot: no result log, no bind-log entry, the lock left behind. Ignored,
// the write fails with EFBIG and is reported like any other failed write. Both executables call
// this first thing in main().
void IgnoreFileSizeSignal();
