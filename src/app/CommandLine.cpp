#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdlib>

namespace app {

int ParseCommandLine(int argc, char** argv, CommandLine* cmd) {
    CLI::App cli{"Dino Isle: a tyrannosaur on an island"};
    cli.set_version_flag("--version", kVersion);
    cli.add_flag("--headless", cmd->headless, "Run without a window or sound card (virtual clock)");
    cli.add_option("--script", cmd->script, "Automation script to run (- for standard input)");
    cli.add_flag("--bot", cmd->bot, "Let the autoplay bot play");
    cli.add_option("--data-dir", cmd->dataDir, "Folder for saves and prefs (default: XDG data folder)");
    cli.add_option("--resources", cmd->resources, "Folder of the built-in resources");
    cli.add_option("--seed", cmd->seed, "Random seed");
    cli.add_option("--host-config", cmd->hostConfig, "File of configuration messages for the desktop host");
    cli.add_option("--frames", cmd->frames, "Stop after this many frames");
    CLI::App* check = cli.add_subcommand("data-check", "Validate the built-in tables and documents");
    check->fallthrough();
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    cmd->dataCheck = check->parsed();
    return -1;
}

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
