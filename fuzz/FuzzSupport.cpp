/*
 * These helpers give a fuzz target its own scratch directory, files inside it and a headless world
 * reading from them. Scratch() creates the directory on first use and FreshFolder() carves named
 * folders out of it. Finding() turns a broken expectation into an abort, which libFuzzer reports
 * as a crash.
 */
#include "FuzzSupport.h"

#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace fuzz {
namespace fs = std::filesystem;

namespace {

fs::path MakeScratch() {
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the six X's in place, so
    // pattern holds the real path afterwards.
    std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/dino-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("dino-fuzz: mkdtemp");
        std::abort();
    }
    return pattern;
}

void RemoveScratch() {
    std::error_code ec;
    fs::remove_all(Scratch(), ec);
}

}  // namespace

const fs::path& Scratch() {
    static const fs::path folder = [] {
        fs::path made = MakeScratch();
        std::atexit(RemoveScratch);
        return made;
    }();
    return folder;
}

fs::path FreshFolder(std::string_view name) {
    const fs::path folder = Scratch() / name;
    std::error_code ec;
    // Asking for the same name again empties the earlier folder.
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    return folder;
}

void WriteFile(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    // Truncating matters because targets rewrite the same path: a 3-byte input after a 10-byte one
    // must leave 3 bytes.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

fs::path ShippedResources() {
    return DINO_FUZZ_RESOURCE_DIR;
}

void QuietLog() {
    engine::Log::SetConsoleEnabled(false);
}

std::unique_ptr<engine::World> MakeWorld(const fs::path& resourceRoot, const fs::path& dataDir) {
    engine::WorldConfig config;
    config.headless = true;
    config.resourceRoot = resourceRoot;
    if (resourceRoot != ShippedResources()) config.extraResourceRoots.push_back(ShippedResources());
    config.dataDir = dataDir;
    // A fixed seed and device id keep these two settings the same from run to run.
    config.seed = 1;
    config.deviceIdOverride = "fuzz-device";
    return std::make_unique<engine::World>(std::move(config));
}

void Finding(std::string_view what, std::string_view detail) {
    std::fprintf(stderr, "dino-fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
    if (!detail.empty()) std::fprintf(stderr, "%.*s\n", static_cast<int>(detail.size()), detail.data());
    std::abort();
}

}  // namespace fuzz
