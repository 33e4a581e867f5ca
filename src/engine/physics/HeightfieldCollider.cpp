/*
 * Checks a grid of heights once, when the collider is built, then answers height and slope lookups
 * from it. A world point is shifted into the object's frame, then turned into cell units, and the
 * grid lookup interpolates on one triangle. A grid that fails the checks leaves valid false, and
 * every lookup then returns nullopt.
 */
#include "engine/physics/HeightfieldCollider.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

HeightfieldCollider::HeightfieldCollider(PhysicsWorld& physics, int samplesX, int samplesZ,
                                         std::vector<float> heights, float cellSize, const glm::vec3& origin)
    : Collider(physics, ColliderShape::Heightfield),
      samplesX(samplesX),
      samplesZ(samplesZ),
      heights(std::move(heights)),
      cellSize(cellSize) {
    SetCenter(origin);
    const bool sizesOk = samplesX >= 2 && samplesZ >= 2 && std::isfinite(cellSize) && cellSize > 0.0f;
    // The parameter heights was moved from, so the size is read through this->heights. Widening
    // before the multiplication keeps a large grid from overflowing int.
    if (!sizesOk ||
        this->heights.size() != static_cast<std::size_t>(samplesX) * static_cast<std::size_t>(samplesZ)) {
        Log::ErrorF(
            "PHYSICS: heightfield of {} x {} samples with {} heights and cell size {} is not usable; "
            "it has no shape",
            samplesX, samplesZ, this->heights.size(), cellSize);
        return;
    }
    std::size_t replaced = 0;
    for (float& h : this->heights) {
        if (!std::isfinite(h)) {
            h = 0.0f;
            ++replaced;
        }
    }
    if (replaced > 0)
        Log::WarningF("PHYSICS: heightfield had {} heights that are not numbers; they are 0", replaced);
    // Must follow the replacement loop, since a NaN would break the ordering. The size check
    // guarantees at least 2 x 2 = 4 values, so both iterators can be dereferenced.
    const auto [low, high] = std::minmax_element(this->heights.begin(), this->heights.end());
    minHeight = *low;
    maxHeight = *high;
    valid = true;
}

std::optional<HeightfieldCollider::GridSample> HeightfieldCollider::SampleGrid(float fx, float fz) const {
    if (!valid) return std::nullopt;
    // The negated form also rejects NaN coordinates.
    if (!(fx >= 0.0f && fz >= 0.0f && fx <= static_cast<float>(samplesX - 1) &&
          fz <= static_cast<float>(samplesZ - 1)))
        return std::nullopt;
    // The far edge belongs to the last cell: with 3 samples, fx = 2 gives ix = 1 and tx = 1, so
    // row + 1 stays within the row.
    const int ix = std::min(static_cast<int>(fx), samplesX - 2);
    const int iz = std::min(static_cast<int>(fz), samplesZ - 2);
    const float tx = fx - static_cast<float>(ix);
    const float tz = fz - static_cast<float>(iz);
    const std::size_t row = static_cast<std::size_t>(iz) * samplesX + ix;
    const float h00 = heights[row];
    const float h10 = heights[row + 1];
    const float h01 = heights[row + samplesX];
    const float h11 = heights[row + samplesX + 1];
    GridSample s;
    s.triangle = 2 * (iz * samplesX + ix);
    // Each half is a plane through three corners, and both agree on the diagonal. With h10 = 2,
    // h01 = 4, h11 = 10, tx = 0.75 and tz = 0.5, the far half gives 10 - 1.5 - 4 = 4.5.
    if (tx + tz <= 1.0f) {
        s.height = h00 + tx * (h10 - h00) + tz * (h01 - h00);
        s.slopeX = (h10 - h00) / cellSize;
        s.slopeZ = (h01 - h00) / cellSize;
    } else {
        s.height = h11 + (1.0f - tx) * (h01 - h11) + (1.0f - tz) * (h10 - h11);
        s.slopeX = (h11 - h01) / cellSize;
        s.slopeZ = (h11 - h10) / cellSize;
        ++s.triangle;
    }
    return s;
}

std::optional<float> HeightfieldCollider::LocalHeightAt(float x, float z) const {
    // Tested before the division below, because a rejected grid may have a cell size of zero.
    if (!valid) return std::nullopt;
    const glm::vec3& origin = Origin();
    const std::optional<GridSample> s = SampleGrid((x - origin.x) / cellSize, (z - origin.z) / cellSize);
    if (!s) return std::nullopt;
    return origin.y + s->height;
}

std::optional<float> HeightfieldCollider::WorldHeightAt(float x, float z) const {
    if (!IsAttached()) return LocalHeightAt(x, z);
    const glm::vec3 position = GetTransform().Position();
    const std::optional<float> local = LocalHeightAt(x - position.x, z - position.z);
    if (!local) return std::nullopt;
    return *local + position.y;
}

}  // namespace engine
