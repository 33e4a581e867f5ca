// WaterSurface: a flat, see-through sea at its object's height, reaching far past the island.
// Its colour and opacity follow the depth of the water above the ground, read from the terrain's
// heightmap (no heightmap: deep everywhere).
#pragma once

#include "engine/core/TypeName.h"
#include "engine/geometry/Heightmap.h"
#include "engine/scene/RenderComponent.h"

#include <glm/vec4.hpp>

#include <memory>

namespace engine {

class WaterSurface : public RenderComponent {
  public:
    DINO_TYPE_NAME(WaterSurface)

    WaterSurface() = default;
    explicit WaterSurface(std::shared_ptr<const Heightmap> ground) : ground(std::move(ground)) {}

    RenderKind Kind() const override { return RenderKind::Water; }

    std::shared_ptr<const Heightmap> ground;
    glm::vec4 shallowColor{0.30f, 0.80f, 0.78f, 0.35f};  ///< rgb, alpha at the shore
    glm::vec4 deepColor{0.06f, 0.30f, 0.52f, 0.92f};     ///< rgb, alpha at deepDepth and below
    float deepDepth = 5.0f;    ///< water depth (units) at which the deep colour is reached
    float halfSize = 3000.0f;  ///< the surface spans this far from the island's centre each way
};

}  // namespace engine
