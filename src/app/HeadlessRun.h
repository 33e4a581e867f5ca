// Headless runs of the whole game on the virtual clock: a script, or a number of frames.
#pragma once

#include "app/CommandLine.h"
#include "app/automation/AutomationScript.h"

namespace app {

/// Exit code of a run that ended with progress it could not save.
inline constexpr int kExitUnsaved = 3;

/// Runs the checked script (may be empty), then --frames more frames. Returns the exit code: 0
/// success, 1 a failed assert or refused command, 2 a script that needs the window, 3 a run
/// whose progress could not be saved at its end.
int RunHeadless(const CommandLine& cmd, const LoadedScript& script);

/// The autoplay bot plays --frames frames (ten minutes of game time when not given) from --seed,
/// then prints one JSON line: the game's snapshot with the bot's record under "bot". Returns 0,
/// or 3 when the progress could not be saved at its end.
int RunBot(const CommandLine& cmd);

}  // namespace app
