// CustomButtonArea: a UI image whose touch area is the 2D shape of the hit area on its object;
// touches inside the rectangle but outside the shape pass to what lies behind (the event system
// asks the same shape).
#pragma once

#include "engine/core/TypeName.h"
#include "engine/resources/PrefabFields.h"
#include "engine/scene/Component.h"

#include <glm/vec2.hpp>

namespace engine {
class UiHitArea;
}

namespace game {

class CustomButtonArea : public engine::Component {
  public:
    DINO_TYPE_NAME(CustomButtonArea)

    engine::UiHitArea* collider2d = nullptr;

    /// The hit test: true exactly when the shape holds the point, passed to it as is (the shape
    /// is laid out in the same units as the point).
    bool IsRaycastLocationValid(glm::vec2 point) const;

    /// Prefab keys: none (the shape is the object's own hit area).
    void ReadPrefabFields(engine::PrefabFields& fields) { (void)fields; }

  protected:
    void OnEnable() override;
};

}  // namespace game
