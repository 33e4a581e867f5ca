/*
 * Measures a generated island and turns the result into a JSON description. SurveyIsland walks the
 * height samples and the island's own fields, gathers drink points, a lake outline and zones, and
 * notes each failed check in the problem list without stopping. IslandInfoJson then takes that
 * Survey with the same island and heightmap, since it reads heights and shapes from them again.
 * Grids are walked in a fixed order and lists are sorted stably, so equal input gives equal
 * output. In the 2D points y holds the world z.
 */
#include "IslandSurvey.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace island {
namespace {

constexpr float kInvSqrt2 = 0.70710678f;
// Eight facings, axis and diagonal, in a fixed order.
const glm::vec2 kFacings[8] = {{1, 0},  {kInvSqrt2, kInvSqrt2},   {0, 1},  {-kInvSqrt2, kInvSqrt2},
                               {-1, 0}, {-kInvSqrt2, -kInvSqrt2}, {0, -1}, {kInvSqrt2, -kInvSqrt2}};
// Sixteen compass directions for the lake outline (cos and sin of k * 22.5 degrees).
const glm::vec2 kCompass[16] = {
    {1.0f, 0.0f},  {0.92387953f, 0.38268343f},   {kInvSqrt2, kInvSqrt2},   {0.38268343f, 0.92387953f},
    {0.0f, 1.0f},  {-0.38268343f, 0.92387953f},  {-kInvSqrt2, kInvSqrt2},  {-0.92387953f, 0.38268343f},
    {-1.0f, 0.0f}, {-0.92387953f, -0.38268343f}, {-kInvSqrt2, -kInvSqrt2}, {-0.38268343f, -0.92387953f},
    {0.0f, -1.0f}, {0.38268343f, -0.92387953f},  {kInvSqrt2, -kInvSqrt2},  {0.92387953f, -0.38268343f}};

// Tangents of 10, 20 and 30 degrees: slopes are compared as rise over run, which spares the grid
// loops an arc tangent.
constexpr float kTan10 = 0.17632698f;
constexpr float kTan20 = 0.36397023f;
constexpr float kTan30 = 0.57735027f;
constexpr float kZoneSpacing = 10.0f;

// Slope as rise over run: the horizontal part of the normal over its vertical part. Being a ratio,
// it does not depend on the normal's length; (0.6, 0.8, 0) gives 0.75, about 37 degrees.
float Gradient(const engine::Heightmap& hm, float x, float z) {
    const glm::vec3 n = hm.NormalAt(x, z);
    return std::sqrt(n.x * n.x + n.z * n.z) / n.y;
}

float Degrees(float gradient) {
    return std::atan(gradient) * 57.29578f;
}

// Distance from every sample to the nearest sample under water (two-pass chamfer transform).
std::vector<float> WaterDistance(const engine::Heightmap& hm) {
    const int nx = hm.SampleCountX(), nz = hm.SampleCountZ();
    const float cell = hm.CellSize(), diag = cell * 1.41421356f;
    // Far but finite, so adding a step cannot overflow. On a map without water the value stays,
    // and later tests see water as very far away.
    std::vector<float> d(static_cast<std::size_t>(nx) * nz, std::numeric_limits<float>::max() / 4.0f);
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i)
            if (hm.SampleAt(i, j) < hm.WaterLevel()) d[static_cast<std::size_t>(j) * nx + i] = 0.0f;
    auto relax = [&](int i, int j, int di, int dj, float w) {
        const int a = i + di, b = j + dj;
        if (a < 0 || b < 0 || a >= nx || b >= nz) return;
        float& here = d[static_cast<std::size_t>(j) * nx + i];
        here = std::min(here, d[static_cast<std::size_t>(b) * nx + a] + w);
    };
    // Each pass reads only neighbours it has already visited, so the first spreads distances
    // toward higher i and j and the second, walking backward, toward lower ones. A sample two
    // cells right and one down from water gets 1 + 1.414 = 2.414 cells, a little over the true
    // 2.236.
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) {
            relax(i, j, -1, 0, cell);
            relax(i, j, 0, -1, cell);
            relax(i, j, -1, -1, diag);
            relax(i, j, 1, -1, diag);
        }
    for (int j = nz - 1; j >= 0; --j)
        for (int i = nx - 1; i >= 0; --i) {
            relax(i, j, 1, 0, cell);
            relax(i, j, 0, 1, cell);
            relax(i, j, 1, 1, diag);
            relax(i, j, -1, 1, diag);
        }
    return d;
}

// Goes by closeness alone and does not check that p is wet. The lake is tested first, so it wins
// where the river meets it; whatever is near neither counts as sea.
std::string WaterBodyAt(const Island& island, glm::vec2 p) {
    if (glm::length(p - island.lakeCenter) < island.lakeRadius + 14.0f) return "lake";
    if (DistanceToPolyline(island.riverLine, p).distance < island.riverHalfWidthEnd + 8.0f) return "river";
    return "sea";
}

std::vector<DrinkPoint> FindDrinkPoints(const Island& island, const engine::Heightmap& hm,
                                        const DrinkRay& ray) {
    const float water = hm.WaterLevel();
    const glm::vec2 restart(island.settings.restartPoint.x, island.settings.restartPoint.z);
    std::vector<DrinkPoint> candidates;
    for (int j = 0; j < hm.SampleCountZ(); ++j) {
        for (int i = 0; i < hm.SampleCountX(); ++i) {
            const float h = hm.SampleAt(i, j);
            // Feet dry or barely wet, and the drink ray's start high enough above the water.
            if (h < water - 0.2f || h > water + 0.8f) continue;
            // The ray's lower end has to get at least 0.1 below the surface. The default ray
            // allows ground up to 1.15 above the water, so the 0.8 limit is the tighter one; a
            // shorter reach or a higher root makes this test count.
            if (h + ray.rootAboveGround - ray.reach > water - 0.1f) continue;
            const glm::vec2 p(static_cast<float>(i) * hm.CellSize() + hm.BoundsMin().x,
                              static_cast<float>(j) * hm.CellSize() + hm.BoundsMin().y);
            if (Gradient(hm, p.x, p.y) > kTan20) continue;
            int bestFacing = -1;
            float bestDepth = 0.0f;
            for (int f = 0; f < 8; ++f) {
                const glm::vec2 dir = kFacings[f];
                // Water under the ray's start, and a little before and beyond it.
                const float d0 =
                    hm.WaterDepthAt(p.x + dir.x * (ray.ahead - 0.5f), p.y + dir.y * (ray.ahead - 0.5f));
                const float d1 = hm.WaterDepthAt(p.x + dir.x * ray.ahead, p.y + dir.y * ray.ahead);
                const float d2 =
                    hm.WaterDepthAt(p.x + dir.x * (ray.ahead + 1.0f), p.y + dir.y * (ray.ahead + 1.0f));
                // All three depths must pass, so a narrow strip of water is not enough. The
                // default ray probes 1.0, 1.5 and 2.5 units ahead.
                if (d0 < 0.05f || d1 < 0.15f || d2 < 0.2f) continue;
                if (d1 > bestDepth) {
                    bestDepth = d1;
                    bestFacing = f;
                }
            }
            if (bestFacing < 0) continue;
            // The water is named from the wet spot under the ray's start, since the stand itself
            // may be dry.
            const glm::vec2 ahead = p + kFacings[bestFacing] * ray.ahead;
            candidates.push_back(
                {WaterBodyAt(island, ahead), {p.x, h, p.y}, kFacings[bestFacing], glm::length(p - restart)});
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const DrinkPoint& a, const DrinkPoint& b) {
        return a.distanceFromRestart < b.distanceFromRestart;
    });
    // A few per water body, nearest to the restart point first, spread apart.
    struct Quota {
        const char* water;
        int count;
    };
    // The order matters: a stand chosen for the lake blocks river and sea stands within 30 units,
    // as chosen is shared by all three. At most 12 points come out.
    const Quota quotas[] = {{"lake", 4}, {"river", 5}, {"sea", 3}};
    std::vector<DrinkPoint> chosen;
    for (const Quota& q : quotas) {
        int taken = 0;
        for (const DrinkPoint& c : candidates) {
            if (taken == q.count) break;
            if (c.water != q.water) continue;
            const bool crowded = std::any_of(chosen.begin(), chosen.end(), [&](const DrinkPoint& o) {
                return glm::length(glm::vec2(o.stand.x - c.stand.x, o.stand.z - c.stand.z)) < 30.0f;
            });
            if (crowded) continue;
            chosen.push_back(c);
            ++taken;
        }
    }
    // The picks are grouped by water body here. SurveyIsland takes the front element as the
    // nearest overall, so they are sorted again.
    std::stable_sort(chosen.begin(), chosen.end(), [](const DrinkPoint& a, const DrinkPoint& b) {
        return a.distanceFromRestart < b.distanceFromRestart;
    });
    return chosen;
}

// Whether a straight walk from a to b stays on walkable, dry ground (b itself may be wet).
bool StraightWalkClear(const engine::Heightmap& hm, glm::vec2 a, glm::vec2 b) {
    const float length = glm::length(b - a);
    // Pieces of about half a unit: 10.3 units give 20 steps of 0.515. When a and b coincide steps
    // is 0, the divisor below is raised to 1 and only a is tested.
    const int steps = static_cast<int>(length / 0.5f);
    for (int s = 0; s <= steps; ++s) {
        const glm::vec2 p = a + (b - a) * (static_cast<float>(s) / static_cast<float>(std::max(steps, 1)));
        if (Gradient(hm, p.x, p.y) > kTan30) return false;
        if (hm.HeightAt(p.x, p.y) < hm.WaterLevel() - 0.3f) return false;
    }
    return true;
}

// The middle is a disc with a fifth of the size as its radius. On a square of 1000, (800, 550)
// lies 300 and 50 from the middle, outside that disc, and is East. Equal offsets count as North or
// South.
std::string RegionName(const Island& island, glm::vec2 p) {
    const glm::vec2 d = p - glm::vec2(island.settings.size * 0.5f);
    if (glm::length(d) < island.settings.size * 0.2f) return "Central";
    if (std::fabs(d.x) > std::fabs(d.y)) return d.x > 0.0f ? "East" : "West";
    return d.y > 0.0f ? "North" : "South";
}

// Distance is measured in widths of the range, so a wide range claims ground farther out: 30 units
// from a crest of width 60 (0.5) beats 20 units from one of width 25 (0.8). The island must have
// at least one range, and the result refers into island.
const HillRange& NearestHills(const Island& island, glm::vec2 p) {
    const HillRange* best = &island.hills.front();
    float bestT = std::numeric_limits<float>::max();
    for (const HillRange& range : island.hills) {
        const float t = DistanceToPolyline(range.crest, p).distance / range.width;
        if (t < bestT) {
            bestT = t;
            best = &range;
        }
    }
    return *best;
}

// Sorts the centres of a coarse grid into zones: shore first, then hills, then flat lowland, each
// point joining at most one. waterDist and the island's fields must share hm's sample layout,
// because one pair of indices reads them all.
std::vector<Zone> FindZones(const Island& island, const engine::Heightmap& hm,
                            const std::vector<float>& waterDist) {
    const float water = hm.WaterLevel();
    std::vector<Zone> zones;  // in order of first appearance, which follows the fixed grid walk
    // Finds or creates a zone. The reference goes stale when another zone is added, so callers use
    // it at once. A zone is made only when a point is about to enter it, so the mean further down
    // never divides by zero.
    auto zoneFor = [&](const std::string& kind, const std::string& name) -> Zone& {
        for (Zone& z : zones)
            if (z.kind == kind && z.name == name) return z;
        zones.push_back({kind, name, {}, 0.0f, {}});
        return zones.back();
    };
    const int n = static_cast<int>(island.settings.size / kZoneSpacing);
    for (int b = 0; b < n; ++b) {
        for (int a = 0; a < n; ++a) {
            const glm::vec2 p((static_cast<float>(a) + 0.5f) * kZoneSpacing,
                              (static_cast<float>(b) + 0.5f) * kZoneSpacing);
            const float h = hm.HeightAt(p.x, p.y);
            if (h < water + 0.15f) continue;
            const float grad = Gradient(hm, p.x, p.y);
            // The fields are stored per sample, so the nearest one stands in for the point: at 15
            // with a cell size of 2, 7.5 rounds to sample 8. The clamp keeps points near the far
            // edge inside the array.
            const int si =
                std::clamp(static_cast<int>(std::lround(p.x / hm.CellSize())), 0, hm.SampleCountX() - 1);
            const int sj =
                std::clamp(static_cast<int>(std::lround(p.y / hm.CellSize())), 0, hm.SampleCountZ() - 1);
            const float toWater = waterDist[static_cast<std::size_t>(sj) * hm.SampleCountX() + si];
            const std::size_t idx = island.Index(si, sj);
            const float hills = island.hillField[idx], cliff = island.cliffMask[idx];
            const glm::vec3 point(p.x, h, p.y);
            if (toWater <= 8.0f && grad < kTan20) {
                // Which water is near: look for it around the point.
                std::string body = "sea";
                // Probes a little beyond the known distance, to land in the water rather than on
                // its edge. The first wet direction decides; if none is wet the name stays sea.
                for (const glm::vec2& dir : kCompass) {
                    const glm::vec2 q = p + dir * (toWater + 1.5f);
                    if (hm.IsUnderwater(q.x, q.y)) {
                        body = WaterBodyAt(island, q);
                        break;
                    }
                }
                const char* name =
                    body == "lake" ? "LakeShore" : (body == "river" ? "RiverBanks" : "Beaches");
                zoneFor("waterEdge", name).points.push_back(point);
            } else if (hills >= 5.0f && grad < kTan30 && cliff < 0.3f) {
                // Hill field values from 2 up to 5 match neither this branch nor the next, so such
                // ground joins no zone unless it is shore.
                zoneFor("hills", NearestHills(island, p).name).points.push_back(point);
            } else if (hills < 2.0f && grad < kTan10 && toWater > 12.0f && h <= water + 8.0f &&
                       island.coastDistance[idx] > 25.0f) {
                // Mask values from 0.2 up to 0.5 go to neither kind, which keeps half-wooded
                // ground out of both.
                const float woods = island.woodsMask[idx];
                if (woods >= 0.5f)
                    zoneFor("woods", RegionName(island, p) + "Woods").points.push_back(point);
                else if (woods < 0.2f)
                    zoneFor("openGrass", RegionName(island, p) + "Meadows").points.push_back(point);
            }
        }
    }
    for (Zone& z : zones) {
        glm::vec3 sum(0.0f);
        for (const glm::vec3& p : z.points)
            sum += p;
        z.center = sum / static_cast<float>(z.points.size());
        // The middle of a ring of shore lies in the water: stand it on the surface there.
        z.center.y = std::max(hm.HeightAt(z.center.x, z.center.z), water);
        // Needs the finished centre, hence a second walk over the points. The radius is measured
        // flat and reaches the farthest point.
        for (const glm::vec3& p : z.points)
            z.radius = std::max(z.radius, glm::length(glm::vec2(p.x - z.center.x, p.z - z.center.z)));
    }
    std::stable_sort(zones.begin(), zones.end(), [](const Zone& a, const Zone& b) {
        return a.kind != b.kind ? a.kind < b.kind : a.name < b.name;
    });
    return zones;
}

}  // namespace

Survey SurveyIsland(const Island& island, const engine::Heightmap& hm, const DrinkRay& ray) {
    Survey s;
    const float water = hm.WaterLevel();
    const glm::vec3 restart3 = island.settings.restartPoint;
    const glm::vec2 restart(restart3.x, restart3.z);
    auto problem = [&](std::string text) { s.problems.push_back(std::move(text)); };

    // Heights.
    for (float h : hm.Heights())
        if (!std::isfinite(h)) {
            // NaN compares false with everything, so limit tests like those below can let it pass;
            // it needs its own check. One message is enough, however many heights are bad.
            problem("a height is not a finite number");
            break;
        }
    if (hm.MinHeight() < water - 20.0f || hm.MaxHeight() > water + 80.0f)
        problem(fmt::format("heights {}..{} leave the expected range", hm.MinHeight(), hm.MaxHeight()));

    // The rim of the square is open sea.
    const int nx = hm.SampleCountX(), nz = hm.SampleCountZ();
    // Follows all four sides at once. Where the grid is not square the shorter index stops at its
    // last sample: with nx 5 and nz 3, k = 4 reads i = 4 and j = 2.
    for (int k = 0; k < std::max(nx, nz); ++k) {
        const int i = std::min(k, nx - 1), j = std::min(k, nz - 1);
        const float rim[4] = {hm.SampleAt(i, 0), hm.SampleAt(i, nz - 1), hm.SampleAt(0, j),
                              hm.SampleAt(nx - 1, j)};
        if (*std::max_element(rim, rim + 4) >= water - 0.5f) {
            problem(fmt::format("land at the rim of the square near sample {}", k));
            break;
        }
    }

    // The restart point: dry, flat, under the spawn height.
    s.restartGroundHeight = hm.HeightAt(restart.x, restart.y);
    // Keeps the steepest gradient at radii 0 to 4 in sixteen directions. The arc tangent grows
    // with its input, so converting only the maximum is enough.
    float maxGrad = 0.0f;
    for (const glm::vec2& dir : kCompass)
        for (float r = 0.0f; r <= 4.0f; r += 1.0f)
            maxGrad = std::max(maxGrad, Gradient(hm, restart.x + dir.x * r, restart.y + dir.y * r));
    s.restartMaxSlopeDegrees = Degrees(maxGrad);
    if (s.restartGroundHeight < water + 0.5f) problem("the restart point is not on dry ground");
    if (s.restartGroundHeight > restart3.y - 0.3f)
        problem("the ground at the restart point is above the spawn height");
    if (s.restartMaxSlopeDegrees > 10.0f)
        problem(fmt::format("the ground at the restart point slopes {} degrees", s.restartMaxSlopeDegrees));

    // Water near the restart point.
    s.nearestWaterFromRestart = std::numeric_limits<float>::max();
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i)
            if (hm.SampleAt(i, j) < water) {
                const glm::vec2 p(static_cast<float>(i) * hm.CellSize(),
                                  static_cast<float>(j) * hm.CellSize());
                s.nearestWaterFromRestart = std::min(s.nearestWaterFromRestart, glm::length(p - restart));
            }
    if (s.nearestWaterFromRestart < 20.0f || s.nearestWaterFromRestart > 60.0f)
        problem(fmt::format("nearest water is {} units from the restart point (20..60 wanted)",
                            s.nearestWaterFromRestart));

    s.drinkPoints = FindDrinkPoints(island, hm, ray);
    auto has = [&](const char* water) {
        return std::any_of(s.drinkPoints.begin(), s.drinkPoints.end(),
                           [&](const DrinkPoint& d) { return d.water == water; });
    };
    if (!has("lake")) problem("no drink point at the lake");
    if (!has("river")) problem("no drink point at the river");
    // The empty test comes first because front() needs an element. The list is sorted by distance,
    // so its front alone settles whether any point is near enough.
    if (s.drinkPoints.empty() || s.drinkPoints.front().distanceFromRestart > 60.0f)
        problem("no drink point within 60 units of the restart point");
    else {
        const DrinkPoint& d = s.drinkPoints.front();
        s.pathToDrinkPointClear = StraightWalkClear(hm, restart, {d.stand.x, d.stand.z});
        if (!s.pathToDrinkPointClear) problem("the straight walk to the nearest drink point is blocked");
    }

    // Walkable ground.
    int land = 0, steep = 0;
    // Cells lie between samples, so both loops stop one short; otherwise the corner reads at i + 1
    // and j + 1 would leave the fields.
    for (int j = 0; j + 1 < nz; ++j)
        for (int i = 0; i + 1 < nx; ++i) {
            const float x = (static_cast<float>(i) + 0.5f) * hm.CellSize(),
                        z = (static_cast<float>(j) + 0.5f) * hm.CellSize();
            if (hm.HeightAt(x, z) < water) continue;
            ++land;
            // A cell touching a cliff belongs to its face.
            const float cliff = std::max(
                std::max(island.cliffMask[island.Index(i, j)], island.cliffMask[island.Index(i + 1, j)]),
                std::max(island.cliffMask[island.Index(i, j + 1)],
                         island.cliffMask[island.Index(i + 1, j + 1)]));
            if (cliff < 0.3f && Gradient(hm, x, z) > 1.0f) ++steep;
        }
    // Without land the share is 0 rather than a division by zero. Cliff cells count as land but
    // not as steep. The limit is 0.2 percent: 30 steep cells of 10000 give 0.003, reported as 0.3
    // %.
    s.steepLandShare = land > 0 ? static_cast<float>(steep) / static_cast<float>(land) : 0.0f;
    if (s.steepLandShare > 0.002f)
        problem(fmt::format("{:.1f} % of the land is steeper than 45 degrees", 100.0f * s.steepLandShare));

    // The lake's shore along sixteen directions.
    for (const glm::vec2& dir : kCompass) {
        float r = 0.0f;
        // Walks outward in half units to the first dry spot. The cap of 80 ends the walk where the
        // water goes on; a dry centre gives the centre itself.
        while (r < 80.0f && hm.IsUnderwater(island.lakeCenter.x + dir.x * r, island.lakeCenter.y + dir.y * r))
            r += 0.5f;
        s.lakeOutline.push_back(island.lakeCenter + dir * r);
    }

    s.zones = FindZones(island, hm, WaterDistance(hm));
    const char* kinds[] = {"waterEdge", "openGrass", "hills"};
    for (const char* kind : kinds)
        if (std::none_of(s.zones.begin(), s.zones.end(), [&](const Zone& z) { return z.kind == kind; }))
            problem(fmt::format("no {} zone", kind));
    return s;
}

namespace {

// Rounds in double so the text stays short: the double nearest to 12.35 prints as 12.35, while a
// float of that value would show extra digits once widened.
double Round2(float v) {
    return std::round(static_cast<double>(v) * 100.0) / 100.0;
}

nlohmann::ordered_json Vec(glm::vec3 v) {
    return {Round2(v.x), Round2(v.y), Round2(v.z)};
}
nlohmann::ordered_json Vec(glm::vec2 v) {
    return {Round2(v.x), Round2(v.y)};
}

// JSON with short arrays of numbers kept on one line, so the file stays readable.
void Write(const nlohmann::ordered_json& j, std::string& out, int indent) {
    // indent counts levels of two spaces. The opening bracket continues the current line, so the
    // caller has already written what stands before it; inner is for the children, pad for the
    // closing bracket.
    const std::string pad(static_cast<std::size_t>(indent) * 2, ' ');
    const std::string inner(static_cast<std::size_t>(indent + 1) * 2, ' ');
    if (j.is_object()) {
        if (j.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first) out += ",\n";
            first = false;
            out += inner + nlohmann::json(it.key()).dump() + ": ";
            Write(it.value(), out, indent + 1);
        }
        out += "\n" + pad + "}";
    } else if (j.is_array()) {
        // An empty array counts as flat and prints as []. A list of points such as [[1, 2], [3,
        // 4]] is not flat, so each point gets its own line.
        const bool flat = std::all_of(j.begin(), j.end(), [](const auto& e) { return e.is_primitive(); });
        if (flat) {
            out += "[";
            for (std::size_t k = 0; k < j.size(); ++k)
                out += (k ? ", " : "") + j[k].dump();
            out += "]";
            return;
        }
        out += "[\n";
        for (std::size_t k = 0; k < j.size(); ++k) {
            if (k) out += ",\n";
            out += inner;
            Write(j[k], out, indent + 1);
        }
        out += "\n" + pad + "]";
    } else {
        out += j.dump();
    }
}

}  // namespace

// Returns text and writes no file. ordered_json keeps keys in the order they are added, so the
// order of these statements is the order in the output. The survey's problem list is not part of
// it.
std::string IslandInfoJson(const Island& island, const engine::Heightmap& hm, const Survey& survey) {
    using nlohmann::ordered_json;
    const IslandSettings& st = island.settings;
    ordered_json info;
    info["format"] = 1;
    info["seed"] = st.seed;
    info["size"] = {Round2(st.size), Round2(st.size)};
    info["origin"] = Vec(hm.Origin());
    info["cellSize"] = Round2(hm.CellSize());
    info["samples"] = {hm.SampleCountX(), hm.SampleCountZ()};
    info["waterLevel"] = Round2(hm.WaterLevel());
    info["heightRange"] = {Round2(hm.MinHeight()), Round2(hm.MaxHeight())};
    info["heightmap"] = "Terrain/Island";
    info["mapPicture"] = "Map/IslandMap";
    info["restartPoint"] = Vec(st.restartPoint);
    info["restartGround"] = Round2(survey.restartGroundHeight);
    info["nearestWaterFromRestart"] = Round2(survey.nearestWaterFromRestart);

    ordered_json lake;
    lake["name"] = "Lake";
    lake["center"] = Vec(glm::vec3(island.lakeCenter.x, hm.WaterLevel(), island.lakeCenter.y));
    lake["radius"] = Round2(island.lakeRadius);
    // Set to an empty array up front, as are the other lists below, because an untouched value
    // would be written as null when nothing is added.
    lake["outline"] = ordered_json::array();
    for (glm::vec2 p : survey.lakeOutline)
        lake["outline"].push_back(Vec(p));
    info["lakes"] = ordered_json::array({lake});

    ordered_json river;
    river["name"] = "River";
    river["halfWidth"] = {Round2(island.riverHalfWidthStart), Round2(island.riverHalfWidthEnd)};
    river["centerLine"] = ordered_json::array();
    // Every other point is plenty to follow the river.
    for (std::size_t k = 0; k < island.riverLine.size(); k += 2)
        river["centerLine"].push_back(Vec(island.riverLine[k]));
    // Steps of two miss the last point when the count is even: of 6 points, 0, 2 and 4 are written
    // and then 5 is added. An odd count such as 7 ends on its last point anyway.
    if (island.riverLine.size() % 2 == 0) river["centerLine"].push_back(Vec(island.riverLine.back()));
    info["rivers"] = ordered_json::array({river});

    info["drinkPoints"] = ordered_json::array();
    for (const DrinkPoint& d : survey.drinkPoints) {
        ordered_json e;
        e["water"] = d.water;
        e["stand"] = Vec(d.stand);
        // The flat direction gains a zero height. Two decimals turn 0.7071 into 0.71, so a
        // diagonal comes out slightly longer than one unit.
        e["facing"] = {Round2(d.facing.x), 0.0, Round2(d.facing.y)};
        e["distanceFromRestart"] = Round2(d.distanceFromRestart);
        info["drinkPoints"].push_back(e);
    }

    info["hills"] = ordered_json::array();
    for (const HillRange& range : island.hills) {
        ordered_json e;
        e["name"] = range.name;
        e["width"] = Round2(range.width);
        e["crest"] = ordered_json::array();
        for (glm::vec2 p : range.crest)
            e["crest"].push_back(Vec(glm::vec3(p.x, hm.HeightAt(p.x, p.y), p.y)));
        info["hills"].push_back(e);
    }
    info["peak"] = Vec(glm::vec3(island.peakCenter.x, hm.HeightAt(island.peakCenter.x, island.peakCenter.y),
                                 island.peakCenter.y));
    info["cliffs"] = ordered_json::array();
    for (const Cliff& c : island.cliffs) {
        ordered_json e;
        e["from"] = Vec(c.from);
        e["to"] = Vec(c.to);
        e["highSide"] = Vec(c.highSide);
        e["height"] = Round2(c.height);
        info["cliffs"].push_back(e);
    }

    info["zones"] = ordered_json::array();
    for (const Zone& z : survey.zones) {
        ordered_json e;
        e["kind"] = z.kind;
        e["name"] = z.name;
        e["center"] = Vec(z.center);
        e["radius"] = Round2(z.radius);
        e["points"] = ordered_json::array();
        for (const glm::vec3& p : z.points)
            e["points"].push_back(Vec(p));
        info["zones"].push_back(e);
    }

    std::string out;
    Write(info, out, 0);
    out += "\n";
    return out;
}

}  // namespace island
