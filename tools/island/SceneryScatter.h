// SceneryScatter: the island's static scenery — palms near the beaches, broadleaf trees in the
// woods, conifers on the hills, rocks and bushes — scattered over a jittered grid by zone and
// slope, kept off the water, the cliffs, the restart meadow and the creatures' spawn points.
// Written as "Terrain/Scenery.json" (docs/ISLAND.md, "Scenery").
#pragma once

#include "IslandGenerator.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace island {

enum class SceneryKind { Palm, Broadleaf, Conifer, Rock, Bush };
inline constexpr std::array<std::string_view, 5> kSceneryKindNames = {"palm", "broadleaf", "conifer", "rock",
                                                                      "bush"};

struct SceneryItem {
    SceneryKind kind;
    glm::vec3 pos;  ///< on the ground
    float yaw;      ///< degrees
    float scale;
};

/// The placement rules; the tests read the same limits.
struct SceneryRules {
    float cell = 4.0f;               ///< one candidate per cell of this size
    float restartClearance = 14.0f;  ///< nothing this close to the restart point
    float spawnClearance = 3.5f;     ///< nothing this close to a creature's spawn point
    float bushSpawnClearance = 2.5f;
    float drinkClearance = 4.0f;  ///< nothing this close to a drink point's stand
    float waterClearance = 1.5f;  ///< dry ground this far round the foot
    float minGroundAboveWater = 0.3f;
    float treeMaxSlope = 28.0f;  ///< degrees
    float bushMaxSlope = 32.0f;
    float rockMaxSlope = 40.0f;
};

std::vector<SceneryItem> ScatterScenery(const Island& island, const engine::Heightmap& ground,
                                        const std::vector<glm::vec3>& spawnPoints,
                                        const std::vector<glm::vec3>& drinkStands,
                                        const SceneryRules& rules = {});

/// The scenery file's text: deterministic, two decimals.
std::string SceneryJson(const std::vector<SceneryItem>& items, std::uint32_t seed);

}  // namespace island
