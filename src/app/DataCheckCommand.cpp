/*
 * Runs the data check as a command: it builds a headless World over the resolved resource roots,
 * lets the game's check read it, prints the outcome and turns it into an exit code. The World
 * lives inside the try block and the scratch folder outside it, so the World is gone before its
 * data folder is deleted, whether the check returns or throws.
 */
#include "app/DataCheckCommand.h"

#include "app/DataCheck.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/world/World.h"
#include "game/run/GameScene.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <random>

namespace app {

namespace {

/// The scratch data folder, removed however the check ends.
class ScratchFolder {
  public:
    ScratchFolder() {
        // The random number makes it unlikely that two checks running at once share, and delete,
        // one folder.
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("dinoisle-check-" + std::to_string(rd()));
    }
    ~ScratchFolder() {
        // The error_code overload reports a filesystem error instead of throwing from a
        // destructor; a folder that was never created is no error.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::filesystem::path path;
};

}  // namespace

int RunDataCheck(const CommandLine& cmd, bool quiet) {
    // The check loads documents the way the game does, which writes their copies; a scratch
    // data folder keeps the player's real saves out of it.
    ScratchFolder scratch;
    engine::Log::SetConsoleEnabled(false);
    try {
        engine::WorldConfig config;
        config.headless = true;
        config.resourceRoot = ResolveResourceRoot(cmd);
        config.extraResourceRoots.push_back(ResolveGeneratedRoot(cmd));
        config.dataDir = scratch.path;
        config.seed = cmd.seed;
        config.deviceIdOverride = "00000000000000000000000000000000";
        engine::World world(std::move(config));
        game::RegisterGameComponents(world.Components());
        const game::DataCheckReport report = game::RunDataCheck();
        engine::Log::SetConsoleEnabled(true);
        for (const auto& problem : report.problems)
            std::printf("%s\n", problem.ToString().c_str());
        if (!report.problems.empty()) {
            std::printf("data-check: %zu problem(s)", report.problems.size());
            if (report.followOns > 0)
                std::printf(" and %d follow-on problem(s) not listed", report.followOns);
            std::printf(" in %s\n", world.GetResources().Root().string().c_str());
            return 1;
        }
        // Being quiet drops this success line alone; problems and failures are printed either way.
        if (!quiet) {
            std::printf(
                "data-check: ok: %d tables (%d rows), %d documents, %d config assets, %d prefabs, %d text "
                "keys\n",
                report.tables, report.rows, report.documents, report.configs, report.prefabs,
                report.textKeys);
        }
        return 0;
    } catch (const std::exception& failure) {
        // The throw may come while console logging is still off, so it is restored here too.
        engine::Log::SetConsoleEnabled(true);
        std::printf("data-check: the check itself failed: %s\n", failure.what());
        return 1;
    }
}

}  // namespace app
