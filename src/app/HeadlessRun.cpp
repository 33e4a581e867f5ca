#include "app/HeadlessRun.h"

#include "app/automation/GameAutomation.h"
#include "engine/world/World.h"
#include "game/data/Util.h"
#include "game/run/BotPlayer.h"
#include "game/run/GameOperations.h"
#include "game/run/GameSession.h"

#include <iostream>

namespace app {

namespace {

engine::WorldConfig HeadlessConfig(const CommandLine& cmd) {
    engine::WorldConfig config;
    config.headless = true;
    config.resourceRoot = ResolveResourceRoot(cmd);
    config.extraResourceRoots.push_back(ResolveGeneratedRoot(cmd));
    config.dataDir = cmd.dataDir;
    config.seed = cmd.seed;
    return config;
}

/// The quit save point of a headless run: the run's exit code, or kExitUnsaved (with a line on
/// standard error) when it was 0 and the progress could not be saved. Nobody watches a headless
/// run's screen: the exit code says the progress is lost.
/// On the virtual clock the calendar is fixed too: the same run reads the same dates.
void FixLocalClock() {
    game::LocalDateTime::FixNow({2026, 1, 1, 9, 0, 0});
}

int QuitHeadless(game::GameSession& session, int code) {
    if (session.Quit()) return code;
    std::cerr << "dinoisle: the progress could not be saved in " << session.GetWorld().DataDir().string()
              << " (see the log)\n";
    return code == 0 ? kExitUnsaved : code;
}

}  // namespace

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

    engine::World world(HeadlessConfig(cmd));
    FixLocalClock();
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
    return QuitHeadless(session, code);
}

int RunBot(const CommandLine& cmd) {
    constexpr int kDefaultFrames = 10 * 60 * 30;
    engine::World world(HeadlessConfig(cmd));
    FixLocalClock();
    game::GameSession session(world);
    session.Begin();
    session.RunFrames(2);
    game::BotPlayer bot(world, cmd.seed);
    session.SetInputSource([&bot](engine::Input&) { bot.Tick(); });
    session.RunFrames(cmd.frames > 0 ? cmd.frames : kDefaultFrames);
    nlohmann::json snapshot = game::GameSnapshot(world);
    const game::BotStats& s = bot.Stats();
    snapshot["bot"] = {{"goal", std::string(game::BotPlayer::GoalName(bot.CurrentGoal()))},
                       {"starts", s.starts},
                       {"attacks", s.attacks},
                       {"eats", s.eats},
                       {"drinks", s.drinks},
                       {"recruits", s.recruits},
                       {"pointsSpent", s.pointsSpent},
                       {"revives", s.revives},
                       {"restarts", s.restarts},
                       {"detours", s.detours},
                       {"longestStuck", s.longestStuck}};
    std::cout << snapshot.dump() << "\n";
    return QuitHeadless(session, 0);
}

}  // namespace app
