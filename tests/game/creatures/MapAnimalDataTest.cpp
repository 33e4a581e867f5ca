// The spawn layout document: fields read with their defaults, broken entries reported and left
// out, a missing document leaves the island empty, and the layout the build generates fits the
// island (count, kinds, on the ground, dry, clear of the restart point, turtles by the water).
#include "GeneratorRun.h"
#include "WorldFixture.h"
#include "engine/core/Log.h"
#include "engine/geometry/Heightmap.h"
#include "game/creatures/MapAnimalData.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using game::MapAnimalData;
using testing_support::TempDir;
using testing_support::WorldFixture;

// Base for the tests that bring their own document. GoogleTest builds a new fixture object for
// each test, so each starts with its own resource directory and sees no document written by
// another.
class MapAnimalDataDoc : public WorldFixture {
  protected:
    /// A world whose only resource is the given spawn document ("" for none).
    MapAnimalData& LoadDocument(const std::string& text) {
        // Written before the world is made over this directory, so the document is in place
        // whenever it is first looked up. Empty text writes nothing but also removes nothing:
        // after an earlier call in the same test, the old document would still be there.
        if (!text.empty()) resources.Write("Data/JSON/MapAnimalData.json", text);
        MakeWorld(resources.Path());
        return MapAnimalData::Instance();
    }
    TempDir resources;
};

TEST_F(MapAnimalDataDoc, ReadsEntriesWithTheirDefaults) {
    // Opened before the load, since the checks at the end rely on it having seen all that loading
    // logs.
    LogCapture log;
    const MapAnimalData& doc = LoadDocument(R"({"AnimalGroupList": [
        {"groupPos": {"x": 10, "y": 1, "z": 20},
         "AnimalList": [
            {"animalId": 7},
            {"animalId": 12, "rebornTime": 45.5, "pos": {"x": 101.25, "y": 2.5, "z": 88},
             "rotate": {"x": 0, "y": 270, "z": 0}},
            {"pos": {"z": 4}}
         ]},
        {"groupPos": {"x": 1, "y": 2, "z": 3}}
    ]})");

    ASSERT_EQ(doc.mapAnimalData.AnimalGroupList.size(), 2u);
    const auto& first = doc.mapAnimalData.AnimalGroupList[0];
    EXPECT_EQ(first.groupPos, glm::vec3(10, 1, 20));
    ASSERT_EQ(first.AnimalList.size(), 3u);

    EXPECT_EQ(first.AnimalList[0].animalId, 7);
    // 3 seconds is the default respawn time when the key is left out; the generated layout test
    // relies on the same number.
    EXPECT_FLOAT_EQ(first.AnimalList[0].rebornTime, 3.0f);
    EXPECT_EQ(first.AnimalList[0].pos, glm::vec3(0.0f));
    EXPECT_EQ(first.AnimalList[0].rotate, glm::vec3(0.0f));

    EXPECT_EQ(first.AnimalList[1].animalId, 12);
    EXPECT_FLOAT_EQ(first.AnimalList[1].rebornTime, 45.5f);
    // Exact comparison works here because 101.25, 2.5 and 88 have exact binary float values.
    EXPECT_EQ(first.AnimalList[1].pos, glm::vec3(101.25f, 2.5f, 88.0f));
    EXPECT_EQ(first.AnimalList[1].rotate, glm::vec3(0, 270, 0));

    // A vector with members left out keeps 0 for them; an entry without an id is kind 1.
    EXPECT_EQ(first.AnimalList[2].animalId, 1);
    EXPECT_EQ(first.AnimalList[2].pos, glm::vec3(0, 0, 4));

    // A group without a list stays in the document as an empty group, so the group count is 2
    // while the second adds nothing to the animal count: 3 + 0 = 3.
    EXPECT_TRUE(doc.mapAnimalData.AnimalGroupList[1].AnimalList.empty());
    EXPECT_EQ(doc.AnimalCount(), 3u);
    // Left-out fields and a left-out list are legal, so defaults must be filled in silently.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// One faulty document and what loading it must yield. The name labels failures and also becomes
// part of the test's name.
struct BadCase {
    const char* name;
    const char* document;
    const char* warning;      ///< a warning line must contain this
    std::size_t animalCount;  ///< entries that survive
};

class MapAnimalDataBadEntries : public MapAnimalDataDoc, public ::testing::WithParamInterface<BadCase> {};

TEST_P(MapAnimalDataBadEntries, WarnsWithThePlaceAndKeepsTheRest) {
    const BadCase& c = GetParam();
    LogCapture log;
    const MapAnimalData& doc = LoadDocument(c.document);
    // The two checks are separate searches of the log: one for the document's prefix, one for the
    // path to the faulty place.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "DOC: [MapAnimalData]")) << c.name;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning)) << c.name;
    EXPECT_EQ(doc.AnimalCount(), c.animalCount) << c.name;
}

// A fault inside an entry costs only that field, so the entry still counts. Only an element that
// is no object is dropped: in the first case the 5 goes and the entry with id 2 stays, giving 1. A
// group list of the wrong type leaves 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapAnimalDataBadEntries,
    ::testing::Values(
        BadCase{"entry not an object", R"({"AnimalGroupList":[{"AnimalList":[5, {"animalId":2}]}]})",
                "AnimalGroupList[0].AnimalList[0]", 1},
        BadCase{"respawn time as text keeps the default",
                R"({"AnimalGroupList":[{"AnimalList":[{"animalId":2,"rebornTime":"soon"}]}]})",
                "AnimalGroupList[0].AnimalList[0].rebornTime", 1},
        BadCase{"fractional id", R"({"AnimalGroupList":[{"AnimalList":[{"animalId":2.5}]}]})",
                "AnimalList[0].animalId", 1},
        BadCase{"position as a list", R"({"AnimalGroupList":[{"AnimalList":[{"pos":[1,2,3]}]}]})",
                "AnimalList[0].pos", 1},
        BadCase{"misspelt key", R"({"AnimalGroupList":[{"AnimalList":[{"animalID":4}]}]})",
                "unknown key \"AnimalGroupList[0].AnimalList[0].animalID\"", 1},
        BadCase{"group list not a list", R"({"AnimalGroupList":{"AnimalList":[]}})", "AnimalGroupList", 0}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "fractional id" becomes
        // "fractional_id". Names must stay distinct after this replacement.
        std::string n = info.param.name;
        // std::isalnum is undefined for negative values, which a plain char may hold, hence the
        // cast.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// The parameterized cases count survivors; this one looks at the values, showing that a bad
// respawn time leaves the id beside it intact.
TEST_F(MapAnimalDataDoc, BadValueKeepsTheDefault) {
    const MapAnimalData& doc =
        LoadDocument(R"({"AnimalGroupList":[{"AnimalList":[{"animalId":9,"rebornTime":"soon"}]}]})");
    ASSERT_EQ(doc.AnimalCount(), 1u);
    EXPECT_EQ(doc.mapAnimalData.AnimalGroupList[0].AnimalList[0].animalId, 9);
    EXPECT_FLOAT_EQ(doc.mapAnimalData.AnimalGroupList[0].AnimalList[0].rebornTime, 3.0f);
}

TEST_F(MapAnimalDataDoc, MissingOrUnreadableDocumentLeavesTheIslandEmpty) {
    {
        // Each capture lives in its own block, so a message from one load cannot satisfy the check
        // for another. The missing document has to come first, while the directory still holds
        // none.
        LogCapture log;
        const MapAnimalData& doc = LoadDocument("");
        EXPECT_TRUE(doc.mapAnimalData.AnimalGroupList.empty());
        EXPECT_TRUE(
            log.Contains(LogLevel::Warning, "DOC: [MapAnimalData] no document \"Data/JSON/MapAnimalData\""));
    }
    // The first text breaks off and is not valid JSON; the second is valid but has a list at its
    // root. Both are errors, whereas a missing document is only a warning.
    for (const char* text : {"{\"AnimalGroupList\": [", "[1, 2]"}) {
        LogCapture log;
        const MapAnimalData& doc = LoadDocument(text);
        EXPECT_TRUE(doc.mapAnimalData.AnimalGroupList.empty()) << text;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "DOC: [MapAnimalData]")) << text;
    }
}

TEST_F(MapAnimalDataDoc, IsReadOnlyAndTheAuthoringCopyReadsBackTheSame) {
    MapAnimalData& doc = LoadDocument(
        R"({"AnimalGroupList":[{"groupPos":{"x":1,"y":2,"z":3},"AnimalList":[
            {"animalId":14,"rebornTime":90,"pos":{"x":0.1,"y":2.25,"z":-3},"rotate":{"x":0,"y":45,"z":0}}]}]})");
    EXPECT_FALSE(doc.IsCreateAnotherData);
    // Saving reports success even though it leaves the writable directory empty, so the return
    // value does not tell that a file was written.
    EXPECT_TRUE(doc.SaveData(doc.ToJsonText()));
    EXPECT_TRUE(fs::is_empty(DataDir()));  // nothing written to the writable directory

    TempDir folder;
    ASSERT_TRUE(doc.SaveEditorData(folder.Path()));
    auto again = MapAnimalData::Parse(testing_support::ReadText(folder.Path() / "MapAnimalData.txt"));
    ASSERT_TRUE(again.has_value());
    ASSERT_EQ(again->AnimalGroupList.size(), 1u);
    ASSERT_EQ(again->AnimalGroupList[0].AnimalList.size(), 1u);
    const auto& a = again->AnimalGroupList[0].AnimalList[0];
    EXPECT_EQ(a.animalId, 14);
    EXPECT_FLOAT_EQ(a.rebornTime, 90.0f);
    // 0.1 has no exact binary form, so this equality holds only if the text carries enough digits
    // to restore the same float.
    EXPECT_EQ(a.pos, glm::vec3(0.1f, 2.25f, -3.0f));
    EXPECT_EQ(a.rotate, glm::vec3(0, 45, 0));
    EXPECT_EQ(again->AnimalGroupList[0].groupPos, glm::vec3(1, 2, 3));
}

// The layout the build generates, as the game loads it: shipped resources, then generated content.
class GeneratedSpawnLayout : public WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // The base SetUp must run first, because it provides the world whose resources gain this
        // root. The root must be added before the test body asks for the layout.
        world->GetResources().AddRoot(DINO_TEST_GENERATED_DIR);
    }
};

TEST_F(GeneratedSpawnLayout, FitsTheIsland) {
    // Covers both the layout and the heightmap load, so a warning from either one fails the test.
    LogCapture log;
    const MapAnimalData& doc = MapAnimalData::Instance();
    auto island = engine::Heightmap::Load(world->GetResources(), "Terrain/Island");
    ASSERT_TRUE(island.has_value());
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);

    const std::size_t count = doc.AnimalCount();
    EXPECT_GE(count, 150u);
    EXPECT_LE(count, 250u);

    // Whether any water lies within radius of (x, z), on the heightmap's grid.
    auto waterNear = [&](float x, float z, float radius) {
        // Samples the square around the point in steps of 1 and keeps the offsets inside the
        // circle. With radius 12, (12, 0) counts as 144 <= 144, while the corner (12, 12) is
        // skipped as 288 > 144.
        for (float dz = -radius; dz <= radius; dz += 1.0f)
            for (float dx = -radius; dx <= radius; dx += 1.0f)
                if (dx * dx + dz * dz <= radius * radius && island->IsUnderwater(x + dx, z + dz)) return true;
        return false;
    };

    std::map<int, int> perKind;
    for (const auto& group : doc.mapAnimalData.AnimalGroupList) {
        for (const auto& a : group.AnimalList) {
            ++perKind[a.animalId];
            const std::string where =
                fmt::format("id {} at ({}, {}, {})", a.animalId, a.pos.x, a.pos.y, a.pos.z);
            EXPECT_GE(a.animalId, 1) << where;
            EXPECT_LE(a.animalId, 14) << where;
            EXPECT_TRUE(island->Contains(a.pos.x, a.pos.z)) << where;
            // The absolute difference catches both floating and buried creatures.
            EXPECT_LT(std::abs(a.pos.y - island->HeightAt(a.pos.x, a.pos.z)), 0.05f) << where;
            EXPECT_LE(island->WaterDepthAt(a.pos.x, a.pos.z), 0.3f) << where;
            // Distance to the restart point is compared squared, without a root: an offset of (15,
            // 20) gives 225 + 400 = 625, exactly 25 squared, and just passes.
            const float dx = a.pos.x - 265.0f, dz = a.pos.z - 247.0f;
            EXPECT_GE(dx * dx + dz * dz, 25.0f * 25.0f) << where;
            // Strictly above the default of 3, so an entry generated without a respawn time fails.
            EXPECT_GT(a.rebornTime, 3.0f) << where;
            if (a.animalId == 1 || a.animalId == 2 || a.animalId == 6) {
                EXPECT_TRUE(waterNear(a.pos.x, a.pos.z, 12.0f)) << where << " is far from water";
            }
        }
    }
    // Indexing the map inserts 0 for a kind that never occurred, so a missing kind shows up as a
    // failed check.
    for (int id = 1; id <= 14; ++id)
        EXPECT_GT(perKind[id], 0) << "no creature of kind " << id;
    // The recruitable kind is rare.
    EXPECT_LE(perKind[14], 8);
}

// A second run of the generator on a copy of the island writes the same bytes as the build's.
TEST(SpawnGeneratorRun, SameInputGivesTheSameDocument) {
    const fs::path generated = testing_support::GeneratedDir();
    testing_support::GeneratorRun generator;
    generator.Load("SpawnGenerator");
    // A skip or fatal failure inside Load only leaves that helper, so the test has to stop itself
    // here.
    if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) return;

    TempDir again;
    fs::create_directories(again.Path() / "Terrain");
    // Only the terrain inputs are copied, not the build's layout, so the document compared below
    // can only come from this run.
    for (const char* file : {"Island.bytes", "IslandInfo.json"})
        fs::copy_file(generated / "Terrain" / file, again.Path() / "Terrain" / file);
    const auto result =
        generator.Run("--generated \"" + again.Path().string() + "\" --seed " + generator.Recorded());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string built = testing_support::ReadText(generated / "Data" / "JSON" / "MapAnimalData.json");
    // Without this, two empty texts would compare equal and pass.
    ASSERT_FALSE(built.empty());
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both whole documents.
    EXPECT_TRUE(built == testing_support::ReadText(again.Path() / "Data" / "JSON" / "MapAnimalData.json"));
}

}  // namespace
