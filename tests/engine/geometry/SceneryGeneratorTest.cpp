// The generated scenery of the build's island: every piece on dry ground that is not too steep
// for its kind, clear of the restart point, the drink points and every creature's spawn point;
// the kinds where they belong (palms by the sea, conifers on the hills); and a second run of the
// generator writing the same bytes.
#include "GeneratorRun.h"
#include "WorldFixture.h"
#include "engine/geometry/Heightmap.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::Heightmap;

using testing_support::GeneratedDir;

// One piece of scenery as read from a row of Scenery.json: the kind, the position in the world and
// the scale.
struct Piece {
    std::string kind;
    glm::vec3 pos;
    float scale;
};

class SceneryGeneratorTest : public ::testing::Test {
  protected:
    // The files are read once for all tests of the suite, into static fields that the tests only
    // read. The parses do not throw: a missing or broken file leaves its list empty, and SetUp
    // then reports the empty ones that the tests cannot do without.
    static void SetUpTestSuite() {
        island = Heightmap::LoadFile(GeneratedDir() / "Terrain" / "Island.bytes");
        const auto doc = nlohmann::json::parse(
            testing_support::ReadText(GeneratedDir() / "Terrain" / "Scenery.json"), nullptr, false);
        if (doc.is_object()) {
            // A row is an array without names: the kind at 0, x, y and z at 1 to 3, and the scale
            // at 5. The value at 4 is not needed here and is passed over.
            for (const auto& row : doc["items"])
                pieces.push_back({row[0].get<std::string>(),
                                  {row[1].get<float>(), row[2].get<float>(), row[3].get<float>()},
                                  row[5].get<float>()});
        }
        const auto spawns = nlohmann::json::parse(
            testing_support::ReadText(GeneratedDir() / "Data" / "JSON" / "MapAnimalData.json"), nullptr,
            false);
        if (spawns.is_object()) {
            // Spawn points are grouped in the file and are flattened into one list. Their height
            // is set to 0, as they are only used for distances on the ground plane.
            for (const auto& g : spawns["AnimalGroupList"])
                for (const auto& a : g["AnimalList"])
                    spawnPoints.push_back({a["pos"]["x"].get<float>(), 0.0f, a["pos"]["z"].get<float>()});
        }
        const auto info = nlohmann::json::parse(
            testing_support::ReadText(GeneratedDir() / "Terrain" / "IslandInfo.json"), nullptr, false);
        if (info.is_object()) {
            for (const auto& d : info["drinkPoints"])
                drinkStands.push_back({d["stand"][0].get<float>(), 0.0f, d["stand"][2].get<float>()});
            // Index 2 is z; the height at index 1 is left out, as for the drink points.
            const auto& r = info["restartPoint"];
            restart = {r[0].get<float>(), 0.0f, r[2].get<float>()};
        }
    }
    // The lists are filled by push_back and are static, so when the suite is repeated within one
    // process they would otherwise hold every entry twice.
    static void TearDownTestSuite() {
        island.reset();
        pieces.clear();
        spawnPoints.clear();
        drinkStands.clear();
    }
    void SetUp() override {
        // The tests use the island without asking whether it loaded, so each of them has to stop
        // here if it did not.
        ASSERT_TRUE(island);
        ASSERT_FALSE(pieces.empty()) << "no scenery generated";
        ASSERT_FALSE(spawnPoints.empty());
    }

    // Height is left out, so a piece on a slope above a point counts as just as close as one
    // beside it.
    static float FlatDistance(const glm::vec3& a, const glm::vec3& b) {
        return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
    }
    /// Distance to the nearest water within reach (reach when none), on a ring of samples.
    static float WaterWithin(const glm::vec3& p, float reach) {
        // The rings have radii 1, 3, 5 and so on, with 16 samples each, 0.3927 radians or 22.5
        // degrees apart. The result is the radius of the first ring that touches water, so it is
        // coarse, and a narrow pool between two samples can be missed.
        for (float r = 1.0f; r <= reach; r += 2.0f) {
            for (int k = 0; k < 16; ++k) {
                const float a = static_cast<float>(k) * 0.3927f;
                if (island->IsUnderwater(p.x + r * std::cos(a), p.z + r * std::sin(a))) return r;
            }
        }
        return reach;
    }

    static inline std::optional<Heightmap> island;
    static inline std::vector<Piece> pieces;
    static inline std::vector<glm::vec3> spawnPoints, drinkStands;
    static inline glm::vec3 restart{0.0f};
};

TEST_F(SceneryGeneratorTest, EveryPieceStandsOnDryGroundItsKindCanHold) {
    // Degrees a kind may stand on (the generator's limits, with room for two-decimal positions).
    const std::map<std::string, float> maxSlope = {
        {"palm", 28.5f}, {"broadleaf", 28.5f}, {"conifer", 28.5f}, {"bush", 32.5f}, {"rock", 40.5f}};
    for (const Piece& p : pieces) {
        // An unknown kind must stop the test here, because the at() below would throw for it.
        ASSERT_TRUE(maxSlope.count(p.kind)) << "unknown kind " << p.kind;
        const std::string where = p.kind + " at " + std::to_string(p.pos.x) + ", " + std::to_string(p.pos.z);
        EXPECT_FALSE(island->IsUnderwater(p.pos.x, p.pos.z)) << where;
        EXPECT_GT(p.pos.y, island->WaterLevel() + 0.25f) << where;
        // The height in the file has to match the ground at the same x and z; the small tolerance
        // leaves room for rounded positions.
        EXPECT_NEAR(p.pos.y, island->HeightAt(p.pos.x, p.pos.z), 0.02f) << where << " floats or sinks";
        EXPECT_LE(island->SlopeDegreesAt(p.pos.x, p.pos.z), maxSlope.at(p.kind)) << where;
        EXPECT_GT(p.scale, 0.0f) << where;
    }
}

TEST_F(SceneryGeneratorTest, NothingStandsOnTheRestartPointDrinkPointsOrSpawnPoints) {
    for (const Piece& p : pieces) {
        const std::string where = p.kind + " at " + std::to_string(p.pos.x) + ", " + std::to_string(p.pos.z);
        EXPECT_GE(FlatDistance(p.pos, restart), 14.0f) << where;
        for (const glm::vec3& d : drinkStands)
            EXPECT_GE(FlatDistance(p.pos, d), 3.98f) << where;
        // A bush may stand one unit closer to a spawn point than trees and rocks.
        const float clearance = p.kind == "bush" ? 2.48f : 3.48f;
        // This is an ASSERT, unlike the checks above, so the first blocked spawn point ends the
        // test. Every piece is paired with every spawn point, and one bad layout could otherwise
        // give a flood of failures.
        for (const glm::vec3& s : spawnPoints)
            ASSERT_GE(FlatDistance(p.pos, s), clearance) << where << " blocks a spawn point";
    }
}

TEST_F(SceneryGeneratorTest, KindsGrowWhereTheyBelong) {
    // The pointers refer to elements of pieces, which is not changed while a test runs.
    std::map<std::string, std::vector<const Piece*>> byKind;
    for (const Piece& p : pieces)
        byKind[p.kind].push_back(&p);
    // Each kind must occur before its mean is taken, as meanHeight divides by the number of
    // pieces. The lookup with [] makes an empty list for a kind that is absent, so it is this
    // check that reports it.
    for (const char* kind : {"palm", "broadleaf", "conifer", "rock", "bush"})
        ASSERT_FALSE(byKind[kind].empty()) << "no " << kind;
    const auto meanHeight = [&](const char* kind) {
        double sum = 0.0;
        for (const Piece* p : byKind[kind])
            sum += p->pos.y;
        return sum / static_cast<double>(byKind[kind].size());
    };
    // Palms by the water, conifers up in the hills, broadleaf woods between.
    EXPECT_LT(meanHeight("palm"), meanHeight("broadleaf"));
    EXPECT_GT(meanHeight("conifer"), meanHeight("broadleaf") + 3.0);
    int palmsBySea = 0;
    // Each comparison adds 0 or 1. With a reach of 31 the last ring returns 31 as well, the same
    // as finding nothing, so a palm counts only if water shows up on a ring of radius 29 or less.
    for (const Piece* p : byKind["palm"])
        palmsBySea += WaterWithin(p->pos, 31.0f) < 31.0f;
    // At least nine palms in ten, worked out in whole numbers: of 50 palms 45 are enough, as 45 *
    // 10 = 50 * 9.
    EXPECT_GE(palmsBySea * 10, static_cast<int>(byKind["palm"].size()) * 9) << "palms stand near the water";
}

TEST_F(SceneryGeneratorTest, ASecondRunWritesTheSameBytesAndRefusesAnotherIsland) {
    testing_support::GeneratorRun generator;
    generator.Load("SceneryGenerator");
    // Load can skip or fail the test, but that ends only Load itself, so the test has to leave by
    // its own return.
    if (IsSkipped() || HasFatalFailure()) return;
    const std::string seed = generator.Recorded();

    testing_support::TempDir again;
    // These are the generator's inputs, copied so that it can work in a folder of its own.
    // Scenery.json is left out on purpose: the one compared below must have been written by this
    // run.
    for (const char* file :
         {"Terrain/Island.bytes", "Terrain/IslandInfo.json", "Data/JSON/MapAnimalData.json"}) {
        // copy_file does not create folders, so the parent folder has to exist first.
        fs::create_directories((again.Path() / file).parent_path());
        fs::copy_file(GeneratedDir() / file, again.Path() / file);
    }
    const auto run = [&](const std::string& withSeed) {
        return generator.Run("--seed " + withSeed + " --generated \"" + again.Path().string() + "\"");
    };
    const auto first = run(seed);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_TRUE(testing_support::ReadText(again.Path() / "Terrain" / "Scenery.json") ==
                testing_support::ReadText(GeneratedDir() / "Terrain" / "Scenery.json"))
        << "two runs of seed " << seed << " differ";
    // Another seed's island is not the one on disk: the scenery would not fit it.
    EXPECT_NE(run(std::to_string(std::stoul(seed) + 1)).exitCode, 0);
}

}  // namespace
