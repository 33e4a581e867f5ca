// UiHitArea: narrows where its object's raycast targets are hit to a 2D shape in the object's
// frame (canvas units, origin at the pivot): a circle, a box or a polygon. A touch inside the
// rectangle but outside the shape passes through to what lies behind (a round button).
#pragma once

#include "engine/core/TypeName.h"
#include "engine/scene/Component.h"

#include <glm/vec2.hpp>

#include <vector>

namespace engine {

class PrefabFields;

enum class UiHitShape { Circle, Box, Polygon };

class UiHitArea : public Component {
  public:
    DINO_TYPE_NAME(UiHitArea)

    /// Whether a point of the object's frame is inside the shape (edges count as inside).
    bool Contains(glm::vec2 local) const;

    /// Keys: shape ("Circle", "Box", "Polygon"), center [x, y], radius, size [w, h], points
    /// (a flat list x0, y0, x1, y1, ...).
    void ReadPrefabFields(PrefabFields& fields);

    UiHitShape shape = UiHitShape::Circle;
    glm::vec2 center{0.0f};
    float radius = 50.0f;
    glm::vec2 size{100.0f, 100.0f};
    /// Corners of the polygon in order (either way round); center moves it.
    std::vector<glm::vec2> points;
};

}  // namespace engine
