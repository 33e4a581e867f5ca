/*
 * Casts one ray straight down from high above a point just ahead of the walker and answers whether
 * it meets the ground layer.
 */
#include "game/core/IslandEdge.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/world/World.h"

#include <glm/geometric.hpp>

namespace game {

bool GroundAhead(const glm::vec3& position, const glm::vec3& direction, int groundLayer) {
    engine::World* world = engine::World::Current();
    // Tested before the normalize below, since a heading without length would turn into NaN there.
    if (world == nullptr || direction.x * direction.x + direction.z * direction.z <= 1e-12f) return true;
    const glm::vec3 ahead =
        position + glm::normalize(glm::vec3(direction.x, 0.0f, direction.z)) * kEdgeProbeAhead;
    engine::RaycastHit hit;
    return world->Physics().Raycast({ahead.x, ahead.y + kEdgeProbeUp, ahead.z}, {0.0f, -1.0f, 0.0f},
                                    kEdgeProbeLength, 1u << groundLayer, &hit, engine::QueryTriggers::Ignore);
}

}  // namespace game
