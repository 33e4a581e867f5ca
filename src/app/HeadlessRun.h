// Headless runs of the whole game on the virtual clock: a script, or a number of frames.
#pragma once

#include "app/CommandLine.h"

namespace app {

/// Returns the exit code: 0 success, 1 a failed assert or refused command, 2 a bad script.
int RunHeadless(const CommandLine& cmd);

}  // namespace app
