// dinoisle: the program. Plays the game in a window, runs it headless (scripts, tests), or checks
// the built-in data with `dinoisle data-check`.
#include "app/CommandLine.h"
#include "app/DataCheckCommand.h"
#include "app/HeadlessRun.h"
#include "app/WindowRun.h"

#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

bool HasEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

/// A window can be shown: a desktop session, or a video driver chosen on purpose.
bool CanShowWindow() {
    return HasEnv("DISPLAY") || HasEnv("WAYLAND_DISPLAY") || HasEnv("SDL_VIDEODRIVER");
}

}  // namespace

int main(int argc, char** argv) {
    app::CommandLine cmd;
    if (int code = app::ParseCommandLine(argc, argv, &cmd); code >= 0) return code;

    if (!cmd.hostConfig.empty()) {
        std::fprintf(stderr, "dinoisle: --host-config is not part of this build yet\n");
        return 2;
    }
    if (cmd.dataCheck) return app::RunDataCheck(cmd);
    if (cmd.dataDir.empty()) {
        // Never a folder shared between users (another user could read or plant the saves).
        std::string why;
        auto folder = engine::DefaultDataDirectory(&why);
        if (!folder) {
            std::fprintf(stderr, "dinoisle: %s\n", why.c_str());
            return 2;
        }
        cmd.dataDir = *folder;
    }
    if (cmd.bot) {
        if (!cmd.script.empty() || !cmd.screenshot.empty()) {
            std::fprintf(stderr, "dinoisle: --bot plays on its own, headless: leave out %s\n",
                         cmd.script.empty() ? "--screenshot" : "--script");
            return 2;
        }
        return app::RunBot(cmd);
    }
    app::LoadedScript script;
    if (!cmd.script.empty() && !app::LoadScript(cmd.script, &script, std::cerr)) return 2;
    if (cmd.headless && !cmd.screenshot.empty()) {
        std::fprintf(stderr, "dinoisle: --screenshot needs the window; leave out --headless\n");
        return 2;
    }
    // A script runs headless unless it takes pictures: then it runs in the window on the same
    // fixed frames.
    if (cmd.headless || (!cmd.script.empty() && cmd.screenshot.empty() && !script.TakesPictures()))
        return app::RunHeadless(cmd, script);
    if (!CanShowWindow() && cmd.frames < 0 && cmd.screenshot.empty() && script.Empty()) {
        std::fprintf(
            stderr,
            "dinoisle: no display to open the game window on (DISPLAY and WAYLAND_DISPLAY are unset).\n"
            "  Play from a desktop session, or try one of these:\n"
            "  Render offscreen:  dinoisle --frames 120 --screenshot shot.png\n"
            "                     (or SDL_VIDEODRIVER=offscreen dinoisle ... for a run without a screen)\n"
            "  Play headless:     dinoisle --headless --script FILE  (see docs/AUTOMATION.md)\n");
        return 2;
    }
    return app::RunWindowed(cmd, script);
}
