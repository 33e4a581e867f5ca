// dino_island: generates the island into a folder of generated content.
//   dino_island --seed 7 --out build/debug/generated
// writes Terrain/Island.bytes, Terrain/IslandInfo.json and Map/IslandMap.png (docs/ISLAND.md).
#include "IslandGenerator.h"
#include "IslandMapPainter.h"
#include "IslandSurvey.h"

#include "engine/platform/FileSystem.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Uses the error-code overload so that a folder that can't be made throws no exception. The code
// isn't read: the result of the write that follows decides success, and its message is the one
// printed.
bool WriteOutput(const fs::path& file, std::string_view bytes) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::string error;
    if (!engine::WriteFileAtomic(file, bytes, &error)) {
        fmt::print(stderr, "ISLAND: [{}] cannot be written: {}\n", file.string(), error);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Generates the island: heightmap, map picture and island description."};
    island::IslandSettings settings;
    fs::path out;
    int mapSize = 1024;
    app.add_option("--seed", settings.seed, "seed of the island")->capture_default_str();
    app.add_option("--out", out, "folder of generated content")->required();
    app.add_option("--map-size", mapSize, "width and height of the map picture in pixels")
        ->capture_default_str()
        ->check(CLI::Range(64, 4096));
    // On a parse error, a missing --out or --help this macro returns from main with CLI11's exit
    // code, so no generating starts without valid options.
    CLI11_PARSE(app, argc, argv);

    const island::Island generated = island::GenerateIsland(settings);
    // The survey, the picture and both Terrain files all use this one heightmap, so they describe
    // the same ground.
    const engine::Heightmap heightmap = generated.ToHeightmap();
    const island::Survey survey = island::SurveyIsland(generated, heightmap);
    // Checked before anything is written, so a rejected seed leaves the output folder as it was.
    if (!survey.problems.empty()) {
        for (const std::string& problem : survey.problems)
            fmt::print(stderr, "ISLAND: [seed {}] {}\n", settings.seed, problem);
        fmt::print(stderr, "ISLAND: [seed {}] the island is not usable; try another seed\n", settings.seed);
        return 1;
    }

    const island::MapPicture picture = island::PaintMap(generated, heightmap, mapSize);
    // The && chain stops at the first file that fails: if IslandInfo.json can't be written, the
    // map isn't encoded, but Island.bytes stays on disk. The exit code is then 1.
    const bool ok = WriteOutput(out / "Terrain" / "Island.bytes", heightmap.ToBytes()) &&
                    WriteOutput(out / "Terrain" / "IslandInfo.json",
                                island::IslandInfoJson(generated, heightmap, survey)) &&
                    WriteOutput(out / "Map" / "IslandMap.png", island::EncodePng(picture));
    if (!ok) return 1;

    fmt::print(
        "ISLAND: seed {}: {} x {} samples, heights {:.1f}..{:.1f}, restart ground {:.2f}, nearest water "
        "{:.1f}, "
        "{} drink points, {} zones\n",
        settings.seed, heightmap.SampleCountX(), heightmap.SampleCountZ(), heightmap.MinHeight(),
        heightmap.MaxHeight(), survey.restartGroundHeight, survey.nearestWaterFromRestart,
        survey.drinkPoints.size(), survey.zones.size());
    return 0;
}
