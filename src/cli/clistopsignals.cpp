#include "clistopsignals.h"

#include <QtGlobal>

#include <atomic>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// A handler may only touch lock-free atomics and call async-signal-safe functions (write).
std::atomic<bool> StopAsked { false };
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr char StoppingNote[] = "varnoke-cli bind: stopping at the next safe point\n";

void AskStop()
{
    if (!StopAsked.exchange(true)) {
#ifdef Q_OS_UNIX
        [[maybe_unused]] const ssize_t written
            = ::write(STDERR_FILENO, StoppingNote, sizeof StoppingNote - 1);
#endif
#ifdef Q_OS_WIN
        DWORD written = 0;
        WriteFile(
            GetStdHandle(STD_ERROR_HANDLE), StoppingNote, DWORD(sizeof StoppingNote - 1), &written, nullptr);
#endif
    }
}

#ifdef Q_OS_UNIX
extern "C" void OnStopSignal(int) { AskStop(); }

struct sigaction PreviousInt;
struct sigaction PreviousTerm;
#endif

#ifdef Q_OS_WIN
// Runs on a thread of its own. A closing console ends the process whatever the handler says:
// only Ctrl+C and Ctrl+Break are taken.
BOOL WINAPI OnConsoleControl(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    AskStop();
    return TRUE;
}
#endif

} // namespace

StopSignals::StopSignals()
{
    StopAsked.store(false);
#ifdef Q_OS_UNIX
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // reads and writes under way go on rather than fail
    sigaction(SIGINT, &action, &PreviousInt);
    sigaction(SIGTERM, &action, &PreviousTerm);
#endif
#ifdef Q_OS_WIN
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
#endif
}

StopSignals::~StopSignals()
{
#ifdef Q_OS_UNIX
    sigaction(SIGINT, &PreviousInt, nullptr);
    sigaction(SIGTERM, &PreviousTerm, nullptr);
#endif
#ifdef Q_OS_WIN
    SetConsoleCtrlHandler(OnConsoleControl, FALSE);
#endif
}

bool StopSignals::requested() { return StopAsked.load(); }
