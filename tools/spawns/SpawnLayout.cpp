#include "SpawnLayout.h"

#include "engine/core/BitMix.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace spawns {
namespace {

// The player's restart point: creatures keep clear of it so a revived player is not mobbed.
constexpr float kRestartX = 265.0f;
constexpr float kRestartZ = 247.0f;
constexpr float kRestartClearance = 30.0f;  // 25 is the rule; 5 more for the group spread
constexpr float kMaxWaterDepth = 0.3f;
// Slopes up to 30 degrees, tested on the normal (sqrt only, no trigonometry: same on every machine).
constexpr float kMinNormalY = 0.8660254f;
constexpr float kEdgeMargin = 5.0f;

// Integer hash (splitmix64 finaliser): the same numbers on every machine and library.
class HashRandom {
  public:
    explicit HashRandom(std::uint64_t seed) : state(seed) {}
    std::uint64_t Next() { return engine::SplitMix64(state); }
    /// 0 .. n-1.
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    /// lo .. hi inclusive.
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    /// -1 .. 1 in steps of 1/1024: exact in float.
    float Signed() { return static_cast<float>(Below(2049) - 1024) / 1024.0f; }

  private:
    std::uint64_t state;
};

// Where a kind lives, how many of it, in groups of what size, and how long it stays dead.
struct KindPlan {
    int animalId;
    std::vector<std::string> zoneKinds;
    std::vector<std::string> zoneNames;  // empty: any zone of the kinds
    int count;
    int groupMin, groupMax;
    int rebornMin, rebornMax;
    float spread;  // radius of a group around its point
};

const std::vector<KindPlan>& Plans() {
    static const std::vector<KindPlan> plans = {
        // Turtles and the crocodile at the water's edge.
        {1, {"waterEdge"}, {}, 16, 2, 4, 20, 40, 3.0f},
        {2, {"waterEdge"}, {}, 16, 2, 4, 20, 40, 3.0f},
        {6, {"waterEdge"}, {"LakeShore", "RiverBanks"}, 6, 1, 2, 60, 90, 2.5f},
        // Grazers in herds on the open grass.
        {3, {"openGrass"}, {}, 16, 3, 5, 30, 50, 5.0f},
        {7, {"openGrass"}, {}, 15, 2, 4, 35, 60, 5.0f},
        {9, {"openGrass"}, {}, 15, 2, 4, 35, 60, 5.0f},
        {11, {"openGrass"}, {}, 14, 2, 4, 40, 65, 5.0f},
        {12, {"openGrass"}, {}, 12, 2, 3, 50, 80, 6.0f},
        // Small hunters in the woods and along their edges.
        {5, {"woods", "openGrass"}, {}, 14, 2, 4, 25, 45, 4.0f},
        {8, {"woods", "openGrass"}, {}, 14, 2, 3, 35, 55, 4.0f},
        // The lizard and the big hunters in the hills.
        {4, {"hills"}, {}, 12, 2, 3, 30, 50, 4.0f},
        {10, {"hills"}, {}, 8, 1, 2, 60, 90, 4.0f},
        {13, {"hills"}, {}, 7, 1, 2, 70, 90, 4.0f},
        // Recruitable tyrannosaurs: a few, alone, far apart.
        {14, {"openGrass", "hills"}, {}, 5, 1, 1, 90, 90, 0.0f},
    };
    return plans;
}

float Round2(float v) {
    return std::round(v * 100.0f) / 100.0f;
}

bool GoodGround(const engine::Heightmap& ground, float x, float z) {
    const glm::vec2 lo = ground.BoundsMin() + kEdgeMargin;
    const glm::vec2 hi = ground.BoundsMax() - kEdgeMargin;
    if (x < lo.x || z < lo.y || x > hi.x || z > hi.y) return false;
    const float dx = x - kRestartX, dz = z - kRestartZ;
    if (dx * dx + dz * dz < kRestartClearance * kRestartClearance) return false;
    if (ground.WaterDepthAt(x, z) > kMaxWaterDepth) return false;
    return ground.NormalAt(x, z).y >= kMinNormalY;
}

bool Matches(const ZonePoint& p, const KindPlan& plan) {
    bool kindOk = false;
    for (const auto& k : plan.zoneKinds)
        kindOk = kindOk || k == p.kind;
    if (!kindOk) return false;
    if (plan.zoneNames.empty()) return true;
    for (const auto& n : plan.zoneNames)
        if (n == p.name) return true;
    return false;
}

}  // namespace

std::optional<std::vector<ZonePoint>> ReadZones(const nlohmann::json& info, std::string* error) {
    std::vector<ZonePoint> points;
    if (!info.is_object() || !info.contains("zones") || !info["zones"].is_array()) {
        if (error) *error = "no \"zones\" list";
        return std::nullopt;
    }
    for (const auto& zone : info["zones"]) {
        if (!zone.is_object() || !zone.contains("points") || !zone["points"].is_array()) continue;
        const std::string kind = zone.value("kind", "");
        const std::string name = zone.value("name", "");
        for (const auto& p : zone["points"]) {
            if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[2].is_number()) continue;
            points.push_back({kind, name, {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()}});
        }
    }
    if (points.empty()) {
        if (error) *error = "the zones hold no points";
        return std::nullopt;
    }
    return points;
}

std::vector<SpawnGroup> BuildLayout(const engine::Heightmap& ground, const std::vector<ZonePoint>& zones,
                                    std::uint64_t seed) {
    HashRandom random(seed);
    std::vector<bool> used(zones.size(), false);
    std::vector<SpawnGroup> groups;
    for (const KindPlan& plan : Plans()) {
        std::vector<std::size_t> candidates;
        for (std::size_t i = 0; i < zones.size(); ++i)
            if (Matches(zones[i], plan) && GoodGround(ground, zones[i].pos.x, zones[i].pos.z))
                candidates.push_back(i);
        int left = plan.count;
        while (left > 0 && !candidates.empty()) {
            // Prefer a point no group took yet; a point is reused only when the zone runs out.
            std::size_t pick = candidates[random.Below(static_cast<int>(candidates.size()))];
            for (int tries = 0; tries < 8 && used[pick]; ++tries)
                pick = candidates[random.Below(static_cast<int>(candidates.size()))];
            used[pick] = true;
            const glm::vec3 centre = zones[pick].pos;
            const int size = std::min(left, random.Between(plan.groupMin, plan.groupMax));
            SpawnGroup group;
            group.groupPos = {Round2(centre.x), Round2(ground.HeightAt(centre.x, centre.z)),
                              Round2(centre.z)};
            for (int n = 0; n < size; ++n) {
                float x = centre.x, z = centre.z;
                for (int tries = 0; tries < 12; ++tries) {
                    const float cx = Round2(centre.x + random.Signed() * plan.spread);
                    const float cz = Round2(centre.z + random.Signed() * plan.spread);
                    if (GoodGround(ground, cx, cz)) {
                        x = cx;
                        z = cz;
                        break;
                    }
                }
                x = Round2(x);
                z = Round2(z);
                SpawnEntry entry;
                entry.animalId = plan.animalId;
                entry.rebornTime = static_cast<float>(random.Between(plan.rebornMin, plan.rebornMax));
                entry.pos = {x, Round2(ground.HeightAt(x, z)), z};
                entry.rotate = {0.0f, static_cast<float>(random.Below(360)), 0.0f};
                group.animals.push_back(entry);
            }
            left -= size;
            groups.push_back(std::move(group));
        }
    }
    return groups;
}

std::string ToDocument(const std::vector<SpawnGroup>& groups) {
    auto vec = [](const glm::vec3& v) {
        nlohmann::ordered_json o;
        o["x"] = static_cast<double>(v.x);
        o["y"] = static_cast<double>(v.y);
        o["z"] = static_cast<double>(v.z);
        // Two decimals as written, not the float's binary tail.
        for (auto& [key, value] : o.items())
            value = std::round(value.get<double>() * 100.0) / 100.0;
        return o;
    };
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const SpawnGroup& group : groups) {
        nlohmann::ordered_json g;
        g["groupPos"] = vec(group.groupPos);
        nlohmann::ordered_json animals = nlohmann::ordered_json::array();
        for (const SpawnEntry& e : group.animals) {
            nlohmann::ordered_json a;
            a["animalId"] = e.animalId;
            a["rebornTime"] = static_cast<double>(e.rebornTime);
            a["pos"] = vec(e.pos);
            a["rotate"] = vec(e.rotate);
            animals.push_back(std::move(a));
        }
        g["AnimalList"] = std::move(animals);
        list.push_back(std::move(g));
    }
    nlohmann::ordered_json doc;
    doc["AnimalGroupList"] = std::move(list);
    return doc.dump(1, '\t') + "\n";
}

}  // namespace spawns
