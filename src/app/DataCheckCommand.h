// `dinoisle data-check`: validates the built-in data and prints one line per problem.
#pragma once

#include "app/CommandLine.h"

namespace app {

/// Returns the exit code: 0 when the data is sound, 1 when any problem was found.
int RunDataCheck(const CommandLine& cmd, bool quiet = false);

}  // namespace app
