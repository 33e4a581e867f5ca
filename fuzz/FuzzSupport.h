// Shared parts of the fuzz targets: a scratch folder per process (removed at exit), a quiet log,
// and a headless World over chosen resource roots and a data folder.
#pragma once

#include "engine/world/World.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace fuzz {

/// The process's scratch folder (made on first use, removed with everything in it at exit).
const std::filesystem::path& Scratch();
/// A sub-folder of the scratch folder, emptied.
std::filesystem::path FreshFolder(std::string_view name);
/// Writes bytes to a file (creating its folders).
void WriteFile(const std::filesystem::path& file, std::string_view bytes);
/// The shipped resources of the source tree.
std::filesystem::path ShippedResources();
/// Turns the log's console output off (a fuzz run logs a warning per bad input).
void QuietLog();

/// A headless World: resourceRoot first, then the shipped resources; dataDir for saves.
std::unique_ptr<engine::World> MakeWorld(const std::filesystem::path& resourceRoot,
                                         const std::filesystem::path& dataDir);

/// Stops the run as a finding: prints what broke and aborts, so the fuzzer keeps the input.
[[noreturn]] void Finding(std::string_view what, std::string_view detail = {});

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
