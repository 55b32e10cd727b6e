#pragma once

#include <bind/bindcontext.h>

// While one lives, SIGINT and SIGTERM (on Windows Ctrl+C and Ctrl+Break) do not end the process:
// they ask the bind to stop at its next safe point, and the first of them says so on stderr. The
// handling they had before comes back when it goes. One at a time.
class StopSignals final : public BindCancel
{
public:
    StopSignals();
    ~StopSignals() override;
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    bool requested() override;
};
