/*
 * Checks a terrain height grid in two stages: first on small grids whose answers can be worked out
 * by hand, then on the island that the build's generator wrote to disk. The hand-made part covers
 * the byte format, with good bytes edited one field at a time, then sampling, normals, water depth
 * and bounds. The island part loads the heights and their JSON description once per suite into
 * static members, and each test compares the two or measures the ground itself. The last test runs
 * the generator again and compares its output with the build's, which ties the stored files to
 * their seed.
 */
#include "engine/geometry/Heightmap.h"

#include "GeneratorRun.h"
#include "WorldFixture.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::Heightmap;
using engine::LogCapture;
using engine::LogLevel;
using testing_support::TempDir;

constexpr float kPi = 3.14159265f;

float Degrees(float radians) {
    return radians * 180.0f / kPi;
}

// A 3 x 3 grid with cell size 2 whose corner is at (10, 20): not a plane, so bilinear sampling
// differs from any single triangle through the corners.
//        i=0  i=1  i=2
//   j=2   1    3    5      (z = 24)
//   j=1   2   10    6      (z = 22)
//   j=0   0    4    8      (z = 20)
Heightmap Bumpy() {
    // The heights are listed from j = 0 upward, so the list reads the drawing from its bottom row
    // to its top. The water level of 1.5 lies between the heights, which leaves some samples wet
    // and others dry.
    return Heightmap(3, 3, 2.0f, {10.0f, 20.0f}, 1.5f, {0, 4, 8, 2, 10, 6, 1, 3, 5});
}

// A plane h = a x + b z + c sampled on a grid.
Heightmap Plane(float a, float b, float c) {
    // With cell size 1 and the corner at zero, world x and z equal the sample indices. The grid
    // spans x from 0 to 5 and z from 0 to 4; positions beyond that are held at the edge and no
    // longer follow the plane.
    std::vector<float> heights;
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 6; ++i)
            heights.push_back(a * static_cast<float>(i) + b * static_cast<float>(j) + c);
    return Heightmap(6, 5, 1.0f, {0.0f, 0.0f}, 0.0f, heights);
}

// Overwrites four existing bytes, lowest byte first, whatever the byte order of the machine; it
// does not grow the string, so at + 4 must not exceed its size. Writing 2 at offset 4 stores 02 00
// 00 00.
void PutU32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        bytes[at + k] = static_cast<char>((v >> (8 * k)) & 0xffu);
}

// Passes the bit pattern on unchanged, so NaN and infinity can be planted in a header or a height.
void PutF32(std::string& bytes, std::size_t at, float v) {
    PutU32(bytes, at, std::bit_cast<std::uint32_t>(v));
}

// Inverse of PutU32. The step through unsigned char matters where char is signed: a byte 0xff
// would otherwise widen to 0xffffffff and set the bits of all the higher bytes.
std::uint32_t GetU32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + k])) << (8 * k);
    return v;
}

void ExpectSameHeightmap(const Heightmap& a, const Heightmap& b) {
    EXPECT_EQ(a.SampleCountX(), b.SampleCountX());
    EXPECT_EQ(a.SampleCountZ(), b.SampleCountZ());
    EXPECT_EQ(a.CellSize(), b.CellSize());
    EXPECT_EQ(a.Origin(), b.Origin());
    EXPECT_EQ(a.WaterLevel(), b.WaterLevel());
    // The fatal check leaves this function before the loop could index past the shorter list. The
    // heights are then compared as bits, because 0.0f == -0.0f would hide a lost sign.
    ASSERT_EQ(a.Heights().size(), b.Heights().size());
    for (std::size_t k = 0; k < a.Heights().size(); ++k)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(a.Heights()[k]), std::bit_cast<std::uint32_t>(b.Heights()[k]))
            << k;
}

// --- Format ---------------------------------------------------------------------------------

TEST(HeightmapTest, BytesRoundTripKeepsEveryFieldAndEveryBitOfTheHeights) {
    // The values are ones that a lossy path would change: a negative zero, the smallest denormal,
    // and fractions such as 1/3 that have no short decimal form.
    const Heightmap original(4, 3, 0.75f, {-12.5f, 300.25f}, -0.25f,
                             {0.0f, -0.0f, 1.0f / 3.0f, -8.125f, 1e-7f, 42.0f, -1e6f, 2.5f, 7.0f, -3.75f,
                              0.1f, std::numeric_limits<float>::denorm_min()});
    const std::string bytes = original.ToBytes();

    // The documented layout: magic, then little-endian fields, then the heights row by row.
    ASSERT_EQ(bytes.size(), Heightmap::kHeaderSize + 12 * sizeof(float));
    EXPECT_EQ(bytes.substr(0, 4), "DIHM");
    EXPECT_EQ(GetU32(bytes, 4), 1u);
    EXPECT_EQ(GetU32(bytes, 8), 4u);
    EXPECT_EQ(GetU32(bytes, 12), 3u);
    EXPECT_EQ(GetU32(bytes, 16), std::bit_cast<std::uint32_t>(0.75f));
    EXPECT_EQ(GetU32(bytes, 28), std::bit_cast<std::uint32_t>(-0.25f));
    // The heights start at byte 32 and take four bytes each, so this is the fourth one, sample (3,
    // 0).
    EXPECT_EQ(GetU32(bytes, 32 + 3 * 4), std::bit_cast<std::uint32_t>(-8.125f));

    std::string error;
    const auto parsed = Heightmap::FromBytes(bytes, &error);
    ASSERT_TRUE(parsed) << error;
    ExpectSameHeightmap(*parsed, original);
    // The extremes have no field in the header, so the parsed grid must get them from the samples.
    EXPECT_EQ(parsed->MinHeight(), -1e6f);
    EXPECT_EQ(parsed->MaxHeight(), 42.0f);

    // The same through a file, and through a byte buffer.
    TempDir dir;
    ASSERT_TRUE(original.SaveFile(dir.Path() / "Island.bytes", &error)) << error;
    const auto loaded = Heightmap::LoadFile(dir.Path() / "Island.bytes", &error);
    ASSERT_TRUE(loaded) << error;
    ExpectSameHeightmap(*loaded, original);
    const std::vector<std::uint8_t> buffer(bytes.begin(), bytes.end());
    const auto fromBuffer = Heightmap::FromBytes(std::span<const std::uint8_t>(buffer), &error);
    ASSERT_TRUE(fromBuffer) << error;
    ExpectSameHeightmap(*fromBuffer, original);
}

TEST(HeightmapTest, BadOrTruncatedDataIsRefusedWithAReason) {
    const std::string good = Bumpy().ToBytes();
    // The input is a function, so each row's bytes are built when the loop reaches that row.
    struct Case {
        const char* name;
        std::function<std::string()> bytes;
        const char* reason;  ///< part of the message
    };
    // Turns an edit into a function that applies it to a fresh copy of the good bytes, so edits
    // never add up from row to row. The edit is captured by value because the parameter is gone by
    // the time the row runs.
    auto edited = [&](std::function<void(std::string&)> edit) {
        return [&good, edit] {
            std::string b = good;
            edit(b);
            return b;
        };
    };
    // Comparisons with NaN are false, so a test such as size <= 0 would let it pass; NaN therefore
    // needs rows of its own.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The good data is 32 header bytes plus 9 heights of 4, 68 in all. The text row has 40
    // characters, enough to get past the length check and be refused for its magic. Declaring 4
    // rows asks for 12 heights, 48 bytes, where 36 are stored. The NaN height sits at index 2 * 3
    // + 1 = 7, which is column 1 of row 2 and gives the "(1, 2)" in the message.
    const Case cases[] = {
        {"empty", [] { return std::string(); }, "too short"},
        {"header cut short", [&] { return good.substr(0, 20); }, "too short"},
        {"wrong magic", edited([](std::string& b) { b[0] = 'P'; }), "wrong magic"},
        {"a text file", [] { return std::string("this is not a heightmap at all, honestly"); },
         "wrong magic"},
        {"newer version", edited([](std::string& b) { PutU32(b, 4, 2); }), "unsupported version 2"},
        {"one sample wide", edited([](std::string& b) { PutU32(b, 8, 1); }), "out of range"},
        {"no rows", edited([](std::string& b) { PutU32(b, 12, 0); }), "out of range"},
        // Counts whose product overflows 32 bits must not lead to a small allocation.
        {"absurd counts", edited([](std::string& b) {
             // Multiplied in 32 bits, these two counts wrap round to 1, so a size computed that
             // way would look tiny. The counts must be refused before any size is derived from
             // them.
             PutU32(b, 8, 0xffffffffu);
             PutU32(b, 12, 0xffffffffu);
         }),
         "out of range"},
        {"zero cell size", edited([](std::string& b) { PutF32(b, 16, 0.0f); }), "cell size"},
        {"negative cell size", edited([](std::string& b) { PutF32(b, 16, -1.0f); }), "cell size"},
        {"NaN cell size", edited([&](std::string& b) { PutF32(b, 16, nan); }), "cell size"},
        {"infinite origin",
         edited([](std::string& b) { PutF32(b, 20, std::numeric_limits<float>::infinity()); }),
         "not a finite number"},
        {"NaN water level", edited([&](std::string& b) { PutF32(b, 28, nan); }), "not a finite number"},
        {"last byte missing", [&] { return good.substr(0, good.size() - 1); }, "truncated"},
        {"heights missing", [&] { return good.substr(0, Heightmap::kHeaderSize); }, "truncated"},
        {"more samples declared than stored", edited([](std::string& b) { PutU32(b, 12, 4); }), "truncated"},
        {"bytes after the heights", [&] { return good + std::string(4, '\0'); }, "unexpected bytes"},
        {"NaN height", edited([&](std::string& b) { PutF32(b, 32 + 4 * (2 * 3 + 1), nan); }),
         "sample (1, 2)"},
    };
    for (const Case& c : cases) {
        // A new string for each row keeps the reason of an earlier row from satisfying this one.
        std::string error;
        const std::string bytes = c.bytes();
        EXPECT_FALSE(Heightmap::FromBytes(bytes, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(HeightmapTest, LoadingAResourceLogsWhatWentWrongAndNamesTheFile) {
    TempDir dir;
    const std::string good = Bumpy().ToBytes();
    dir.Write("Terrain/Good.bytes", good);
    // Six bytes fewer leaves 62: the header is whole and the cut falls inside the eighth height,
    // so the loss shows up in the heights and not in the header.
    dir.Write("Terrain/Cut.bytes", good.substr(0, good.size() - 6));
    const engine::Resources resources(dir.Path());

    // The capture has to exist before the first load, and it keeps collecting. That is why the
    // check for no warnings or errors comes before the loads that are meant to fail.
    LogCapture log;
    const auto loaded = Heightmap::Load(resources, "Terrain/Good");
    ASSERT_TRUE(loaded);
    ExpectSameHeightmap(*loaded, Bumpy());
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);

    // An absent resource is a warning, while one that exists but cannot be parsed is an error. The
    // name is given without its extension, yet the parse message names the actual file.
    EXPECT_FALSE(Heightmap::Load(resources, "Terrain/Missing"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "TERRAIN: [Terrain/Missing] not found"));

    EXPECT_FALSE(Heightmap::Load(resources, "Terrain/Cut"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "TERRAIN: [Terrain/Cut]"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Cut.bytes: truncated"));

    // A path that climbs out of the resource folder must be reported as refused, not merely as not
    // found.
    EXPECT_FALSE(Heightmap::Load(resources, "../Terrain/Good"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "refused"));

    std::string error;
    // Loading by file path reports through the string instead of the log, and the text still has
    // to name the file.
    EXPECT_FALSE(Heightmap::LoadFile(dir.Path() / "nowhere.bytes", &error));
    EXPECT_NE(error.find("nowhere.bytes"), std::string::npos) << error;
}

// --- Sampling -------------------------------------------------------------------------------

TEST(HeightmapTest, HeightAtIsBilinearBetweenSamplesAndHeldAtTheEdgesOutside) {
    const Heightmap hm = Bumpy();
    struct Case {
        float x, z, height;
    };
    // At the cell centre (11, 21) the corners 0, 4, 2 and 10 average to 4, while a cell split into
    // triangles would give 5 or 3 depending on the diagonal. Outside, each axis is held
    // separately: (99, -99) becomes the corner (14, 20) with height 8, and (14.001, 23) becomes x
    // = 14, halfway between 6 and 5.
    const Case cases[] = {
        // On the samples.
        {10, 20, 0},
        {12, 20, 4},
        {14, 20, 8},
        {10, 22, 2},
        {12, 22, 10},
        {14, 24, 5},
        {10, 24, 1},
        // Halfway along edges.
        {11, 20, 2},
        {12, 21, 7},
        {13, 24, 4},
        // Cell centres: the mean of the four corners, which no single triangle gives.
        {11, 21, 4},
        {13, 23, 6},
        // A quarter into the first cell along x and three quarters along z:
        // near edge 0 + 0.25 * 4 = 1, far edge 2 + 0.25 * 8 = 4, then 1 + 0.75 * 3 = 3.25.
        {10.5f, 21.5f, 3.25f},
        // Outside: the nearest edge holds.
        {0, 20, 0},
        {-100, 22, 2},
        {12, 1000, 3},
        {99, -99, 8},
        {14.001f, 23, 5.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(hm.HeightAt(c.x, c.z), c.height, 1e-5f) << c.x << ", " << c.z;

    // A position that is not a number does not read outside the grid.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Converting NaN to an integer index is undefined in C++, so it must be dealt with before the
    // lookup. Any finite height is accepted here.
    EXPECT_TRUE(std::isfinite(hm.HeightAt(nan, nan)));
}

TEST(HeightmapTest, NormalAndSlopeFollowTheSurface) {
    struct Case {
        const char* name;
        float a, b;   // h = a x + b z + 3
        float slope;  // degrees
    };
    // The steepness of a plane is the length of its gradient: for the diagonal row, sqrt(0.5² +
    // 0.25²) = sqrt(0.3125), about 0.559, which is roughly 29.2 degrees.
    const Case cases[] = {
        {"flat", 0.0f, 0.0f, 0.0f},
        {"45 degrees along x", 1.0f, 0.0f, 45.0f},
        {"down toward +z", 0.0f, -0.5f, Degrees(std::atan(0.5f))},
        {"diagonal", 0.5f, -0.25f, Degrees(std::atan(std::sqrt(0.3125f)))},
    };
    for (const Case& c : cases) {
        const Heightmap hm = Plane(c.a, c.b, 3.0f);
        // The surface h = a x + b z + c has the upward normal (-a, 1, -b) before scaling: ground
        // rising toward +x leans its normal toward -x.
        const glm::vec3 expected = glm::normalize(glm::vec3(-c.a, 1.0f, -c.b));
        // Inside a cell, on a sample and on the first and last samples.
        for (const glm::vec2 p :
             {glm::vec2(2.3f, 1.7f), glm::vec2(3.0f, 2.0f), glm::vec2(0.0f, 0.0f), glm::vec2(5.0f, 4.0f)}) {
            // The point (5, 4) is the grid's last sample, with no neighbour further on, and must
            // still give the full tilt of the plane, as must (0, 0).
            const glm::vec3 n = hm.NormalAt(p.x, p.y);
            EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f) << c.name;
            EXPECT_NEAR(glm::distance(n, expected), 0.0f, 1e-5f) << c.name << " at " << p.x << ", " << p.y;
            EXPECT_NEAR(hm.SlopeDegreesAt(p.x, p.y), c.slope, 1e-3f) << c.name;
        }
    }

    // Beyond the edge the height does not change across it, so only the other axis tilts.
    const Heightmap hm = Plane(0.5f, -0.25f, 3.0f);
    // At x = 9 the x slope of 0.5 vanishes because the edge height is held, leaving the z slope of
    // -0.25 as +0.25 in the normal. Past a corner both slopes vanish and the normal points
    // straight up.
    EXPECT_NEAR(glm::distance(hm.NormalAt(9.0f, 2.0f), glm::normalize(glm::vec3(0.0f, 1.0f, 0.25f))), 0.0f,
                1e-5f);
    EXPECT_NEAR(glm::distance(hm.NormalAt(-9.0f, -9.0f), glm::vec3(0.0f, 1.0f, 0.0f)), 0.0f, 1e-5f);
}

TEST(HeightmapTest, WaterIsWhereTheGroundIsBelowTheWaterLevel) {
    const Heightmap hm = Bumpy();  // water level 1.5
    struct Case {
        float x, z;
        bool underwater;
        float depth;
    };
    // At x = 10.75 the position is 0.375 of the way from 0 to 4, exactly 1.5, so the comparison
    // with the water level has to be strict. On the ground of height 10 the depth is 0 and not
    // -8.5: dry land never reports a negative depth.
    const Case cases[] = {
        {10, 20, true, 1.5f},     // ground 0
        {10, 24, true, 0.5f},     // ground 1
        {10.5f, 20, true, 0.5f},  // ground 1, between samples
        {10.75f, 20, false, 0},   // ground 1.5: level with the water is dry
        {12, 22, false, 0},       // ground 10
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hm.IsUnderwater(c.x, c.z), c.underwater) << c.x << ", " << c.z;
        EXPECT_NEAR(hm.WaterDepthAt(c.x, c.z), c.depth, 1e-5f) << c.x << ", " << c.z;
    }
}

TEST(HeightmapTest, BoundsAndRawGridDescribeTheSamplesAsTheHeightfieldTakesThem) {
    // The extent counts the gaps between samples: 3 * 2.5 = 7.5 along x, from -5 to 2.5, and 2 *
    // 2.5 = 5 along z, from 7 to 12.
    const Heightmap hm(4, 3, 2.5f, {-5.0f, 7.0f}, 0.0f, {0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23});
    EXPECT_EQ(hm.BoundsMin(), glm::vec2(-5.0f, 7.0f));
    EXPECT_EQ(hm.BoundsMax(), glm::vec2(2.5f, 12.0f));
    // The two-part origin of the constructor becomes x and z of a 3D point whose y is 0; the
    // heights are not shifted by it.
    EXPECT_EQ(hm.Origin(), glm::vec3(-5.0f, 0.0f, 7.0f));
    // Both bounds are inclusive, so the far corner still belongs to the grid.
    EXPECT_TRUE(hm.Contains(-5.0f, 7.0f));
    EXPECT_TRUE(hm.Contains(2.5f, 12.0f));
    EXPECT_FALSE(hm.Contains(2.6f, 10.0f));
    EXPECT_FALSE(hm.Contains(0.0f, 6.9f));
    // Rows along z, x fastest: sample (i, j) is i + 10 j here, at world (-5 + 2.5 i, 7 + 2.5 j).
    ASSERT_EQ(hm.Heights().size(), 12u);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i) {
            // Positions and heights here are exactly representable floats, which is why sampling
            // at a grid point can be held to exact equality.
            EXPECT_EQ(hm.SampleAt(i, j), static_cast<float>(i + 10 * j));
            EXPECT_EQ(hm.Heights()[static_cast<std::size_t>(j * 4 + i)], hm.SampleAt(i, j));
            EXPECT_EQ(hm.HeightAt(-5.0f + 2.5f * static_cast<float>(i), 7.0f + 2.5f * static_cast<float>(j)),
                      hm.SampleAt(i, j));
        }
    EXPECT_EQ(hm.MinHeight(), 0.0f);
    EXPECT_EQ(hm.MaxHeight(), 23.0f);
}

// --- The generated island -------------------------------------------------------------------

// The player's restart point and the shape of its drink check, as the game uses them.
const glm::vec3 kRestartPoint(265.0f, 2.75f, 247.0f);
constexpr float kRootAboveGround = 0.75f;  // the body hangs 0.73 below the root
constexpr float kDrinkAhead = 1.5f;
// From 0.75 above the ground, a reach of 2 ends 1.25 below the ground the player stands on, so the
// water surface may lie at most that far down.
constexpr float kDrinkReach = 2.0f;

using testing_support::GeneratedDir;

// Also used for the PNG and for byte-for-byte comparison, so the text reader underneath must hand
// back every byte unchanged.
std::string ReadBytes(const fs::path& file) {
    return testing_support::ReadText(file);
}

// Holds the build's island and its description for all tests of a suite. Tests should treat these
// statics as read-only, since a change would carry over to the tests that follow.
class GeneratedIslandTest : public ::testing::Test {
  protected:
    // Runs once per suite, and once more for the derived fixture's suite. A failed load is kept in
    // loadError for SetUp to report. With exceptions turned off, bad JSON yields a discarded
    // value, which is not an object and so is caught in SetUp as well.
    static void SetUpTestSuite() {
        std::string error;
        island = Heightmap::LoadFile(GeneratedDir() / "Terrain" / "Island.bytes", &error);
        loadError = error;
        info =
            nlohmann::json::parse(ReadBytes(GeneratedDir() / "Terrain" / "IslandInfo.json"), nullptr, false);
    }
    static void TearDownTestSuite() { island.reset(); }

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can dereference
        // island without checking it again.
        ASSERT_TRUE(island) << loadError;
        ASSERT_TRUE(info.is_object()) << "IslandInfo.json does not parse";
    }

    // Expects an array of at least three numbers; the const index operator does not check the
    // range.
    static glm::vec3 Vec3(const nlohmann::json& j) {
        return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    }

    // Whether the drink check of a player standing at stand and facing facing sees water: the ray
    // starts ahead of the root and must reach the water surface before any ground.
    static bool DrinkCheckSeesWater(const Heightmap& hm, glm::vec3 stand, glm::vec2 facing) {
        // Takes the height from the ground under stand, not from stand.y, and expects facing to
        // have length 1. With water at 2 and ground at 2.3, the ray starts at 3.05 and ends at
        // 1.05, so it crosses the surface; the ground 1.5 ahead must then lie below 1.95. A root
        // that is itself under water fails the first condition.
        const float water = hm.WaterLevel();
        const float rayTop = hm.HeightAt(stand.x, stand.z) + kRootAboveGround;
        const glm::vec2 at = glm::vec2(stand.x, stand.z) + facing * kDrinkAhead;
        return rayTop >= water && rayTop - kDrinkReach <= water && hm.HeightAt(at.x, at.y) < water - 0.05f;
    }

    static inline std::optional<Heightmap> island;
    static inline std::string loadError;
    static inline nlohmann::json info;
};

TEST_F(GeneratedIslandTest, CoversTheWholeSquareFromTheMapOriginAndMatchesItsDescription) {
    const Heightmap& hm = *island;
    EXPECT_EQ(hm.Origin(), glm::vec3(0.0f));
    EXPECT_EQ(hm.BoundsMin(), glm::vec2(0.0f));
    // Together with the single cell size, equal extents along x and z mean equal sample counts on
    // both axes, so comparing the x count with the description is enough.
    EXPECT_EQ(hm.BoundsMax(), glm::vec2(500.0f));
    EXPECT_EQ(info["waterLevel"].get<float>(), hm.WaterLevel());
    EXPECT_EQ(info["samples"][0].get<int>(), hm.SampleCountX());
    EXPECT_EQ(info["cellSize"].get<float>(), hm.CellSize());
    // Ties the constant used throughout these tests to the point the generator wrote down; all
    // three coordinates are exact in float.
    EXPECT_EQ(Vec3(info["restartPoint"]), kRestartPoint);
    EXPECT_EQ(info["heightmap"], "Terrain/Island");

    // The game finds both files by resource path in the generated folder.
    const engine::Resources resources(GeneratedDir());
    EXPECT_TRUE(Heightmap::Load(resources, info["heightmap"].get<std::string>()));
    EXPECT_TRUE(resources.Exists(info["mapPicture"].get<std::string>()));
}

TEST_F(GeneratedIslandTest, HeightsAreFiniteAndInASaneRange) {
    const Heightmap& hm = *island;
    // The limits are relative to the water level, so they keep their meaning if that level moves.
    EXPECT_GE(hm.MinHeight(), hm.WaterLevel() - 20.0f);
    EXPECT_LE(hm.MaxHeight(), hm.WaterLevel() + 80.0f);
    // Hills worth the name, and a sea floor below wading depth.
    EXPECT_GE(hm.MaxHeight(), hm.WaterLevel() + 15.0f);
    EXPECT_LE(hm.MinHeight(), hm.WaterLevel() - 3.0f);
}

TEST_F(GeneratedIslandTest, RestartPointIsOnDryFlatGroundJustBelowTheSpawnHeight) {
    const Heightmap& hm = *island;
    const float ground = hm.HeightAt(kRestartPoint.x, kRestartPoint.z);
    EXPECT_GT(ground, hm.WaterLevel() + 0.5f);
    // The player appears at 2.75 and must not start inside the ground, nor drop far.
    EXPECT_LT(ground, kRestartPoint.y - 0.3f);
    // With the check above, this leaves the ground between 0.75 and 2.45 for a spawn height of
    // 2.75.
    EXPECT_GT(ground, kRestartPoint.y - 2.0f);
    // Covers 11 by 11 points around the restart point; whole-number steps are exact in float, so
    // both ends are included.
    for (float dz = -5.0f; dz <= 5.0f; dz += 1.0f)
        for (float dx = -5.0f; dx <= 5.0f; dx += 1.0f) {
            EXPECT_LT(hm.SlopeDegreesAt(kRestartPoint.x + dx, kRestartPoint.z + dz), 10.0f)
                << dx << ", " << dz;
            EXPECT_FALSE(hm.IsUnderwater(kRestartPoint.x + dx, kRestartPoint.z + dz));
        }
}

TEST_F(GeneratedIslandTest, ShallowDrinkableWaterIsAShortWalkFromTheRestartPoint) {
    const Heightmap& hm = *island;
    const glm::vec2 restart(kRestartPoint.x, kRestartPoint.z);
    // Searched on the heightmap itself: a bank where the ground runs gently from dry land into
    // shallow water, so a player can stand in the water or drink from the edge.
    float nearestShallow = std::numeric_limits<float>::max();
    for (int j = 0; j < hm.SampleCountZ(); ++j)
        for (int i = 0; i < hm.SampleCountX(); ++i) {
            // Leaves out the origin, which is right because the island's origin is zero.
            const glm::vec2 p(static_cast<float>(i) * hm.CellSize(), static_cast<float>(j) * hm.CellSize());
            const float depth = hm.WaterDepthAt(p.x, p.y);
            // Dry ground has depth 0 and drops out at the lower limit, deep water at the upper
            // one, and steep banks by their slope.
            if (depth < 0.1f || depth > 0.6f || hm.SlopeDegreesAt(p.x, p.y) > 20.0f) continue;
            nearestShallow = std::min(nearestShallow, glm::distance(p, restart));
        }
    EXPECT_GE(nearestShallow, 20.0f);
    EXPECT_LE(nearestShallow, 60.0f);

    // The described drink points work with the drink check, and the nearest is reachable on
    // foot in a straight line.
    const auto& points = info["drinkPoints"];
    // A missing key reads as null, which counts as empty. The test must stop here because the
    // first point is used further down.
    ASSERT_FALSE(points.empty());
    bool lake = false, river = false;
    for (const auto& d : points) {
        const glm::vec3 stand = Vec3(d["stand"]);
        // The description stores a 3D direction; its x and z parts become the two components on
        // the ground plane.
        const glm::vec2 facing(d["facing"][0].get<float>(), d["facing"][2].get<float>());
        EXPECT_TRUE(DrinkCheckSeesWater(hm, stand, facing)) << d.dump();
        // The drink check ignores stand.y, so the described height is compared with the ground
        // separately.
        EXPECT_NEAR(stand.y, hm.HeightAt(stand.x, stand.z), 0.01f) << d.dump();
        lake |= d["water"] == "lake";
        river |= d["water"] == "river";
    }
    EXPECT_TRUE(lake);
    EXPECT_TRUE(river);

    const glm::vec3 first = Vec3(points[0]["stand"]);
    const glm::vec2 goal(first.x, first.z);
    EXPECT_LE(glm::distance(goal, restart), 60.0f);
    EXPECT_EQ(points[0]["water"], "lake");
    // About 200 steps over at most 60 units puts the probes no more than 0.3 apart, close enough
    // to notice a narrow ditch or bank on the way.
    for (float t = 0.0f; t <= 1.0f; t += 0.005f) {
        const glm::vec2 p = restart + (goal - restart) * t;
        EXPECT_LT(hm.SlopeDegreesAt(p.x, p.y), 30.0f) << "at " << p.x << ", " << p.y;
        EXPECT_LT(hm.WaterDepthAt(p.x, p.y), 0.3f) << "at " << p.x << ", " << p.y;
    }
}

TEST_F(GeneratedIslandTest, TheRiverIsWadingWaterFromTheLakeToTheSea) {
    const Heightmap& hm = *island;
    const auto& line = info["rivers"][0]["centerLine"];
    // Ten points guarantee that the middle half examined below is not empty: for a size of 10 it
    // runs from index 2 to 6.
    ASSERT_GE(line.size(), 10u);
    for (const auto& point : line) {
        const float x = point[0].get<float>(), z = point[1].get<float>();
        // Outside the grid the edge height is held, so a depth there would say nothing about the
        // river.
        if (!hm.Contains(x, z)) continue;
        EXPECT_TRUE(hm.IsUnderwater(x, z)) << x << ", " << z;
    }
    // Away from the lake and the sea it stays shallow enough to wade.
    for (std::size_t k = line.size() / 4; k < line.size() * 3 / 4; ++k)
        EXPECT_LT(hm.WaterDepthAt(line[k][0].get<float>(), line[k][1].get<float>()), 2.0f) << k;
}

TEST_F(GeneratedIslandTest, TheSquaresRimIsOpenSea) {
    const Heightmap& hm = *island;
    // One count serves both axes because the grid is square.
    const int n = hm.SampleCountX();
    for (int band = 0; band <= 10; ++band)
        for (int k = 0; k < n; ++k) {
            // Band 0 is the outermost ring and band 10 lies ten samples further in; each step
            // tests one sample on each of the four sides.
            const int far = n - 1 - band;
            EXPECT_TRUE(hm.SampleAt(k, band) < hm.WaterLevel() && hm.SampleAt(k, far) < hm.WaterLevel() &&
                        hm.SampleAt(band, k) < hm.WaterLevel() && hm.SampleAt(far, k) < hm.WaterLevel())
                << "band " << band << ", sample " << k;
        }
}

TEST_F(GeneratedIslandTest, GroundIsWalkableExceptAtTheCliffs) {
    const Heightmap& hm = *island;
    std::vector<std::pair<glm::vec2, glm::vec2>> cliffs;
    for (const auto& c : info["cliffs"])
        cliffs.push_back({{c["from"][0].get<float>(), c["from"][1].get<float>()},
                          {c["to"][0].get<float>(), c["to"][1].get<float>()}});
    EXPECT_FALSE(cliffs.empty());
    // Finds the closest point on each cliff segment and accepts a distance under 12. For a segment
    // from (0, 0) to (10, 0) and p = (13, 4), t is 1.3 and clamps to 1, so the distance is taken
    // from the end and is 5. The two ends must differ, since the division is by the squared
    // length.
    auto nearCliff = [&](glm::vec2 p) {
        for (const auto& [a, b] : cliffs) {
            const float t = std::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
            if (glm::distance(p, a + (b - a) * t) < 12.0f) return true;
        }
        return false;
    };
    int land = 0, steep = 0, steepAtCliffs = 0;
    // Probes 500 by 500 points, from 0.5 to 499.5 on each axis.
    for (float z = 0.5f; z < 500.0f; z += 1.0f)
        for (float x = 0.5f; x < 500.0f; x += 1.0f) {
            if (hm.IsUnderwater(x, z)) continue;
            ++land;
            if (hm.SlopeDegreesAt(x, z) <= 45.0f) continue;
            (nearCliff({x, z}) ? steepAtCliffs : steep)++;
        }
    // Allows fewer than 200 steep points away from cliffs per 100000 on land. An island with no
    // land fails too, since 0 is not less than 0.
    EXPECT_LT(static_cast<float>(steep), 0.002f * static_cast<float>(land)) << steep << " of " << land;
    EXPECT_GT(steepAtCliffs, 0) << "the cliffs should be cliffs";
}

TEST_F(GeneratedIslandTest, ZonesOfEachKindLieOnFittingGround) {
    const Heightmap& hm = *island;
    struct Kind {
        const char* name;
        int atLeast;  ///< points the island must offer
        std::function<bool(glm::vec3)> fits;
    };
    // Looks at points one unit apart inside a disc, not the whole square: with radius 10 the
    // offset (8, 6) still counts and (8, 7) does not.
    auto waterWithin = [&](glm::vec3 p, float radius) {
        for (float dz = -radius; dz <= radius; dz += 1.0f)
            for (float dx = -radius; dx <= radius; dx += 1.0f)
                if (dx * dx + dz * dz <= radius * radius && hm.IsUnderwater(p.x + dx, p.z + dz)) return true;
        return false;
    };
    // Water within 10 units separates the first two kinds, so no point can fit both. Open grass
    // and woods share one rule, as the ground alone does not tell them apart. Woods may have no
    // points at all, but any they do have are still checked.
    const Kind kinds[] = {
        {"waterEdge", 10,
         [&](glm::vec3 p) { return waterWithin(p, 10.0f) && hm.SlopeDegreesAt(p.x, p.z) < 25.0f; }},
        {"openGrass", 10,
         [&](glm::vec3 p) { return !waterWithin(p, 10.0f) && hm.SlopeDegreesAt(p.x, p.z) < 12.0f; }},
        {"woods", 0,
         [&](glm::vec3 p) { return !waterWithin(p, 10.0f) && hm.SlopeDegreesAt(p.x, p.z) < 12.0f; }},
        {"hills", 10,
         [&](glm::vec3 p) { return p.y > hm.WaterLevel() + 4.0f && hm.SlopeDegreesAt(p.x, p.z) < 35.0f; }},
    };
    for (const Kind& kind : kinds) {
        // Counts over all zones of the kind together, so one zone may offer few points if others
        // make up for it.
        int points = 0;
        for (const auto& zone : info["zones"]) {
            if (zone["kind"] != kind.name) continue;
            for (const auto& pj : zone["points"]) {
                const glm::vec3 p = Vec3(pj);
                ++points;
                EXPECT_FALSE(hm.IsUnderwater(p.x, p.z)) << kind.name << " " << pj.dump();
                EXPECT_NEAR(p.y, hm.HeightAt(p.x, p.z), 0.01f) << kind.name << " " << pj.dump();
                EXPECT_TRUE(kind.fits(p)) << kind.name << " " << zone["name"] << " " << pj.dump();
            }
        }
        EXPECT_GE(points, kind.atLeast) << kind.name;
    }
}

TEST_F(GeneratedIslandTest, MapPictureIsA1024PixelSquarePng) {
    const std::string png = ReadBytes(GeneratedDir() / "Map" / "IslandMap.png");
    // The PNG signature takes 8 bytes and the IHDR chunk 25, and the reads below stay within these
    // 33. Width and height follow the chunk name, at offsets 16 and 20.
    ASSERT_GE(png.size(), 33u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    // PNG stores numbers with the highest byte first, the reverse of GetU32: 1024 is 00 00 04 00.
    auto bigEndian = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k)
            v = (v << 8) | static_cast<unsigned char>(png[at + k]);
        return v;
    };
    EXPECT_EQ(bigEndian(16), 1024u);
    EXPECT_EQ(bigEndian(20), 1024u);
}

// Runs the generator program that made the build's content again.
class IslandGeneratorRun : public GeneratedIslandTest {
  protected:
    void SetUp() override {
        GeneratedIslandTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before going on.
        if (HasFatalFailure()) return;
        generator.Load("IslandGenerator");
    }

    // The output path is quoted so that a folder name with spaces stays one argument. A failed run
    // records the program's output and returns false, which lets the caller stop before reading
    // files that were not written.
    bool Generate(std::uint32_t seed, const fs::path& out, int mapSize = 1024) const {
        const auto result = generator.Run("--seed " + std::to_string(seed) + " --out \"" + out.string() +
                                          "\" --map-size " + std::to_string(mapSize));
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return result.exitCode == 0;
    }

    testing_support::GeneratorRun generator;
};

TEST_F(IslandGeneratorRun, SameSeedGivesTheSameBytesAndAnotherSeedAnotherIsland) {
    const auto seed = info["seed"].get<std::uint32_t>();
    TempDir again;
    // Uses the default map size of 1024, the size of the build's picture; any other would make the
    // PNG differ even with the same seed.
    ASSERT_TRUE(Generate(seed, again.Path()));
    // A second, separate run reproduces the build's files byte for byte.
    for (const char* file : {"Terrain/Island.bytes", "Terrain/IslandInfo.json", "Map/IslandMap.png"}) {
        const std::string built = ReadBytes(GeneratedDir() / file);
        // Two empty strings would compare equal, so an empty file must not count as a match.
        ASSERT_FALSE(built.empty()) << file;
        EXPECT_TRUE(built == ReadBytes(again.Path() / file))
            << file << " differs between two runs of seed " << seed;
    }

    TempDir other;
    // The picture of this second island is not examined, so a small one will do; the heights are
    // what is compared.
    ASSERT_TRUE(Generate(seed + 1, other.Path(), 64));
    const auto otherIsland = Heightmap::LoadFile(other.Path() / "Terrain" / "Island.bytes");
    ASSERT_TRUE(otherIsland);
    int differing = 0;
    // Walks both lists with one index, which relies on the two islands having the same number of
    // samples. Each comparison adds 0 or 1, and more than a quarter of the samples must differ by
    // over 0.01.
    for (std::size_t k = 0; k < island->Heights().size(); ++k)
        differing += std::fabs(island->Heights()[k] - otherIsland->Heights()[k]) > 0.01f;
    EXPECT_GT(differing, static_cast<int>(island->Heights().size() / 4));
    // The fixed places keep their promises whatever the seed.
    EXPECT_GT(otherIsland->HeightAt(kRestartPoint.x, kRestartPoint.z), otherIsland->WaterLevel() + 0.5f);
}

}  // namespace
