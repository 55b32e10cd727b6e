/*
 * On Unix, sets SIGXFSZ to be ignored; elsewhere does nothing.
 */
#include "filesizesignal.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

void IgnoreFileSizeSignal()
{
#ifdef Q_OS_UNIX
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}
