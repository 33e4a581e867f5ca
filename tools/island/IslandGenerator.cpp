#include "IslandGenerator.h"

#include "IslandNoise.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace island {
namespace {

// Sub-seeds, one per use, so changing one feature's noise leaves the others alone.
enum Salt : std::uint32_t { kCoast = 1, kRolling, kHills, kRidges, kLake, kRiver, kLayout, kWoods, kCliffs };

// Largest height step between neighbouring samples: 32 degrees along an axis, 41 on a diagonal,
// under the 45 degrees a character can climb.
constexpr float kRelaxTalus = 0.62f;
constexpr int kRelaxIterations = 40;

struct Polyline {
    explicit Polyline(std::vector<glm::vec2> pts) : points(std::move(pts)) {
        cumulative.push_back(0.0f);
        for (std::size_t k = 1; k < points.size(); ++k)
            cumulative.push_back(cumulative.back() + glm::length(points[k] - points[k - 1]));
        lo = hi = points.front();
        for (glm::vec2 p : points) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }

    PolylineDistance Distance(glm::vec2 p) const {
        float best = 1e30f, bestAlong = 0.0f;
        for (std::size_t k = 1; k < points.size(); ++k) {
            const glm::vec2 a = points[k - 1], ab = points[k] - a;
            const float len2 = glm::dot(ab, ab);
            const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
            const glm::vec2 q = a + ab * t;
            const float d2 = glm::dot(p - q, p - q);
            if (d2 < best) {
                best = d2;
                bestAlong = cumulative[k - 1] + t * (cumulative[k] - cumulative[k - 1]);
            }
        }
        return {std::sqrt(best), bestAlong / cumulative.back()};
    }

    /// A cheap lower bound of the distance, to skip samples far from the line.
    float BoxDistance(glm::vec2 p) const {
        const glm::vec2 d = glm::max(glm::max(lo - p, p - hi), glm::vec2(0.0f));
        return glm::length(d);
    }

    std::vector<glm::vec2> points;
    std::vector<float> cumulative;
    glm::vec2 lo, hi;
};

// Centripetal smoothing is not needed at this scale: a uniform Catmull-Rom curve through the
// control points, sampled evenly per span.
std::vector<glm::vec2> CatmullRom(const std::vector<glm::vec2>& control, int perSpan) {
    std::vector<glm::vec2> out;
    const int n = static_cast<int>(control.size());
    for (int k = 0; k + 1 < n; ++k) {
        const glm::vec2 p0 = control[std::max(k - 1, 0)], p1 = control[k];
        const glm::vec2 p2 = control[k + 1], p3 = control[std::min(k + 2, n - 1)];
        for (int s = 0; s < perSpan; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(perSpan);
            const float t2 = t * t, t3 = t2 * t;
            out.push_back(0.5f *
                          ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                           (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3));
        }
    }
    out.push_back(control.back());
    return out;
}

float Jitter(std::uint32_t seed, int k) {
    return HashUnit(k, 0, seed) * 2.0f - 1.0f;
}

// The deepest floor of the lake and the river under the water level: the tyrannosaur wades
// there with the water below its chest (the player stops where water is deeper, see MoveMgr).
constexpr float kWadeFloor = 1.1f;

// Land rises from the beach to the lowland plateau; the sea floor falls away to a shelf.
float CoastProfile(float inland) {
    if (inland >= 0.0f) {
        const float t = std::min(inland / 24.0f, 1.0f);
        return 2.2f * t * (2.0f - t);
    }
    const float u = std::min(-inland / 90.0f, 1.0f);
    return -9.0f * u * (2.0f - u);
}

// Limits the height step between neighbours outside the cliffs by moving ground downhill, so
// every slope but the cliffs stays walkable. Jacobi steps keep the result independent of order.
void Relax(std::vector<float>& h, const std::vector<float>& cliff, int n) {
    std::vector<float> delta(h.size());
    auto exchange = [&](std::size_t a, std::size_t b) {
        if (cliff[a] > 0.3f || cliff[b] > 0.3f) return;
        const float d = h[a] - h[b];
        const float excess = std::fabs(d) - kRelaxTalus;
        if (excess <= 0.0f) return;
        const float move = (d > 0.0f ? 0.25f : -0.25f) * excess;
        delta[a] -= move;
        delta[b] += move;
    };
    for (int it = 0; it < kRelaxIterations; ++it) {
        std::fill(delta.begin(), delta.end(), 0.0f);
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                const std::size_t a = static_cast<std::size_t>(j) * n + i;
                if (i + 1 < n) exchange(a, a + 1);
                if (j + 1 < n) exchange(a, a + n);
            }
        }
        for (std::size_t k = 0; k < h.size(); ++k)
            h[k] += delta[k];
    }
}

// Guarantees the limit that Relax only approaches: wherever one neighbour still stands more than
// the talus above the other, the higher one is cut down. Sweeps in both directions until nothing
// changes, like a distance transform, so the result does not depend on luck with the noise.
void LimitSlopes(std::vector<float>& h, const std::vector<float>& cliff, int n) {
    auto limit = [&](std::size_t a, std::size_t b) {
        if (cliff[a] > 0.3f || cliff[b] > 0.3f) return false;
        if (h[a] > h[b] + kRelaxTalus) {
            h[a] = h[b] + kRelaxTalus;
            return true;
        }
        if (h[b] > h[a] + kRelaxTalus) {
            h[b] = h[a] + kRelaxTalus;
            return true;
        }
        return false;
    };
    for (int pass = 0; pass < 64; ++pass) {
        bool changed = false;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const std::size_t a = static_cast<std::size_t>(j) * n + i;
                if (i > 0) changed |= limit(a, a - 1);
                if (j > 0) changed |= limit(a, a - n);
            }
        for (int j = n - 1; j >= 0; --j)
            for (int i = n - 1; i >= 0; --i) {
                const std::size_t a = static_cast<std::size_t>(j) * n + i;
                if (i + 1 < n) changed |= limit(a, a + 1);
                if (j + 1 < n) changed |= limit(a, a + n);
            }
        if (!changed) break;
    }
}

}  // namespace

PolylineDistance DistanceToPolyline(const std::vector<glm::vec2>& line, glm::vec2 p) {
    return Polyline(line).Distance(p);
}

engine::Heightmap Island::ToHeightmap() const {
    return engine::Heightmap(samples, samples, settings.cellSize, {0.0f, 0.0f}, settings.waterLevel, heights);
}

Island GenerateIsland(const IslandSettings& settings) {
    Island island;
    island.settings = settings;
    const int n = static_cast<int>(std::lround(settings.size / settings.cellSize)) + 1;
    island.samples = n;
    const std::size_t count = static_cast<std::size_t>(n) * n;
    island.heights.assign(count, 0.0f);
    island.hillField.assign(count, 0.0f);
    island.cliffMask.assign(count, 0.0f);
    island.woodsMask.assign(count, 0.0f);
    island.coastDistance.assign(count, 0.0f);

    const std::uint32_t seed = settings.seed;
    const std::uint32_t coastSeed = DeriveSeed(seed, kCoast), rollSeed = DeriveSeed(seed, kRolling);
    const std::uint32_t hillSeed = DeriveSeed(seed, kHills), ridgeSeed = DeriveSeed(seed, kRidges);
    const std::uint32_t lakeSeed = DeriveSeed(seed, kLake), riverSeed = DeriveSeed(seed, kRiver);
    const std::uint32_t layoutSeed = DeriveSeed(seed, kLayout), woodsSeed = DeriveSeed(seed, kWoods);
    const std::uint32_t cliffSeed = DeriveSeed(seed, kCliffs);

    // The layout is drawn on a 500 x 500 square with north at +z; the seed moves each piece a
    // little. Positions scale with the island's size.
    const float scale = settings.size / 500.0f;
    const glm::vec2 centre(settings.size * 0.5f);
    const glm::vec2 restart(settings.restartPoint.x, settings.restartPoint.z);
    auto jitter2 = [&](int k, float amount) {
        return glm::vec2(Jitter(layoutSeed, 2 * k), Jitter(layoutSeed, 2 * k + 1)) * amount;
    };

    // Bays (circles of sea cut into the coast) and capes (circles of land added to it) that
    // break the round outline.
    struct Circle {
        glm::vec2 center;
        float radius;
    };
    const Circle bays[] = {
        {glm::vec2(244.0f, 38.0f) * scale + jitter2(1, 10.0f), 44.0f * scale},  // south bay
        {glm::vec2(34.0f, 106.0f) * scale + jitter2(2, 6.0f), 38.0f * scale},   // river cove
        {glm::vec2(44.0f, 296.0f) * scale + jitter2(3, 6.0f), 30.0f * scale},   // west inlet
        {glm::vec2(408.0f, 424.0f) * scale + jitter2(4, 6.0f), 36.0f * scale},  // north-east cove
    };
    const Circle capes[] = {
        {glm::vec2(448.0f, 212.0f) * scale + jitter2(5, 6.0f), 26.0f * scale},  // east cape
        {glm::vec2(100.0f, 444.0f) * scale + jitter2(6, 6.0f), 26.0f * scale},  // north-west cape
        {glm::vec2(318.0f, 452.0f) * scale + jitter2(7, 6.0f), 22.0f * scale},  // north point
    };
    const float maxShore = 232.0f * scale;  // keeps open sea along the square's rim

    island.hills = {
        {"NorthEastHills", {{300, 424}, {344, 392}, {388, 354}, {414, 306}, {424, 258}}, 64.0f, 27.0f},
        {"SouthEastRidge", {{312, 96}, {360, 112}, {398, 146}, {416, 192}}, 50.0f, 20.0f},
        {"NorthWestHills", {{84, 318}, {110, 366}, {150, 396}, {200, 408}}, 44.0f, 16.0f},
    };
    for (std::size_t r = 0; r < island.hills.size(); ++r) {
        HillRange& range = island.hills[r];
        for (std::size_t k = 0; k < range.crest.size(); ++k)
            range.crest[k] = range.crest[k] * scale + jitter2(10 + static_cast<int>(r * 8 + k), 8.0f);
        range.width *= scale;
    }
    const std::vector<Polyline> crests = [&] {
        std::vector<Polyline> out;
        for (const HillRange& range : island.hills)
            out.emplace_back(range.crest);
        return out;
    }();
    island.peakCenter = glm::vec2(356.0f, 368.0f) * scale + jitter2(40, 6.0f);
    island.peakRadius = 40.0f * scale;
    // Two rock faces in the hills: one below the summit, one on the south-east ridge.
    auto makeCliff = [&](glm::vec2 from, glm::vec2 to, glm::vec2 above, float height, int k) {
        from = from * scale + jitter2(60 + 2 * k, 4.0f);
        to = to * scale + jitter2(61 + 2 * k, 4.0f);
        const glm::vec2 dir = glm::normalize(to - from);
        glm::vec2 side(-dir.y, dir.x);
        if (glm::dot(above * scale - from, side) < 0.0f) side = -side;
        return Cliff{from, to, side, height};
    };
    island.cliffs = {makeCliff({318.0f, 372.0f}, {356.0f, 338.0f}, island.peakCenter / scale, 9.0f, 0),
                     makeCliff({352.0f, 128.0f}, {384.0f, 160.0f}, {398.0f, 146.0f}, 7.0f, 1)};

    // The lake: a main basin and a smaller lobe to the north-west.
    island.lakeCenter = glm::vec2(222.0f, 292.0f) * scale + jitter2(50, 4.0f);
    island.lakeRadius = 22.0f * scale;
    const glm::vec2 lobeCenter = island.lakeCenter + glm::vec2(-24.0f, 14.0f) * scale + jitter2(51, 4.0f);
    const float lobeRadius = 14.0f * scale;

    // The river leaves the lake to the south-west and meanders to the cove: waypoints on the
    // general course, then bends pushed alternately left and right.
    const std::vector<glm::vec2> course = {island.lakeCenter + glm::vec2(-14.0f, -12.0f) * scale,
                                           glm::vec2(170.0f, 238.0f) * scale,
                                           glm::vec2(128.0f, 196.0f) * scale,
                                           glm::vec2(84.0f, 158.0f) * scale,
                                           glm::vec2(40.0f, 124.0f) * scale,
                                           glm::vec2(-6.0f, 104.0f) * scale};
    const Polyline courseLine(course);
    std::vector<glm::vec2> control;
    const float bendSpacing = 24.0f * scale;
    const int bends = static_cast<int>(courseLine.cumulative.back() / bendSpacing);
    for (int k = 0; k <= bends; ++k) {
        const float at = courseLine.cumulative.back() * static_cast<float>(k) / static_cast<float>(bends);
        std::size_t seg = 1;
        while (seg + 1 < course.size() && courseLine.cumulative[seg] < at)
            ++seg;
        const glm::vec2 a = course[seg - 1], b = course[seg];
        const float t = (at - courseLine.cumulative[seg - 1]) /
                        (courseLine.cumulative[seg] - courseLine.cumulative[seg - 1]);
        const glm::vec2 dir = glm::normalize(b - a);
        const glm::vec2 side(-dir.y, dir.x);
        const bool end = k == 0 || k == bends;
        const float bend = end ? 0.0f : ((k % 2 ? 1.0f : -1.0f) * (5.0f + 6.0f * HashUnit(k, 1, riverSeed)));
        control.push_back(a + (b - a) * t + side * bend * scale);
    }
    island.riverLine = CatmullRom(control, 8);
    const Polyline river(island.riverLine);
    island.riverHalfWidthStart = 3.5f * scale;
    island.riverHalfWidthEnd = 6.0f * scale;

    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const float x = static_cast<float>(i) * settings.cellSize;
            const float z = static_cast<float>(j) * settings.cellSize;
            const glm::vec2 p(x, z);
            const std::size_t idx = island.Index(i, j);

            // Coast: a rounded square, warped by noise and by the bays and capes; "inland" is
            // roughly the distance from the shore.
            const float dx = x - centre.x, dz = z - centre.y;
            const float round = std::sqrt(dx * dx + dz * dz);
            const float square = std::sqrt(std::sqrt(dx * dx * dx * dx + dz * dz * dz * dz));
            float shoreRadius = 202.0f * scale + 24.0f * Fbm(x / 110.0f, z / 110.0f, coastSeed, 3) +
                                6.0f * Fbm(x / 34.0f, z / 34.0f, coastSeed + 1, 2) +
                                1.5f * Fbm(x / 11.0f, z / 11.0f, coastSeed + 2, 2);
            float inland = shoreRadius - (0.55f * round + 0.45f * square);
            const float coastWobble = 5.0f * Fbm(x / 19.0f, z / 19.0f, coastSeed + 3, 2);
            // A bay turns land into shallow sea; it never deepens the open sea around it.
            for (const Circle& c : bays)
                inland = SmoothMin(
                    inland, std::max(glm::length(p - c.center) - c.radius + coastWobble, -14.0f), 16.0f);
            for (const Circle& c : capes)
                inland = -SmoothMin(-inland, -(c.radius - glm::length(p - c.center) + coastWobble), 16.0f);
            inland = SmoothMin(inland, maxShore - round, 12.0f);
            island.coastDistance[idx] = inland;
            float h = CoastProfile(inland);

            // Lowland: gentle rolling grass.
            const float landMask = SmoothStep(8.0f, 40.0f, inland);
            const float rolling = 1.2f * Fbm(x / 60.0f, z / 60.0f, rollSeed, 3) +
                                  0.35f * Fbm(x / 14.0f, z / 14.0f, rollSeed + 5, 2);
            h += rolling * landMask;

            // Hills: ranges along their crests, broken up by noise and ridges, fading out
            // toward the shore.
            float hills = 0.0f;
            for (std::size_t r = 0; r < crests.size(); ++r) {
                if (crests[r].BoxDistance(p) >= island.hills[r].width) continue;
                const float t = crests[r].Distance(p).distance / island.hills[r].width;
                if (t < 1.0f) {
                    const float k = 1.0f - t * t;
                    // A rounded maximum, so two ranges meet without a crease; the rounding
                    // fades where either is low so the hills still start at zero.
                    const float v = island.hills[r].height * k * k;
                    hills = -SmoothMin(-hills, -v, std::min(8.0f, std::min(hills, v)));
                }
            }
            const float peakT = glm::length(p - island.peakCenter) / island.peakRadius;
            if (peakT < 1.0f) hills += 12.0f * (1.0f - peakT * peakT) * (1.0f - peakT * peakT);
            hills *= 0.7f + 0.6f * Fbm(x / 70.0f, z / 70.0f, hillSeed, 3);
            hills += hills * 0.45f * (Ridged(x / 38.0f, z / 38.0f, ridgeSeed, 4) - 0.5f);
            hills *= SmoothStep(0.0f, 60.0f, inland);

            // Cliffs: a step up across each cliff line, fading out at its ends and sloping
            // gently back down behind the top, so one can walk around and up behind it.
            float cliff = 0.0f;
            for (const Cliff& c : island.cliffs) {
                const glm::vec2 along = c.to - c.from;
                const float length = glm::length(along);
                const float u = glm::dot(p - c.from, along) / (length * length);
                if (u < -0.3f || u > 1.3f) continue;
                // The face wanders a little instead of running straight.
                const float across =
                    glm::dot(p - c.from, c.highSide) + 3.0f * Fbm(x / 16.0f, z / 16.0f, cliffSeed, 2);
                const float ends = SmoothStep(-0.3f, 0.15f, u) * (1.0f - SmoothStep(0.85f, 1.3f, u));
                const float top = SmoothStep(-1.6f, 1.6f, across) * (1.0f - SmoothStep(8.0f, 44.0f, across));
                hills += c.height * ends * top * SmoothStep(20.0f, 35.0f, inland);
                cliff = std::max(cliff, ends * (1.0f - SmoothStep(2.5f, 4.5f, std::fabs(across))));
            }
            island.cliffMask[idx] = cliff;
            island.hillField[idx] = hills;
            h += hills;

            // The restart meadow: flat ground a short walk from the lake.
            const float toRestart = glm::length(p - restart);
            const float meadow = 1.0f - SmoothStep(10.0f, 26.0f, toRestart);
            h = Lerp(h, settings.restartGround, meadow);

            // Woods on the lowland, never on the beach, the banks or the meadow.
            island.woodsMask[idx] = SmoothStep(0.18f, 0.34f, Fbm(x / 48.0f, z / 48.0f, woodsSeed, 3)) *
                                    SmoothStep(30.0f, 45.0f, inland) *
                                    (1.0f - SmoothStep(2.0f, 6.0f, hills)) *
                                    SmoothStep(30.0f, 45.0f, toRestart);

            // The lake: irregular basins with shallow banks.
            const float wobble = 6.0f * Fbm(x / 18.0f, z / 18.0f, lakeSeed, 2);
            const float lakeEdge = SmoothMin(glm::length(p - island.lakeCenter) - island.lakeRadius,
                                             glm::length(p - lobeCenter) - lobeRadius, 8.0f) -
                                   wobble;
            // The floor levels out at wading depth: the tyrannosaur crosses with its chest dry.
            const float lakeH = lakeEdge < 0.0f ? std::max(-kWadeFloor, 0.2f * lakeEdge) : 0.22f * lakeEdge;
            h = SmoothMin(h, lakeH, 1.2f);

            // The river: a shallow channel at the same water level, widening toward its mouth.
            if (river.BoxDistance(p) < 40.0f) {
                const PolylineDistance r = river.Distance(p);
                if (r.distance < 40.0f) {
                    const float halfWidth =
                        Lerp(island.riverHalfWidthStart, island.riverHalfWidthEnd, r.along);
                    const float riverH = std::max(-kWadeFloor, 0.22f * (r.distance - halfWidth));
                    h = SmoothMin(h, riverH, 1.0f);
                }
            }

            // The square's rim is always open sea.
            const float rim = std::min(std::min(x, z), std::min(settings.size - x, settings.size - z));
            h = std::min(h, -1.0f + 0.25f * rim);

            island.heights[idx] = h + settings.waterLevel;
        }
    }

    Relax(island.heights, island.cliffMask, n);
    LimitSlopes(island.heights, island.cliffMask, n);
    return island;
}

}  // namespace island
