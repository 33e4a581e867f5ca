/*
 * Turns the program's arguments into a CommandLine, refuses values a run could not use, and picks
 * the folders that resources and generated content come from. CLI11 writes each given option
 * straight into the struct, so an option left out keeps the struct's default. The resource folder,
 * the window size and the spelling of the quality are handled by hand after the parse.
 * ParseCommandLine has to run before ResolveResourceRoot, which reads the parsed folder first and
 * the environment second.
 */
#include "app/CommandLine.h"

#include "game/data/CreatureRoster.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace app {
namespace {

/// The views --view takes: the named cameras, then each creature kind's model name.
std::vector<std::string> ViewNames() {
    std::vector<std::string> names = {"player", "above", "creatures", "fight", "companions"};
    for (std::string_view model : game::kCreatureModels)
        names.emplace_back(model);
    return names;
}

}  // namespace

int ParseCommandLine(int argc, char** argv, CommandLine* cmd) {
    CLI::App cli{"Dino Isle: a tyrannosaur on an island"};
    std::string windowSize;
    cli.set_version_flag("--version", kVersion);
    cli.add_flag("--headless", cmd->headless, "Run without a window or sound card (virtual clock)");
    cli.add_option("--script", cmd->script, "Automation script to run (- for standard input)");
    cli.add_flag("--bot", cmd->bot, "Let the autoplay bot play");
    cli.add_option("--data-dir", cmd->dataDir, "Folder for saves and prefs (default: XDG data folder)");
    cli.add_option("--resources", cmd->resources, "Folder of the built-in resources");
    cli.add_option("--seed", cmd->seed, "Random seed");
    cli.add_option("--host-config", cmd->hostConfig, "File of configuration messages for the desktop host");
    cli.add_option("--frames", cmd->frames, "Stop after this many frames");
    cli.add_option("--screenshot", cmd->screenshot,
                   "Write the last frame to this PNG file (fixed 1/30 s frames; with --frames)");
    cli.add_option("--quality", cmd->quality, "Graphics quality: Low, Mid or High")
        ->check(CLI::IsMember({"Low", "Mid", "High"}, CLI::ignore_case));
    cli.add_option("--day-time", cmd->dayTime,
                   "Seconds into the day and night cycle to start at (0 dawn of day; 480 dusk; 540 night)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--size", windowSize, "Window size in pixels, WIDTHxHEIGHT (default 1280x720)");
    cli.add_option("--view", cmd->view,
                   "Camera: player (follow camera), above (over the island), creatures (beside the "
                   "nearest creature), fight, companions, or a creature model name (see docs/CONTROLS.md)")
        ->check(CLI::IsMember(ViewNames()));
    cli.add_flag("--from-loading", cmd->fromLoading,
                 "With --script or --screenshot in the window: begin at the loading screen, as a player "
                 "does (the start button begins the run), instead of with the run started and the HUD up");
    CLI::App* check = cli.add_subcommand("data-check", "Validate the built-in tables and documents");
    // With fallthrough, options written after the subcommand still reach the main parser, so
    // "data-check --resources DIR" works as well as "--resources DIR data-check".
    check->fallthrough();
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // exit prints the requested text and gives the code to stop with. The help and version
        // catches stand before ParseError because CLI11 derives those types from it; placed after
        // it, a request for help would end as a usage error.
        return cli.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        // A usage error: one line that names the problem, and the usage exit code.
        std::fprintf(stderr, "dinoisle: %s (see --help)\n", e.what());
        return kUsageError;
    }
    cmd->dataCheck = check->parsed();
    // Only a folder given by option is tested here; one from the environment or the built-in
    // default does not pass through this check.
    if (!cmd->resources.empty()) {
        std::string why;
        if (!IsResourceRoot(cmd->resources, &why)) {
            std::fprintf(stderr, "dinoisle: --resources %s: %s\n", cmd->resources.string().c_str(),
                         why.c_str());
            return kUsageError;
        }
    }
    if (!windowSize.empty()) {
        int w = 0, h = 0;
        char x = 0, extra = 0;
        // Exactly three conversions must succeed. "1280x720" gives 3, "1280x" gives 2, and
        // "1280x720p" gives 4 because the last %c catches the trailing letter.
        if (std::sscanf(windowSize.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') ||
            w < 16 || h < 16 || w > 8192 || h > 8192) {
            std::fprintf(stderr, "dinoisle: --size: expected WIDTHxHEIGHT (16..8192 each), got \"%s\"\n",
                         windowSize.c_str());
            return kUsageError;
        }
        cmd->width = w;
        cmd->height = h;
    }
    if (!cmd->quality.empty()) {
        // As the settings name it: "Low", "Mid", "High".
        std::string& q = cmd->quality;
        // "HIGH" becomes "high" and then "High". The casts to unsigned char are needed because
        // tolower and toupper are undefined for negative char values, and the test for an empty
        // text above keeps q[0] valid.
        for (char& c : q)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        q[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(q[0])));
    }
    return -1;
}

// Uses the error_code form of is_directory, so a path that is absent or cannot be examined gives
// false instead of an exception. why is written only on failure and must not be null then.
bool IsResourceRoot(const std::filesystem::path& folder, std::string* why) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        *why = "not a folder";
        return false;
    }
    // Every resource root holds the tables and the prefabs; a folder without them would play an
    // empty island.
    for (const char* part : {"Data/CSV", "Prefab"}) {
        if (!std::filesystem::is_directory(folder / part, ec)) {
            *why = std::string("not a resource root (no ") + part + " folder)";
            return false;
        }
    }
    return true;
}

// An environment variable that is set but empty counts as unset, so the built-in default still
// applies.
std::filesystem::path ResolveResourceRoot(const CommandLine& cmd) {
    if (!cmd.resources.empty()) return cmd.resources;
    if (const char* env = std::getenv("DINOISLE_RESOURCES"); env != nullptr && env[0] != '\0') return env;
    return DINO_DEFAULT_RESOURCE_DIR;
}

std::filesystem::path ResolveGeneratedRoot(const CommandLine&) {
    if (const char* env = std::getenv("DINOISLE_GENERATED"); env != nullptr && env[0] != '\0') return env;
    return DINO_DEFAULT_GENERATED_DIR;
}

}  // namespace app
