// CustomButtonArea: a UI image whose touch area is the 2D shape of the collider on its object,
// in screen units; touches inside the rectangle but outside the shape pass to what lies behind.
// UiCollider2D: that shape, a polygon or a circle.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/resources/PrefabFields.h"
#include "engine/scene/Component.h"

#include <glm/vec2.hpp>

#include <vector>

namespace game {

class UiCollider2D : public engine::Component {
  public:
    DINO_TYPE_NAME(UiCollider2D)

    /// A polygon when it has three points or more (either winding); else a circle.
    std::vector<glm::vec2> points;
    glm::vec2 center{0.0f};
    float radius = 0.0f;

    /// Whether the shape holds the point (edges count as inside).
    bool OverlapPoint(glm::vec2 point) const;

    /// Prefab keys: "points" (list of [x, y]), "center" ([x, y]), "radius".
    void ReadPrefabFields(engine::PrefabFields& fields);
};

class CustomButtonArea : public engine::Component {
  public:
    DINO_TYPE_NAME(CustomButtonArea)

    UiCollider2D* collider2d = nullptr;

    /// The hit test: true exactly when the collider holds the screen point as given.
    bool IsRaycastLocationValid(glm::vec2 screenPoint) const;

    /// Prefab keys: none (the collider is the object's own).
    void ReadPrefabFields(engine::PrefabFields& fields) { (void)fields; }

  protected:
    void OnEnable() override;
};

}  // namespace game
