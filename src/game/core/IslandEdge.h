// IslandEdge: the island's edge holds whatever walks on it. A step is taken only where the
// ground's layer lies somewhere below the point just ahead; past the edge of the terrain there is
// none, and a body that stepped there would fall without end.
#pragma once

#include <glm/vec3.hpp>

namespace game {

/// The ground is looked for this far ahead of a step, from this high above, this far down.
inline constexpr float kEdgeProbeAhead = 1.0f;
inline constexpr float kEdgeProbeUp = 100.0f;
inline constexpr float kEdgeProbeLength = 1000.0f;

/// Whether ground of the layer lies below the point kEdgeProbeAhead from position along the
/// heading of direction (its height ignored); true without a World or without a heading.
bool GroundAhead(const glm::vec3& position, const glm::vec3& direction, int groundLayer);

}  // namespace game
