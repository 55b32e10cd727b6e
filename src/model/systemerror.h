#pragma once

#include <QString>

// Clears the calling thread's system error code, so that a failure read after a call is that
// call's own, not one an earlier call left.
void ClearSystemError();

// The calling thread's last system error code as an errno value (on Windows, GetLastError()
// as the nearest errno value where there is one). Read right after the call that failed.
int LastSystemError();

// Why a system call failed, in Japanese, from its error code: the common causes in words, any
// other by its number, 0 (none recorded) as unknown. Every line that gives the system's reason
// for a failure gives it in these words.
QString SystemErrorReason(int code);
