// WaterDepth: switches on the depth texture of the camera that the water's look needs.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class PrefabFields;
}  // namespace engine

namespace game {

class WaterDepth : public engine::Component {
  public:
    DINO_TYPE_NAME(WaterDepth)

    /// The camera object (set in the scene).
    engine::GameObject* cam = nullptr;

    /// Prefab key: "cam" (reference to the camera object).
    void ReadPrefabFields(engine::PrefabFields& fields);

  protected:
    void Start() override;
};

}  // namespace game
