// dinoisle: the program. Plays the game (the window comes with the renderer), or checks the
// built-in data with `dinoisle data-check`.
#include "app/CommandLine.h"
#include "app/DataCheckCommand.h"
#include "app/HeadlessRun.h"

#include "engine/core/Log.h"

#include <cstdio>

int main(int argc, char** argv) {
    app::CommandLine cmd;
    if (int code = app::ParseCommandLine(argc, argv, &cmd); code >= 0) return code;

    if (cmd.bot || !cmd.hostConfig.empty()) {
        std::fprintf(stderr, "dinoisle: %s is not part of this build yet\n", cmd.bot ? "--bot" : "--host-config");
        return 2;
    }
    if (cmd.dataCheck) return app::RunDataCheck(cmd);
    if (cmd.headless || !cmd.script.empty()) return app::RunHeadless(cmd);

    std::printf(
        "Dino Isle %s\n"
        "The game window is not part of this build yet. What works today:\n"
        "  dinoisle --headless --script FILE   play a scripted run (see docs/AUTOMATION.md)\n"
        "  dinoisle data-check                 validate the built-in tables and documents\n",
        app::kVersion);
    return app::RunDataCheck(cmd, /*quiet=*/true) == 0 ? 0 : 1;
}
