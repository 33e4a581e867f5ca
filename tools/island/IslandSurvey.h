// IslandSurvey: what the rest of the game needs to know about a generated island — where the
// player can drink, where creatures of each kind belong — and the checks a usable island
// passes. Written as "Terrain/IslandInfo.json" (docs/ISLAND.md).
#pragma once

#include "IslandGenerator.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace island {

/// A place to stand and a direction to face so the drink check sees water ahead.
struct DrinkPoint {
    std::string water;  ///< "lake", "river" or "sea"
    glm::vec3 stand;    ///< ground position
    glm::vec2 facing;   ///< unit (x, z) direction toward the water
    float distanceFromRestart;
};

/// Candidate spawn ground of one kind: "waterEdge", "openGrass", "woods" or "hills".
struct Zone {
    std::string kind;
    std::string name;
    glm::vec3 center;
    float radius;
    std::vector<glm::vec3> points;  ///< ground positions on a regular grid
};

struct Survey {
    std::vector<DrinkPoint> drinkPoints;  ///< nearest to the restart point first
    std::vector<Zone> zones;
    std::vector<glm::vec2> lakeOutline;
    float restartGroundHeight = 0.0f;
    float restartMaxSlopeDegrees = 0.0f;
    float nearestWaterFromRestart = 0.0f;
    float steepLandShare = 0.0f;  ///< dry ground steeper than 45 degrees outside the cliffs
    bool pathToDrinkPointClear = false;
    std::vector<std::string> problems;  ///< empty when the island is usable
};

/// Geometry of the player used by the checks: its root stands this high above the ground, the
/// drink ray starts this far ahead of the root and reaches this far down.
struct DrinkRay {
    float rootAboveGround = 0.75f;
    float ahead = 1.5f;
    float reach = 2.0f;
};

Survey SurveyIsland(const Island& island, const engine::Heightmap& heightmap, const DrinkRay& ray = {});

/// The island description as JSON text.
std::string IslandInfoJson(const Island& island, const engine::Heightmap& heightmap, const Survey& survey);

}  // namespace island
