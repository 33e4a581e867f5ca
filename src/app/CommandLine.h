// The program's command line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace app {

inline constexpr const char* kVersion = "0.1.0";
/// The exit code of a command line the program cannot run: a bad option or value.
inline constexpr int kUsageError = 2;

struct CommandLine {
    bool headless = false;
    bool bot = false;
    bool dataCheck = false;
    std::string script;
    std::filesystem::path dataDir;
    std::filesystem::path resources;
    std::filesystem::path hostConfig;
    std::uint64_t seed = 1;
    int frames = -1;
    // The window.
    /// Write the last frame as PNG; the run then steps a fixed 1/30 s per frame.
    std::filesystem::path screenshot;
    /// "Low", "Mid" or "High"; empty keeps the saved setting.
    std::string quality;
    /// Seconds of the day and night cycle to advance before the first frame is shown (< 0: none).
    float dayTime = -1.0f;
    int width = 1280;
    int height = 720;
    /// "player" (the follow camera) or "above" (high over the island).
    std::string view = "player";
    /// A script or picture run in the window begins at the loading screen, as a player's does,
    /// instead of with the run already started and the HUD up.
    bool fromLoading = false;
};

/// Fills cmd; returns -1 to go on, or the exit code when the program should stop (help, errors).
int ParseCommandLine(int argc, char** argv, CommandLine* cmd);

/// Whether folder looks like a resource root (the tables and prefabs are there); false with why.
bool IsResourceRoot(const std::filesystem::path& folder, std::string* why);

/// The resource root: --resources, else $DINOISLE_RESOURCES, else the source tree's resources.
std::filesystem::path ResolveResourceRoot(const CommandLine& cmd);
/// The generated content (island, map picture): $DINOISLE_GENERATED, else the build's folder.
std::filesystem::path ResolveGeneratedRoot(const CommandLine& cmd);

}  // namespace app
