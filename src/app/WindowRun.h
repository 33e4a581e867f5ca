// Windowed runs: the game in a real window with the GL renderer. Played live, it follows the
// machine's clock; with --screenshot or a script it steps a fixed 1/30 s per frame (the same
// frames every time), runs the script's commands on those frames and writes the last one as PNG.
// Without a display it draws offscreen.
#pragma once

#include "app/CommandLine.h"
#include "app/automation/AutomationScript.h"

namespace app {

/// Runs the checked script (may be empty) after the staged view, then --frames more frames (at
/// least one with --screenshot, whose last is the picture). Returns the exit code: 0 success, 1 a
/// failed screenshot, assert or command, 3 no window or GL context.
int RunWindowed(const CommandLine& cmd, const LoadedScript& script);

}  // namespace app
