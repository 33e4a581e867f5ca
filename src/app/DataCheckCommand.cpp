#include "app/DataCheckCommand.h"

#include "app/DataCheck.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/world/World.h"

#include <cstdio>
#include <filesystem>
#include <random>

namespace app {

int RunDataCheck(const CommandLine& cmd, bool quiet) {
    // The check loads documents the way the game does, which writes their copies; a scratch
    // data folder keeps the player's real saves out of it.
    std::random_device rd;
    const auto scratch = std::filesystem::temp_directory_path() / ("dinoisle-check-" + std::to_string(rd()));
    int code = 0;
    {
        engine::Log::SetConsoleEnabled(false);
        engine::WorldConfig config;
        config.headless = true;
        config.resourceRoot = ResolveResourceRoot(cmd);
        config.extraResourceRoots.push_back(ResolveGeneratedRoot(cmd));
        config.dataDir = scratch;
        config.seed = cmd.seed;
        config.deviceIdOverride = "00000000000000000000000000000000";
        engine::World world(std::move(config));
        const game::DataCheckReport report = game::RunDataCheck();
        engine::Log::SetConsoleEnabled(true);
        for (const auto& problem : report.problems)
            std::printf("%s\n", problem.ToString().c_str());
        if (!report.problems.empty()) {
            std::printf("data-check: %zu problem(s) in %s\n", report.problems.size(),
                        world.GetResources().Root().string().c_str());
            code = 1;
        } else if (!quiet) {
            std::printf("data-check: ok: %d tables (%d rows), %d documents, %d config assets, %d text keys\n",
                        report.tables, report.rows, report.documents, report.configs, report.textKeys);
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return code;
}

}  // namespace app
