// HeightfieldCollider: static terrain from a grid of heights. Sample (x, z) sits at
// origin + (x * cellSize, height, z * cellSize) in the object's frame; each cell is split into two
// triangles along its diagonal from (x + 1, z) to (x, z + 1). The collider keeps the heights.
#pragma once

#include "engine/physics/Collider.h"

#include <optional>
#include <span>
#include <vector>

namespace engine {

class HeightfieldCollider : public Collider {
  public:
    /// heights holds samplesX * samplesZ values, row by row along +X (heights[z * samplesX + x]).
    /// Bad dimensions are logged and leave the collider without a shape (it takes no part).
    HeightfieldCollider(PhysicsWorld& physics, int samplesX, int samplesZ, std::vector<float> heights,
                        float cellSize, const glm::vec3& origin = glm::vec3(0.0f));

    int SamplesX() const { return samplesX; }
    int SamplesZ() const { return samplesZ; }
    float CellSize() const { return cellSize; }
    std::span<const float> Heights() const { return heights; }
    float MinHeight() const { return minHeight; }
    float MaxHeight() const { return maxHeight; }
    /// Where sample (0, 0) sits in the object's frame (the collider's center).
    const glm::vec3& Origin() const { return Center(); }
    /// Whether the grid was usable.
    bool IsValid() const { return valid; }

    /// The surface at a point given in cells from sample (0, 0): its height (of the samples, no
    /// origin added), its slopes per unit along x and z, and which collision triangle holds it.
    struct GridSample {
        float height = 0.0f;
        float slopeX = 0.0f;
        float slopeZ = 0.0f;
        int triangle = 0;
    };
    /// nullopt outside the grid. The triangles split as the collision's do: the diagonal from
    /// (x + 1, z) to (x, z + 1).
    std::optional<GridSample> SampleGrid(float cellX, float cellZ) const;

    /// Height of the surface at a point of the object's frame (x, z), on the same triangles the
    /// collision uses; nullopt outside the grid.
    std::optional<float> LocalHeightAt(float x, float z) const;
    /// The same for a world point, for an object that is not rotated or scaled.
    std::optional<float> WorldHeightAt(float x, float z) const;

  private:
    int samplesX;
    int samplesZ;
    std::vector<float> heights;
    float cellSize;
    float minHeight = 0.0f;
    float maxHeight = 0.0f;
    bool valid = false;
};

}  // namespace engine
