#include "app/HeadlessRun.h"

#include "app/automation/GameAutomation.h"
#include "engine/world/World.h"
#include "game/run/GameSession.h"

#include <iostream>

namespace app {

int RunHeadless(const CommandLine& cmd, const LoadedScript& script) {
    // Refused before anything runs, like any other line the run could not do.
    bool needsWindow = false;
    for (const ScriptCommand& c : script.commands) {
        if (c.verb != "screenshot") continue;
        std::cerr << script.source << ":" << c.line << ": " << AutomationTarget::kNoWindowForScreenshot
                  << "\n";
        needsWindow = true;
    }
    if (needsWindow) return 2;

    engine::WorldConfig config;
    config.headless = true;
    config.resourceRoot = ResolveResourceRoot(cmd);
    config.extraResourceRoots.push_back(ResolveGeneratedRoot(cmd));
    config.dataDir = cmd.dataDir;
    config.seed = cmd.seed;
    engine::World world(std::move(config));
    game::GameSession session(world);
    session.Begin();
    // The start scene loads the game scene in the first frame; the game scene starts in the next.
    session.RunFrames(2);

    int code = 0;
    if (!script.Empty()) {
        GameAutomation automation(session);
        code = RunScript(script.commands, automation, script.source, std::cout, std::cerr).exitCode;
    }
    if (cmd.frames > 0) session.RunFrames(cmd.frames);
    session.Quit();
    return code;
}

}  // namespace app
