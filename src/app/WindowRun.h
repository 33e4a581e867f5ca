// Windowed runs: the game in a real window with the GL renderer. Played live, it follows the
// machine's clock; with --screenshot it steps a fixed 1/30 s per frame (the same frames every
// time) and writes the last one as PNG. Without a display it draws offscreen.
#pragma once

#include "app/CommandLine.h"

namespace game {
class EnvironmentMgr;
}

namespace app {

/// Returns the exit code: 0 success, 1 a failed screenshot, 3 no window or GL context.
int RunWindowed(const CommandLine& cmd);

/// Puts the day and night cycle at seconds from the start of a day (wrapping over whole cycles)
/// and applies that moment's brightness at once.
void SetDayClock(game::EnvironmentMgr& environment, float seconds);

}  // namespace app
