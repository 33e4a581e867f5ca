// dino_spawns: builds the creature spawn layout from the generated island.
//   dino_spawns --generated build/debug/generated
// reads Terrain/Island.bytes and Terrain/IslandInfo.json, writes Data/JSON/MapAnimalData.json.
#include "SpawnLayout.h"

#include "engine/geometry/Heightmap.h"
#include "engine/platform/FileSystem.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

// Loads the terrain and the zone points, lays out the creatures, then writes the document. Any
// failed load prints its reason to stderr and returns 1 before the output folder is touched.
int main(int argc, char** argv) {
    CLI::App app{"Places the island's creatures: writes the spawn document."};
    fs::path generated;
    std::uint64_t seed = 11;
    app.add_option("--generated", generated, "folder of generated content (read and written)")->required();
    app.add_option("--seed", seed, "seed of the layout")->capture_default_str();
    // The macro returns from main itself on --help or bad arguments, so the folder is known to be
    // given below.
    CLI11_PARSE(app, argc, argv);

    std::string error;
    auto ground = engine::Heightmap::LoadFile(generated / "Terrain" / "Island.bytes", &error);
    if (!ground) {
        fmt::print(stderr, "SPAWNS: {}\n", error);
        return 1;
    }
    const fs::path infoFile = generated / "Terrain" / "IslandInfo.json";
    auto infoText = engine::ReadFileText(infoFile, &error);
    if (!infoText) {
        fmt::print(stderr, "SPAWNS: {}\n", error);
        return 1;
    }
    // Malformed text yields a discarded value instead of an exception; it is not an object, so
    // ReadZones rejects it with its "zones" message.
    const nlohmann::json info = nlohmann::json::parse(*infoText, nullptr, /*allow_exceptions=*/false);
    auto zones = spawns::ReadZones(info, &error);
    if (!zones) {
        fmt::print(stderr, "SPAWNS: [{}] {}\n", infoFile.string(), error);
        return 1;
    }
    const auto groups = spawns::BuildLayout(*ground, *zones, seed);
    // The plans add up to 170 creatures. A kind with no usable point adds none: without good
    // hills, kinds 4, 10 and 13 drop out, leaving 143.
    std::size_t count = 0;
    for (const auto& g : groups)
        count += g.animals.size();

    const fs::path out = generated / "Data" / "JSON" / "MapAnimalData.json";
    std::error_code ec;
    // An existing folder is no error here, and the error_code overload reports failure without
    // throwing.
    fs::create_directories(out.parent_path(), ec);
    if (!engine::WriteFileAtomic(out, spawns::ToDocument(groups), &error)) {
        fmt::print(stderr, "SPAWNS: [{}] cannot be written: {}\n", out.string(), error);
        return 1;
    }
    fmt::print("SPAWNS: {} creatures in {} groups\n", count, groups.size());
    return 0;
}
