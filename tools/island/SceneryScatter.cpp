/*
 * Places trees, rocks and bushes on the island and formats them as JSON text. ScatterScenery
 * offers one candidate per grid cell, drops it where ground, water or clearances forbid it, and
 * lets OddsAt turn the local fields into chances from which one roll picks a kind or nothing. The
 * random numbers are hashes of the cell and the seed, so no generator state is carried along and
 * one cell's outcome does not affect another. SceneryJson then writes out the finished list.
 */
#include "SceneryScatter.h"

#include "IslandNoise.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace island {
namespace {

// Blends the four samples around a point of an n by n field, n being at least 2. The base index
// stops at n - 2 so that its neighbours exist: with n = 101 and cell 2, x = 200 gives i = 99 and
// tx = 1, the last sample.
float Sample(const std::vector<float>& field, int n, float cell, float x, float z) {
    const float fx = std::clamp(x / cell, 0.0f, static_cast<float>(n - 1));
    const float fz = std::clamp(z / cell, 0.0f, static_cast<float>(n - 1));
    const int i = std::min(static_cast<int>(fx), n - 2), j = std::min(static_cast<int>(fz), n - 2);
    const float tx = fx - static_cast<float>(i), tz = fz - static_cast<float>(j);
    const auto at = [&](int a, int b) { return field[static_cast<std::size_t>(b) * n + a]; };
    return Lerp(Lerp(at(i, j), at(i + 1, j), tx), Lerp(at(i, j + 1), at(i + 1, j + 1), tx), tz);
}

float Round2(float v) {
    return std::round(v * 100.0f) / 100.0f;
}

// Measured flat, ignoring height. A point exactly on the radius is not near, and an empty list
// gives false.
bool NearAny(const std::vector<glm::vec3>& points, glm::vec2 p, float radius) {
    const float r2 = radius * radius;
    for (const glm::vec3& q : points) {
        const float dx = q.x - p.x, dz = q.z - p.y;
        if (dx * dx + dz * dz < r2) return true;
    }
    return false;
}

/// Chances of each kind at a candidate, by where it stands; the rest of 1 is "nothing".
struct Odds {
    float palm = 0, broadleaf = 0, conifer = 0, rock = 0, bush = 0;
};

// The first matching branch wins, so hills by the coast get hill odds, not palms. The chances of a
// branch must not add up to more than 1, or the last kinds would be cut short; the hills reach
// 0.83 at most.
Odds OddsAt(float inland, float hills, float woods, float slope, float height) {
    Odds o;
    if (hills >= 3.0f) {
        // The hills: conifers thicken with height above the lowland; rocks on the steeper flanks.
        const float t = SmoothStep(3.0f, 9.0f, hills);
        o.conifer = 0.12f + 0.40f * t;
        o.rock = 0.04f + 0.14f * SmoothStep(18.0f, 34.0f, slope) + 0.08f * SmoothStep(30.0f, 45.0f, height);
        o.bush = 0.05f;
    } else if (inland < 26.0f) {
        // The beach belt: scattered palms, a few rocks and bushes.
        o.palm = inland > 3.0f ? 0.15f : 0.04f;
        o.rock = 0.025f;
        o.bush = inland > 10.0f ? 0.04f : 0.0f;
    } else if (woods >= 0.35f) {
        o.broadleaf = 0.72f * woods;
        o.bush = 0.16f;
        o.rock = 0.02f;
    } else {
        // Open grass: lone trees, bushes and boulders; conifers where the hills begin.
        o.broadleaf = 0.035f;
        o.conifer = hills >= 1.0f ? 0.08f : 0.0f;
        o.bush = 0.06f;
        o.rock = 0.018f;
    }
    return o;
}

}  // namespace

std::vector<SceneryItem> ScatterScenery(const Island& island, const engine::Heightmap& ground,
                                        const std::vector<glm::vec3>& spawnPoints,
                                        const std::vector<glm::vec3>& drinkStands,
                                        const SceneryRules& rules) {
    const IslandSettings& settings = island.settings;
    // Offsets 0 to 4 on this seed give each decision its own number; sharing one would tie, say, a
    // piece's size to its position.
    const std::uint32_t seed = DeriveSeed(settings.seed, 0x5CE9E4u);
    const int n = island.samples;
    const float cellSize = settings.cellSize;
    const int cells = static_cast<int>(settings.size / rules.cell);
    const glm::vec2 restart(settings.restartPoint.x, settings.restartPoint.z);
    std::vector<SceneryItem> items;
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            // Rounded first: the file keeps two decimals, and the rules hold where the piece is written.
            const float x = Round2((static_cast<float>(i) + 0.1f + 0.8f * HashUnit(i, j, seed)) * rules.cell);
            // The spot stays in the middle 80 percent of its cell, which keeps pieces of
            // neighbouring cells about a fifth of a cell apart. With a cell of 10, j = 3 and a
            // hash of 0.5 give 35.
            const float z =
                Round2((static_cast<float>(j) + 0.1f + 0.8f * HashUnit(i, j, seed + 1)) * rules.cell);
            const glm::vec2 p(x, z);
            if (x < 5.0f || z < 5.0f || x > settings.size - 5.0f || z > settings.size - 5.0f) continue;
            const float h = ground.HeightAt(x, z);
            if (h < ground.WaterLevel() + rules.minGroundAboveWater) continue;
            bool wet = false;
            for (const glm::vec2 d : {glm::vec2(1, 0), glm::vec2(-1, 0), glm::vec2(0, 1), glm::vec2(0, -1)}) {
                const glm::vec2 q = p + d * rules.waterClearance;
                wet = wet || ground.IsUnderwater(q.x, q.y);
            }
            if (wet) continue;
            if (Sample(island.cliffMask, n, cellSize, x, z) > 0.25f) continue;
            if (glm::length(p - restart) < rules.restartClearance) continue;
            if (NearAny(drinkStands, p, rules.drinkClearance)) continue;

            const float slope = ground.SlopeDegreesAt(x, z);
            const Odds odds = OddsAt(Sample(island.coastDistance, n, cellSize, x, z),
                                     Sample(island.hillField, n, cellSize, x, z),
                                     Sample(island.woodsMask, n, cellSize, x, z), slope, h);
            // The chances are stacked and the roll falls into one range or past them all. In
            // lowland woods of 0.5 the edges are 0, 0.36, 0.36, 0.38 and 0.54, so 0.37 picks a
            // rock and 0.6 nothing.
            const float roll = HashUnit(i, j, seed + 2);
            float edge = 0.0f;
            int pick = -1;
            // The order must match SceneryKind, as the index is cast to it.
            const float chances[] = {odds.palm, odds.broadleaf, odds.conifer, odds.rock, odds.bush};
            for (int k = 0; k < 5; ++k) {
                edge += chances[k];
                if (roll < edge) {
                    pick = k;
                    break;
                }
            }
            if (pick < 0) continue;
            const auto kind = static_cast<SceneryKind>(pick);
            const bool bush = kind == SceneryKind::Bush, rock = kind == SceneryKind::Rock;
            const float maxSlope =
                rock ? rules.rockMaxSlope : (bush ? rules.bushMaxSlope : rules.treeMaxSlope);
            // A piece that breaks its kind's limits is dropped without another roll, so the cell
            // stays empty.
            if (slope > maxSlope) continue;
            if (NearAny(spawnPoints, p, bush ? rules.bushSpawnClearance : rules.spawnClearance)) continue;
            const float size = HashUnit(i, j, seed + 3);
            SceneryItem item;
            item.kind = kind;
            item.pos = {x, Round2(h), z};
            item.yaw = std::floor(HashUnit(i, j, seed + 4) * 360.0f);
            // Squaring makes small rocks more common than big ones, between 0.5 and 1.6: a size of
            // 0.2 gives 0.54. The other kinds spread evenly from 0.8 to 1.25.
            item.scale = Round2(rock ? 0.5f + 1.1f * size * size : 0.8f + 0.45f * size);
            items.push_back(item);
        }
    }
    return items;
}

std::string SceneryJson(const std::vector<SceneryItem>& items, std::uint32_t seed) {
    // Counts and names are indexed by the kind's value, so kSceneryKindNames must follow the order
    // of SceneryKind.
    std::array<int, kSceneryKindNames.size()> counts{};
    for (const SceneryItem& item : items)
        ++counts[static_cast<std::size_t>(item.kind)];
    std::string out = fmt::format("{{\n  \"format\": 1,\n  \"seed\": {},\n  \"kinds\": [", seed);
    for (std::size_t k = 0; k < kSceneryKindNames.size(); ++k)
        out += fmt::format("{}\"{}\"", k ? ", " : "", kSceneryKindNames[k]);
    out += "],\n  \"counts\": {";
    for (std::size_t k = 0; k < kSceneryKindNames.size(); ++k)
        out += fmt::format("{}\"{}\": {}", k ? ", " : "", kSceneryKindNames[k], counts[k]);
    out += "},\n  \"items\": [\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
        const SceneryItem& s = items[i];
        // The last item gets no comma, as JSON does not allow a trailing one.
        out += fmt::format("    [\"{}\", {:.2f}, {:.2f}, {:.2f}, {:.0f}, {:.2f}]{}\n",
                           kSceneryKindNames[static_cast<std::size_t>(s.kind)], s.pos.x, s.pos.y, s.pos.z,
                           s.yaw, s.scale, i + 1 < items.size() ? "," : "");
    }
    out += "  ]\n}\n";
    return out;
}

}  // namespace island
