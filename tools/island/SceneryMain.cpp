// dino_scenery: scatters the island's trees, rocks and bushes.
//   dino_scenery --seed 7 --generated build/debug/generated
// rebuilds the island of that seed (its woods, hills and coast fields), checks it against
// Terrain/Island.bytes, reads the drink points of Terrain/IslandInfo.json and the creatures' spawn
// points of Data/JSON/MapAnimalData.json, and writes Terrain/Scenery.json (docs/ISLAND.md).
#include "IslandGenerator.h"
#include "SceneryScatter.h"

#include "engine/geometry/Heightmap.h"
#include "engine/platform/FileSystem.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Returns nothing after printing why, whether the file cannot be read or does not parse. With
// exceptions off, bad text yields a discarded value, which is what is tested here.
std::optional<nlohmann::json> ReadJson(const fs::path& file) {
    std::string error;
    auto text = engine::ReadFileText(file, &error);
    if (!text) {
        fmt::print(stderr, "SCENERY: {}\n", error);
        return std::nullopt;
    }
    nlohmann::json json = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) {
        fmt::print(stderr, "SCENERY: [{}] is not JSON\n", file.string());
        return std::nullopt;
    }
    return json;
}

// The key is looked up first because indexing a const json object with a missing key is undefined.
// Missing or non-numeric values count as 0.
float Number(const nlohmann::json& j, const char* key) {
    return j.contains(key) && j[key].is_number() ? j[key].get<float>() : 0.0f;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Scatters the island's scenery: writes Terrain/Scenery.json."};
    island::IslandSettings settings;
    fs::path generated;
    app.add_option("--seed", settings.seed, "seed of the island")->capture_default_str();
    app.add_option("--generated", generated, "folder of generated content (read and written)")->required();
    CLI11_PARSE(app, argc, argv);

    const island::Island generatedIsland = island::GenerateIsland(settings);
    const engine::Heightmap ground = generatedIsland.ToHeightmap();
    std::string error;
    auto onDisk = engine::ReadFileText(generated / "Terrain" / "Island.bytes", &error);
    // Compares byte for byte, so scenery is placed only on the very ground the generated folder
    // holds; a different seed or a changed generator result stops the run here.
    if (!onDisk || *onDisk != ground.ToBytes()) {
        fmt::print(stderr, "SCENERY: [seed {}] Terrain/Island.bytes is missing or from another seed\n",
                   settings.seed);
        return 1;
    }

    std::vector<glm::vec3> drinkStands;
    const auto info = ReadJson(generated / "Terrain" / "IslandInfo.json");
    if (!info) return 1;
    for (const auto& d : info->value("drinkPoints", nlohmann::json::array())) {
        // value() returns a copy, or the given default when the key is absent, and the reference
        // keeps it alive. Stands without exactly three entries are skipped.
        const auto& s = d.value("stand", nlohmann::json::array());
        if (s.size() == 3) drinkStands.push_back({s[0].get<float>(), s[1].get<float>(), s[2].get<float>()});
    }
    std::vector<glm::vec3> spawnPoints;
    const auto spawns = ReadJson(generated / "Data" / "JSON" / "MapAnimalData.json");
    if (!spawns) return 1;
    for (const auto& group : spawns->value("AnimalGroupList", nlohmann::json::array())) {
        for (const auto& animal : group.value("AnimalList", nlohmann::json::array())) {
            const auto& p = animal.value("pos", nlohmann::json::object());
            // An animal without a position becomes the point (0, 0, 0) and still counts in the
            // total printed at the end.
            spawnPoints.push_back({Number(p, "x"), Number(p, "y"), Number(p, "z")});
        }
    }

    // Both point lists have the same type, so swapping them would compile and exchange their
    // clearances.
    const auto items = island::ScatterScenery(generatedIsland, ground, spawnPoints, drinkStands);
    const fs::path out = generated / "Terrain" / "Scenery.json";
    std::error_code ec;
    // The error code form does not throw. The code is not examined, as a folder that could not be
    // made shows up as a failed write below.
    fs::create_directories(out.parent_path(), ec);
    if (!engine::WriteFileAtomic(out, island::SceneryJson(items, settings.seed), &error)) {
        fmt::print(stderr, "SCENERY: [{}] cannot be written: {}\n", out.string(), error);
        return 1;
    }
    fmt::print("SCENERY: seed {}: {} pieces of scenery, clear of {} spawn points\n", settings.seed,
               items.size(), spawnPoints.size());
    return 0;
}
