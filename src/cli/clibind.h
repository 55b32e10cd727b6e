#pragma once

#include "cliargs.h"

#include <QIODevice>

// `varnoke-cli bind [--home DIR] (--all | NAME...)`. A bind already running is waited for
// lockWaitMs before the command gives up.
int RunCliBind(const CliArgs &args, QIODevice &out, QIODevice &err, int lockWaitMs);
