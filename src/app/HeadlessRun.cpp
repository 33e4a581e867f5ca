#include "app/HeadlessRun.h"

#include "app/automation/GameAutomation.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/FileSystem.h"
#include "game/core/GameSession.h"

#include <cstdio>
#include <iostream>
#include <iterator>
#include <sstream>

namespace app {
namespace {

bool ReadScript(const std::string& path, std::string* text, std::string* error) {
    if (path == "-") {
        text->assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    auto content = engine::ReadFileText(path, error);
    if (!content) return false;
    *text = std::move(*content);
    return true;
}

}  // namespace

int RunHeadless(const CommandLine& cmd) {
    std::vector<ScriptCommand> commands;
    const std::string source = cmd.script.empty() ? "" : (cmd.script == "-" ? "stdin" : cmd.script);
    if (!cmd.script.empty()) {
        std::string text, error;
        if (!ReadScript(cmd.script, &text, &error)) {
            std::fprintf(stderr, "%s: cannot read the script: %s\n", cmd.script.c_str(), error.c_str());
            return 2;
        }
        ScriptParseResult parsed = ParseScript(text, source);
        if (!parsed.Ok()) {
            for (const auto& e : parsed.errors)
                std::fprintf(stderr, "%s\n", e.c_str());
            return 2;
        }
        commands = std::move(parsed.commands);
    }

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
    if (!commands.empty()) {
        GameAutomation automation(session);
        code = RunScript(commands, automation, source, std::cout, std::cerr).exitCode;
    }
    if (cmd.frames > 0) session.RunFrames(cmd.frames);
    session.Quit();
    return code;
}

}  // namespace app
