// IslandGenerator: builds the island's height grid from a seed. The layout (where the lake,
// the river, the hills and the restart meadow lie) is fixed by design so the game's fixed
// positions always fit; the seed shapes the coast, the hills and every detail around them.
#pragma once

#include "engine/geometry/Heightmap.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace island {

struct IslandSettings {
    std::uint32_t seed = 7;
    float size = 500.0f;      ///< world units along x and z; the terrain's corner is (0, 0, 0)
    float cellSize = 1.0f;    ///< distance between samples
    float waterLevel = 0.0f;  ///< one level for the sea, the lake and the river
    glm::vec3 restartPoint{265.0f, 2.75f, 247.0f};
    float restartGround = 2.0f;  ///< ground height under the restart point
};

/// A range of hills along a crest line: the hunters' ground.
struct HillRange {
    std::string name;
    std::vector<glm::vec2> crest;
    float width;   ///< distance from the crest at which the hills meet the lowland
    float height;  ///< height above the lowland on the crest, before noise
};

/// A rock face along a line: the ground on its high side stands height above the other.
struct Cliff {
    glm::vec2 from, to;
    glm::vec2 highSide;  ///< unit direction, across the line, toward the top
    float height;
};

struct Island {
    IslandSettings settings;
    int samples = 0;  ///< per axis
    std::vector<float> heights;
    std::vector<float> hillField;      ///< height the hills add; tells hills from lowland
    std::vector<float> cliffMask;      ///< 1 where cliffs are allowed, 0 elsewhere
    std::vector<float> woodsMask;      ///< 1 in the lowland woods, 0 in open country
    std::vector<float> coastDistance;  ///< distance inland from the sea coast (negative at sea)

    glm::vec2 lakeCenter{};
    float lakeRadius = 0.0f;
    std::vector<glm::vec2> riverLine;  ///< centre line from the lake to the sea
    float riverHalfWidthStart = 0.0f;
    float riverHalfWidthEnd = 0.0f;
    std::vector<HillRange> hills;
    glm::vec2 peakCenter{};  ///< the highest summit, in the north-east hills
    float peakRadius = 0.0f;
    std::vector<Cliff> cliffs;

    std::size_t Index(int i, int j) const { return static_cast<std::size_t>(j) * samples + i; }
    engine::Heightmap ToHeightmap() const;
};

Island GenerateIsland(const IslandSettings& settings);

/// Distance from p to a polyline, and where along it (0 at the first point, 1 at the last).
struct PolylineDistance {
    float distance;
    float along;
};
PolylineDistance DistanceToPolyline(const std::vector<glm::vec2>& line, glm::vec2 p);

}  // namespace island
